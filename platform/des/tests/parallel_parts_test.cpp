// The pieces that compose in parallel: bands of rows cover a picture exactly
// once from any number of callers, the SIMD blend equals the one-pixel rule
// at every width and weight (in place too), and frames made ahead come in
// order, equal to frames made on the spot, with frames passed over dropped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "base/row_bands.h"
#include "des/frames_ahead.h"
#include "dshow/allocator.h"
#include "dxt/builtin/blend_rows.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::des {
namespace {

TEST(RowBands, EveryRowOnceForEveryCallerAndThreadCount) {
  for (int threads : {0, 1, 2, 4}) {
    SCOPED_TRACE(threads);
    SetRowBandThreads(threads);
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < 3; ++c)
      callers.emplace_back([&, c] {
        for (int rows : {1, 7, 480, 1081}) {
          std::vector<std::atomic<int>> seen(rows);
          ForEachRowBand(rows, 1920 * 4 * (c + 1), [&](int first, int end) {
            for (int y = first; y < end; ++y) seen[y].fetch_add(1);
            // A call from inside a band covers its rows once too.
            std::atomic<int> inner{0};
            ForEachRowBand(4, 1 << 20, [&](int a, int b) { inner.fetch_add(b - a); });
            if (inner.load() != 4) wrong.fetch_add(1);
          });
          for (auto& s : seen)
            if (s.load() != 1) wrong.fetch_add(1);
        }
      });
    for (auto& t : callers) t.join();
    EXPECT_EQ(wrong.load(), 0);
  }
  SetRowBandThreads(0);
}

// A process pinned to one core (taskset) splits no picture into bands:
// waking other threads would only take turns on that core. Run in a child
// process, whose affinity is narrowed alone.
TEST(RowBands, OneUsableCoreKeepsEveryBandOnTheCaller) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) _exit(2);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(2);
    std::atomic<int> elsewhere{0}, bands{0};
    const auto caller = std::this_thread::get_id();
    ForEachRowBand(1080, 1920 * 4, [&](int, int) {
      bands.fetch_add(1);
      if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
    });
    _exit(UsableCores() == 1 && RowBandThreads() == 1 && bands.load() == 1 && elsewhere.load() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BlendRows, EqualsTheOnePixelRuleAtEveryWidthAndWeight) {
  std::mt19937 random(17);
  for (LONG width : {1, 3, 4, 5, 17, 640}) {
    for (std::uint32_t w : {0u, 1u, 77u, 128u, 255u, 256u}) {
      const LONG height = 300;  // large enough at 640 for bands
      std::vector<std::uint32_t> a(std::size_t(width) * height), b(a.size()), out(a.size()), in_place;
      for (auto& p : a) p = random();
      for (auto& p : b) p = random();
      in_place = a;
      DXFrame fa{reinterpret_cast<BYTE*>(a.data()), width, height, width * 4};
      DXFrame fb{reinterpret_cast<BYTE*>(b.data()), width, height, width * 4};
      DXFrame fo{reinterpret_cast<BYTE*>(out.data()), width, height, width * 4};
      DXFrame fi{reinterpret_cast<BYTE*>(in_place.data()), width, height, width * 4};
      dxt::LerpFrames(fa, &fb, 0, fo, w);
      dxt::LerpFrames(fi, &fb, 0, fi, w);
      int wrong = 0;
      for (std::size_t i = 0; i < a.size() && wrong < 3; ++i) {
        const std::uint32_t want = dxt::Lerp256(a[i], b[i], w);
        if (out[i] != want || in_place[i] != want) {
          ADD_FAILURE() << "width " << width << " weight " << w << " pixel " << i << ": " << std::hex << out[i] << " / "
                        << in_place[i] << " vs " << want;
          ++wrong;
        }
      }
      // Towards one colour.
      dxt::LerpFrames(fa, nullptr, 0xFF102030u, fo, w);
      for (std::size_t i = 0; i < a.size(); ++i)
        if (out[i] != dxt::Lerp256(a[i], 0xFF102030u, w)) {
          ADD_FAILURE() << "to a colour: width " << width << " weight " << w << " pixel " << i;
          break;
        }
    }
  }
}

// The same rule on plain bytes (the planes a cross-fade mixes), at lengths
// around the vector width and past the size of one band, in place too.
TEST(BlendRows, BytesFollowTheRuleOfEachChannel) {
  std::mt19937 random(5);
  for (std::size_t count : {std::size_t(1), std::size_t(15), std::size_t(16), std::size_t(33), std::size_t(200003)}) {
    for (std::uint32_t w : {0u, 1u, 100u, 256u}) {
      std::vector<std::uint8_t> a(count), b(count), out(count), in_place;
      for (auto& v : a) v = std::uint8_t(random());
      for (auto& v : b) v = std::uint8_t(random());
      in_place = a;
      dxt::LerpBytes(a.data(), b.data(), out.data(), count, w);
      dxt::LerpBytes(in_place.data(), b.data(), in_place.data(), count, w);
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t want = dxt::Lerp256(a[i], b[i], w) & 0xFF;
        if (out[i] != want || in_place[i] != want) {
          ADD_FAILURE() << "count " << count << " weight " << w << " byte " << i << ": " << int(out[i]) << " / "
                        << int(in_place[i]) << " vs " << want;
          break;
        }
      }
    }
  }
}

