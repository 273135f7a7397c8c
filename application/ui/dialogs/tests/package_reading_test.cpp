// A package read off the window's thread, on the headless window layer
// with the real package reader: its progress and its end reach the window
// as messages that carry its serial number, a progress at a time; a read
// dropped (or whose holder goes) is never waited for, posts nothing more,
// and frees what it used on its own thread once it ends; the program's end
// waits for reads within a bound and otherwise ends without them.
#include "ui/dialogs/package_reading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "held_package_read.h"
#include "model/tests/effect_file_builder.h"
#include "ui/toolkit/tests/ui_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr PackageReading::Messages kMessages{WM_APP + 10, WM_APP + 11};

// A window that keeps the reads' messages it receives.
class Inbox : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == kMessages.progress || message == kMessages.done) seen.push_back({message, w});
    return CWnd::WindowProc(message, w, l);
  }
  int Count(UINT message, WPARAM serial) const {
    int n = 0;
    for (const auto& [m, s] : seen) n += m == message && s == serial;
    return n;
  }
  bool Saw(UINT message) const {
    for (const auto& [m, s] : seen)
      if (m == message) return true;
    return false;
  }
  std::vector<std::pair<UINT, WPARAM>> seen;
};

PackageReading::Read RealRead() {
  return [](CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>& stop,
            const PackageReadProgress& progress) { return OpenEffectPackage(reader, path, &stop, progress); };
}

class PackageReadingTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(inbox_.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    std::string pattern = (fs::temp_directory_path() / "vistrel-reading-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    EXPECT_TRUE(PackageReading::AllEndedWithin(std::chrono::seconds(30))) << "a package read still runs";
    fs::remove_all(root_);
    inbox_.DestroyWindow();
    HeadlessUiTest::TearDown();
  }
  // A package of `count` data pictures.
  std::string Package(int count) const {
    ClipFileRecipe clip;
    clip.major = 1, clip.minor = 3;
    clip.thumbnail = PackedDib24(2, 2, 0, 0, 255);
    PackageRecipe recipe{.clipName = "Star.ica", .clip = BuildClipFile(clip), .data = {}};
    for (int i = 0; i < count; ++i) recipe.data.push_back({"part" + std::to_string(i) + ".epn", EpnPicture(300, i + 1)});
    const fs::path path = root_ / ("package" + std::to_string(count) + ".eft");
    std::ofstream(path, std::ios::binary) << BuildPackage(recipe);
    return path.string();
  }
  bool PumpUntilDone(WPARAM serial) {
    return vs::testing::PumpUntil([&] { return inbox_.Count(kMessages.done, serial) > 0; }, std::chrono::seconds(20));
  }

  Inbox inbox_;
  fs::path root_;
};

TEST_F(PackageReadingTest, AReadPostsItsProgressAndItsEndWithItsSerialNumber) {
  const std::string path = Package(3);
  PackageReading reading;
  ASSERT_TRUE(reading.Start(RealRead(), path, inbox_.m_hWnd, kMessages));
  EXPECT_TRUE(reading.Running());
  EXPECT_FALSE(reading.Start(RealRead(), path, inbox_.m_hWnd, kMessages)) << "one read at a time";
  ASSERT_TRUE(vs::testing::PumpUntil([&] { return inbox_.Saw(kMessages.done); }, std::chrono::seconds(20)));
  vs::testing::PumpUntilIdle();
  const WPARAM serial = inbox_.seen.back().second;
  EXPECT_TRUE(reading.Current(serial));
  EXPECT_EQ(inbox_.seen.back().first, kMessages.done) << "the end comes last";
  EXPECT_EQ(inbox_.Count(kMessages.done, serial), 1);
  EXPECT_GE(inbox_.Count(kMessages.progress, serial), 1);
  EXPECT_EQ(inbox_.Count(kMessages.progress, serial) + 1, static_cast<int>(inbox_.seen.size()))
      << "every message of the read carries its serial number";
  ASSERT_TRUE(reading.Finished());
  const PackageReading::Progress progress = reading.LatestProgress();
  EXPECT_EQ(progress.picture, 3u);
  EXPECT_EQ(progress.pictures, 3u);
  PackageReading::Result result = reading.Take();
  EXPECT_EQ(result.code, EFFECT_FILE_OK);
  EXPECT_EQ(result.path, path);
  ASSERT_NE(result.package, nullptr);
  ASSERT_NE(result.package->m_pBody, nullptr);
  EXPECT_EQ(result.package->m_pBody->m_nDataFileCount, 3u);
  EXPECT_FALSE(reading.Running());
  EXPECT_FALSE(reading.Current(serial));
}