// Frame n made ahead holds n in every byte.
bool MakeNumbered(LONGLONG n, std::uint8_t* out, std::size_t bytes) {
  std::memset(out, int(n & 0xFF), bytes);
  return true;
}

TEST(FramesAhead, InOrderAndEqualToFramesMadeOnTheSpot) {
  constexpr std::size_t kBytes = 4096;
  std::atomic<int> made{0};
  FramesAhead ahead(kBytes, 2, [&](LONGLONG n, std::uint8_t* out) {
    made.fetch_add(1);
    return MakeNumbered(n, out, kBytes);
  });
  std::vector<std::uint8_t> got(kBytes), want(kBytes);
  ahead.Start(10, 300);
  for (LONGLONG n = 10; n < 300; ++n) {
    ASSERT_TRUE(ahead.Take(n, got.data())) << n;
    MakeNumbered(n, want.data(), kBytes);
    ASSERT_EQ(got, want) << n;
  }
  EXPECT_FALSE(ahead.Take(300, got.data()));  // past the end
  ahead.Stop();
  EXPECT_EQ(made.load(), 290);

  // A taker that jumps ahead gets the frame it asks for; a new start begins
  // again; a failing frame ends the stream.
  ahead.Start(0, 1000);
  ASSERT_TRUE(ahead.Take(0, got.data()));
  ASSERT_TRUE(ahead.Take(500, got.data()));
  EXPECT_EQ(got[0], std::uint8_t(500 & 0xFF));
  ahead.Start(20, 30);
  ASSERT_TRUE(ahead.Take(20, got.data()));
  EXPECT_EQ(got[0], 20);
  ahead.Stop();
  EXPECT_FALSE(ahead.Take(21, got.data()));

  FramesAhead failing(kBytes, 3, [](LONGLONG n, std::uint8_t* out) { return n < 5 && MakeNumbered(n, out, 16); });
  failing.Start(0, 10);
  for (LONGLONG n = 0; n < 5; ++n) EXPECT_TRUE(failing.Take(n, got.data())) << n;
  EXPECT_FALSE(failing.Take(5, got.data()));
}

// Made into samples of an allocator: the taker gets frame n's own sample,
// with no copy; every sample passed over, left ready at a stop, or made for
// a failing frame goes back to the allocator; an allocator that stops ends
// the work, which is no failure.
TEST(FramesAhead, FramesMadeInSamplesGoOutInThem) {
  constexpr std::size_t kBytes = 4096;
  ComPtr<IMemAllocator> allocator;
  ASSERT_EQ(CMemAllocator::Create(allocator.Put()), S_OK);
  ALLOCATOR_PROPERTIES want{5, LONG(kBytes), 1, 0}, got{};
  ASSERT_EQ(allocator->SetProperties(&want, &got), S_OK);
  ASSERT_EQ(allocator->Commit(), S_OK);
  auto* pool = static_cast<CBaseAllocator*>(allocator.Get());
  auto acquire = [&] {
    ComPtr<IMediaSample> sample;
    if (FAILED(allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0))) sample = nullptr;
    return sample;
  };
  std::atomic<int> fail_at{-1};
  FramesAhead ahead(
      kBytes, 2, [&](LONGLONG n, std::uint8_t* out) { return n != fail_at.load() && MakeNumbered(n, out, kBytes); },
      acquire);
  ahead.Start(0, 100);
  for (LONGLONG n : {0, 1, 2, 40, 41, 99}) {
    ComPtr<IMediaSample> sample = ahead.TakeSample(n);
    ASSERT_TRUE(sample) << n;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    EXPECT_EQ(data[0], std::uint8_t(n)) << n;
    EXPECT_EQ(data[kBytes - 1], std::uint8_t(n)) << n;
  }
  EXPECT_FALSE(ahead.TakeSample(100)) << "past the end";
  EXPECT_FALSE(ahead.Failed());
  ahead.Stop();
  EXPECT_EQ(pool->OutstandingCount(), 0);

  ahead.Start(0, 100);
  ASSERT_TRUE(ahead.TakeSample(0));
  ahead.Stop();  // frames made ahead and not taken
  EXPECT_EQ(pool->OutstandingCount(), 0);

  fail_at = 3;
  ahead.Start(0, 100);
  for (LONGLONG n = 0; n < 3; ++n) EXPECT_TRUE(ahead.TakeSample(n)) << n;
  EXPECT_FALSE(ahead.TakeSample(3));
  EXPECT_TRUE(ahead.Failed());
  ahead.Stop();
  EXPECT_EQ(pool->OutstandingCount(), 0);

  // Every sample held by the taker: the work waits for one, and ends when
  // the allocator stops.
  fail_at = -1;
  ahead.Start(0, 100);
  std::vector<ComPtr<IMediaSample>> held;
  for (LONGLONG n = 0; n < 5; ++n) held.push_back(ahead.TakeSample(n));
  allocator->Decommit();
  EXPECT_FALSE(ahead.TakeSample(5));
  EXPECT_FALSE(ahead.Failed());
  ahead.Stop();
  held.clear();
  EXPECT_EQ(pool->OutstandingCount(), 0);
}

}  // namespace
}  // namespace vs::des