// A read of many pictures while the window is busy posts one progress
// message, not one a picture; once the window has taken the progress, the
// next is posted again.
TEST_F(PackageReadingTest, ProgressWaitsAsOneMessageAndTheLatestIsTaken) {
  std::atomic<bool> half{false}, go{false};
  PackageReading reading;
  ASSERT_TRUE(reading.Start(
      [&](CEffectPackageReader&, const std::string&, const std::atomic<bool>&, const PackageReadProgress& progress) {
        for (std::uint32_t k = 1; k <= 1000; ++k) {
          if (k == 501) {
            half = true;
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          progress(k, 1000);
        }
        return EFFECT_FILE_DAMAGED;
      },
      "", inbox_.m_hWnd, kMessages));
  while (!half) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  vs::testing::PumpUntilIdle();
  ASSERT_FALSE(inbox_.seen.empty());
  const WPARAM serial = inbox_.seen.front().second;
  EXPECT_EQ(inbox_.Count(kMessages.progress, serial), 1);
  PackageReading::Progress progress = reading.LatestProgress();
  EXPECT_EQ(progress.picture, 500u);
  EXPECT_EQ(progress.pictures, 1000u);
  go = true;
  ASSERT_TRUE(PumpUntilDone(serial));
  EXPECT_EQ(inbox_.Count(kMessages.progress, serial), 2);
  progress = reading.LatestProgress();
  EXPECT_EQ(progress.picture, 1000u);
  EXPECT_EQ(reading.Take().code, EFFECT_FILE_DAMAGED);
}

// A read held inside the real reader (as one that does not look at its
// stop) is dropped, or its holder goes: that returns while the read is
// still held. Let go, the read finds its stop at its next piece, ends, and
// frees the function it ran on its own thread; no message of it comes
// after the drop. A read started after a drop has a serial of its own.
TEST_F(PackageReadingTest, ADroppedReadIsNeverWaitedForAndPostsNothingMore) {
  const std::string path = Package(3);
  for (const bool holder_goes : {false, true}) {
    SCOPED_TRACE(holder_goes ? "the holder goes" : "dropped");
    inbox_.seen.clear();
    auto held = HeldPackageRead::At(2);
    auto sentinel = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = sentinel;
    PackageReading::Read read = [held_read = HeldPackageRead::Read(held), sentinel = std::move(sentinel)](
                                    CEffectPackageReader& reader, const std::string& p, const std::atomic<bool>& stop,
                                    const PackageReadProgress& progress) { return held_read(reader, p, stop, progress); };
    auto reading = std::make_unique<PackageReading>();
    ASSERT_TRUE(reading->Start(std::move(read), path, inbox_.m_hWnd, kMessages));
    ASSERT_TRUE(held->WaitHeld());
    ASSERT_TRUE(vs::testing::PumpUntil([&] { return inbox_.Saw(kMessages.progress); }, std::chrono::seconds(10)));
    const WPARAM dropped = inbox_.seen.front().second;
    if (holder_goes) {
      reading.reset();
    } else {
      reading->Drop();
      EXPECT_FALSE(reading->Running());
      EXPECT_FALSE(reading->Current(dropped));
    }
    EXPECT_FALSE(held->returned) << "the drop waited for the read";
    EXPECT_FALSE(PackageReading::AllEndedWithin(std::chrono::milliseconds(0)));
    WPARAM next = 0;
    if (!holder_goes) {
      ASSERT_TRUE(reading->Start(RealRead(), path, inbox_.m_hWnd, kMessages));
      ASSERT_TRUE(vs::testing::PumpUntil([&] { return inbox_.Saw(kMessages.done); }, std::chrono::seconds(20)));
      next = inbox_.seen.back().second;
      EXPECT_NE(next, dropped);
      EXPECT_TRUE(reading->Current(next));
      EXPECT_EQ(reading->Take().code, EFFECT_FILE_OK);
    }
    // What was posted before the drop may still come.
    vs::testing::PumpUntilIdle();
    const std::size_t seen_before = inbox_.seen.size();
    held->go = true;
    ASSERT_TRUE(PackageReading::AllEndedWithin(std::chrono::seconds(20)));
    vs::testing::PumpUntilIdle();
    EXPECT_EQ(inbox_.seen.size(), seen_before) << "a message of the dropped read after its drop";
    EXPECT_EQ(inbox_.Count(kMessages.done, dropped), 0);
    EXPECT_EQ(held->result, EFFECT_FILE_DAMAGED) << "the read was asked to stop";
    EXPECT_TRUE(watched.expired()) << "the function the read ran is freed once it ends";
  }
}

// At the program's end a read that has ended lets the program go on its
// usual way; one still running (here one that never ends) ends the process
// at once with the status given, instead of holding it or meeting the
// statics' destruction.
TEST_F(PackageReadingTest, TheProgramsEndWaitsForReadsWithinItsBoundThenLeavesThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = Package(2);
  EXPECT_EXIT(
      {
        PackageReading reading;
        reading.Start([](CEffectPackageReader&, const std::string&, const std::atomic<bool>&,
                         const PackageReadProgress&) {
          for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
          return 0;
        },
                      path, inbox_.m_hWnd, kMessages);
        reading.Drop();
        PackageReading::ExitUnlessAllEndedWithin(std::chrono::milliseconds(50), 7);
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "");
  auto held = HeldPackageRead::At(1);
  {
    PackageReading reading;
    ASSERT_TRUE(reading.Start(HeldPackageRead::Read(held), path, inbox_.m_hWnd, kMessages));
    ASSERT_TRUE(held->WaitHeld());
  }
  EXPECT_FALSE(PackageReading::AllEndedWithin(std::chrono::milliseconds(20)));
  held->go = true;
  // Returns once the read ended, within the bound.
  PackageReading::ExitUnlessAllEndedWithin(std::chrono::seconds(20), 7);
  EXPECT_TRUE(held->returned);
}

}  // namespace
