// The interleave queues: time order across two streaming threads, nothing
// lost, bounded queues with back-pressure, and the tail of a stream that
// outlives the other.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "encoded_streams.h"
#include "mp4_box_dump.h"
#include "mp4mux/core/mp4_mux_session.h"
#include "mp4mux/core/mux_interleaver.h"
#include "test_support.h"

namespace boxwright::test {
namespace {

// Drives MuxInterleaver from one or two threads and compares what comes out with what went in. A
// recorder stands in for the writer, and each sample carries its index in its last four bytes, so
// a lost, doubled or swapped sample can be told from the record. The usual order is Start, pushes,
// EndOfStream per stream, join, Stop, then Flush for what is still queued, and only then is the
// record read. The last test puts a real session behind the queues and checks the finished file.
struct Written {
  int stream;
  std::int64_t start;
  std::uint32_t tag;
};

// Records what reaches the writer; each sample carries its index as payload.
struct Recorder {
  std::vector<Written> written;  // touched only under the interleaver's lock
  // The function keeps a pointer to this recorder, so the recorder is declared before the
  // interleaver and outlives it. It reads the last four bytes, so a sample must have at least that
  // many. Returning true reports a successful write.
  MuxInterleaver::WriteFn Fn() {
    return [this](int stream, std::int64_t start, std::int64_t, std::uint8_t* data, std::size_t length) {
      std::uint32_t tag = 0;
      std::memcpy(&tag, data + length - 4, 4);
      written.push_back({stream, start, tag});
      return true;
    };
  }
};

// Audio gets 300 bytes because small audio is skipped: a 256-byte sample is dropped in a test
// below. The tag sits at the end, where the recorder finds it whatever the length.
std::vector<std::uint8_t> Payload(int stream, std::uint32_t tag) {
  std::vector<std::uint8_t> d(stream == 1 ? 300 : 16, 0);
  std::memcpy(d.data() + d.size() - 4, &tag, 4);
  return d;
}

// Sample i covers i * step to (i + 1) * step without gaps. The seed depends only on the stream, so
// the pauses, for about one sample in 16, repeat from run to run. A refused push is an EXPECT so
// that the loop still reaches EndOfStream; otherwise the other stream could be left waiting.
void Feed(MuxInterleaver& m, int stream, int count, std::int64_t step, bool jitter) {
  std::mt19937 rng(stream * 7 + 1);
  for (int i = 0; i < count; ++i) {
    auto d = Payload(stream, static_cast<std::uint32_t>(i));
    EXPECT_EQ(m.Push(stream, i * step, (i + 1) * step, d.data(), d.size()), MuxInterleaver::PushResult::kAccepted);
    if (jitter && rng() % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300));
  }
  m.EndOfStream(stream);
}

// Equal start times are allowed, falling ones are not. Each stream's tags must count up from 0:
// after 0, 1 a tag of 3 fails because 2 is due. The totals at the end catch a missing tail, which
// the loop alone would not notice.
void ExpectOrderedAndComplete(const std::vector<Written>& w, int videos, int audios) {
  std::int64_t last = -1;
  std::uint32_t next[2] = {0, 0};
  for (const auto& s : w) {
    ASSERT_GE(s.start, last) << "written out of time order";
    last = s.start;
    ASSERT_EQ(s.tag, next[s.stream]) << "stream " << s.stream << " lost or reordered a sample";
    ++next[s.stream];
  }
  EXPECT_EQ(next[0], static_cast<std::uint32_t>(videos));
  EXPECT_EQ(next[1], static_cast<std::uint32_t>(audios));
}

TEST(MuxInterleaver, TwoStreamingThreadsAreInterleavedByTimeAndNothingIsLost) {
  for (int round = 0; round < 3; ++round) {
    Recorder rec;
    MuxInterleaver m(rec.Fn());
    m.Start(true, true);
    // Video at 30 fps, audio in 4-frame packets at 44.1 kHz: different rates.
    std::thread video([&] { Feed(m, 0, 900, 333333, round != 0); });
    std::thread audio([&] { Feed(m, 1, 320, 928798, round != 1); });
    video.join();
    audio.join();
    m.Stop();
    ASSERT_TRUE(m.Flush());
    ExpectOrderedAndComplete(rec.written, 900, 320);
    EXPECT_LE(m.max_queued(0), MuxInterleaver::kQueueSlots);
    EXPECT_LE(m.max_queued(1), MuxInterleaver::kQueueSlots);
    EXPECT_EQ(m.queued(0) + m.queued(1), 0u);
  }
}

TEST(MuxInterleaver, FullQueueWaitsForTheOtherStream) {
  Recorder rec;
  MuxInterleaver m(rec.Fn());
  m.Start(true, true);
  std::atomic<int> pushed{0};
  // Video covers 400 * 10 = 4000 time units and audio 50 * 80 = 4000, so neither stream has a long
  // tail.
  std::thread video([&] {
    for (int i = 0; i < 400; ++i) {
      auto d = Payload(0, static_cast<std::uint32_t>(i));
      m.Push(0, i * 10, i * 10 + 10, d.data(), d.size());
      ++pushed;
    }
    m.EndOfStream(0);
  });
  // No audio yet: the video thread must stop at a full queue.
  while (pushed < 150) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The pause gives the video thread time for a 151st push. The count staying at 150 shows that it
  // is blocked, not merely slow.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(pushed.load(), 150);
  EXPECT_EQ(m.queued(0), 150u);
  // Audio arrives and releases it.
  for (int i = 0; i < 50; ++i) {
    // One audio sample spans eight video samples, so each push lets the writer move on and frees
    // room in the video queue.
    auto d = Payload(1, static_cast<std::uint32_t>(i));
    m.Push(1, i * 80, i * 80 + 80, d.data(), d.size());
  }
  m.EndOfStream(1);
  video.join();
  m.Stop();
  m.Flush();
  ExpectOrderedAndComplete(rec.written, 400, 50);
  EXPECT_EQ(m.max_queued(0), MuxInterleaver::kQueueSlots);
}

TEST(MuxInterleaver, TailOfTheLongerStreamIsWrittenWhenTheOtherEnds) {
  Recorder rec;
  MuxInterleaver m(rec.Fn());
  m.Start(true, true);
  // Video starts at 0, 100 up to 900 and audio at 50, 150 up to 950.
  for (int i = 0; i < 10; ++i) {
    auto v = Payload(0, i), a = Payload(1, i);
    m.Push(0, i * 100, i * 100 + 100, v.data(), v.size());
    m.Push(1, i * 100 + 50, i * 100 + 150, a.data(), a.size());
  }
  // Until this call the audio sample at 950 has to wait, since a video sample with an earlier
  // start could still come.
  m.EndOfStream(0);
  // Everything up to the end of video is out; audio no longer waits.
  EXPECT_EQ(m.queued(0), 0u);
  EXPECT_EQ(m.queued(1), 0u);
  for (int i = 10; i < 400; ++i) {
    auto a = Payload(1, i);
    ASSERT_EQ(m.Push(1, i * 100 + 50, i * 100 + 150, a.data(), a.size()), MuxInterleaver::PushResult::kAccepted);
    ASSERT_EQ(m.queued(1), 0u) << "audio after the end of video must go straight to the writer";
  }
  m.EndOfStream(1);
  EXPECT_TRUE(m.IsEndOfStream(2));
  // Neither Stop nor Flush is called: the pushes and the two stream ends alone must have written
  // everything.
  ExpectOrderedAndComplete(rec.written, 10, 400);
}

TEST(MuxInterleaver, EqualTimesPutVideoFirstAndSmallAudioIsSkipped) {
  Recorder rec;
  MuxInterleaver m(rec.Fn());
  m.Start(true, true);
  std::vector<std::uint8_t> empty_audio(256, 0);
  // The skipped sample is reported as accepted, so the caller does not take it for an error, but
  // it is neither queued nor written.
  EXPECT_EQ(m.Push(1, 0, 10, empty_audio.data(), empty_audio.size()), MuxInterleaver::PushResult::kAccepted);
  EXPECT_EQ(m.queued(1), 0u);
  auto a = Payload(1, 0), v = Payload(0, 0);
  // Audio is pushed first on purpose: with both starts at 0, the order of arrival must not decide.
  m.Push(1, 0, 10, a.data(), a.size());
  m.Push(0, 0, 10, v.data(), v.size());
  m.Stop();
  m.Flush();
  ASSERT_EQ(rec.written.size(), 2u);
  EXPECT_EQ(rec.written[0].stream, 0);
  EXPECT_EQ(rec.written[1].stream, 1);
}

TEST(MuxInterleaver, StopReleasesAWaitingThreadAndRefusesLaterSamples) {
  Recorder rec;
  MuxInterleaver m(rec.Fn());
  m.Start(true, true);
  std::atomic<bool> done{false};
  // A plain variable is enough, since it is read only after the join. The done flag is read while
  // the thread runs and so has to be atomic.
  MuxInterleaver::PushResult last = MuxInterleaver::PushResult::kAccepted;
  std::thread video([&] {
    for (int i = 0; i < 151; ++i) {
      auto d = Payload(0, i);
      last = m.Push(0, i, i + 1, d.data(), d.size());
    }
    done = true;
  });
  while (m.queued(0) < 150) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done.load());
  // Must come before the join, which would otherwise wait on a push that is still blocked.
  m.Stop();
  video.join();
  EXPECT_EQ(last, MuxInterleaver::PushResult::kDiscarded);
  m.Flush();
  // The 150 queued samples survive Stop and are written by Flush. The discarded 151st is not among
  // them.
  EXPECT_EQ(rec.written.size(), 150u);
  auto d = Payload(0, 0);
  EXPECT_EQ(m.Push(0, 1000, 1001, d.data(), d.size()), MuxInterleaver::PushResult::kDiscarded);
}

TEST(MuxInterleaver, StalledPeerNeverLetsTheQueueGrow) {
  Recorder rec;
  // The second argument limits how long a push waits for the other stream, here 20 ms.
  MuxInterleaver m(rec.Fn(), std::chrono::milliseconds(20));
  m.Start(true, true);
  for (int i = 0; i < 170; ++i) {
    auto d = Payload(0, i);
    ASSERT_EQ(m.Push(0, i, i + 1, d.data(), d.size()), MuxInterleaver::PushResult::kAccepted);
  }
  EXPECT_EQ(m.max_queued(0), MuxInterleaver::kQueueSlots);
  // 150 pushes fill the queue, and each of the other 20 times out and makes room by writing one
  // sample. Flush writes the remaining 150, which makes 170.
  EXPECT_EQ(rec.written.size(), 20u);
  m.Stop();
  m.Flush();
  ExpectOrderedAndComplete(rec.written, 170, 0);
}


// A long run whose samples are written soon after they come (the streams
// take turns) holds buffers for the few samples queued at once: a large key
// frame passing through every slot in turn must not leave each slot holding
// its size.
TEST(MuxInterleaver, HeldBuffersFollowTheQueueNotTheLengthOfTheRun) {
  Recorder rec;
  MuxInterleaver m(rec.Fn());
  m.Start(true, true);
  constexpr std::size_t kKeyFrame = 100'000, kOtherFrame = 2'000;
  constexpr int kFrames = 1'000;
  // Every 30th frame is a key frame, 34 in all. Audio lies 5 units after its video frame, so each
  // push lets the other stream's waiting sample go.
  for (int i = 0; i < kFrames; ++i) {
    std::vector<std::uint8_t> video(i % 30 == 0 ? kKeyFrame : kOtherFrame, 0);
    std::memcpy(video.data() + video.size() - 4, &i, 4);
    ASSERT_EQ(m.Push(0, i * 10, i * 10 + 10, video.data(), video.size()), MuxInterleaver::PushResult::kAccepted);
    auto audio = Payload(1, i);
    ASSERT_EQ(m.Push(1, i * 10 + 5, i * 10 + 15, audio.data(), audio.size()), MuxInterleaver::PushResult::kAccepted);
  }
  EXPECT_LE(m.max_queued(0) + m.max_queued(1), 3u);
  // A few buffers, each at most a key frame: far below the slots' 150 key frames.
  EXPECT_LE(m.held_bytes(), 4 * kKeyFrame);
  m.EndOfStream(0);
  m.EndOfStream(1);
  ExpectOrderedAndComplete(rec.written, kFrames, kFrames);
}
// The full path with real encoder output: two threads into one file.
TEST(MuxInterleaver, RealStreamsFromTwoThreadsMakeAValidFile) {
  EncodeOptions o;
  o.seconds = 2.0;
  const auto& s = Encode(o);
  TempDir dir;
  std::string path = dir.File("threads.mp4");
  Mp4MuxSession session;
  // Written out by hand, so these values have to agree with the EncodeOptions defaults: only the
  // length is set above.
  Mp4TrackSetup setup;
  setup.video_width = 320;
  setup.video_height = 240;
  setup.video_frame_duration = 333333;
  setup.audio_object_type = 2;
  setup.audio_sample_rate = 44100;
  setup.audio_channels = 2;
  setup.audio_bytes_per_sample = 2;
  ASSERT_EQ(session.Open(path, setup), 0);
  std::vector<std::pair<int, std::int64_t>> order;
  MuxInterleaver m([&](int stream, std::int64_t start, std::int64_t end, std::uint8_t* data, std::size_t length) {
    // No lock of its own is needed: the interleaver makes these calls under its lock, and the list
    // is read after both threads have joined.
    order.emplace_back(stream, start);
    return session.Write(stream, start, end, data, length);
  });
  m.Start(true, true);
  auto feed = [&](int stream, const std::vector<EncodedSample>& samples) {
    for (const auto& x : samples) m.Push(stream, x.start, x.end, x.data.data(), x.data.size());
    m.EndOfStream(stream);
  };
  // std::thread copies its arguments, so std::cref is used to pass the sample lists by reference.
  std::thread video(feed, 0, std::cref(s.video));
  std::thread audio(feed, 1, std::cref(s.audio));
  video.join();
  audio.join();
  m.Stop();
  ASSERT_TRUE(m.Flush());
  // Finish has to follow Flush, because Flush still writes queued samples through the session.
  ASSERT_EQ(session.Finish(), 0);
  for (std::size_t i = 1; i < order.size(); ++i) ASSERT_GE(order[i].second, order[i - 1].second);
  Mp4Dump dump;
  std::string err;
  ASSERT_TRUE(dump.LoadFile(path, &err)) << err;
  EXPECT_EQ(dump.CheckChunkOffsets(), "");
  ASSERT_NE(dump.Track("vide"), nullptr);
  ASSERT_NE(dump.Track("soun"), nullptr);
  EXPECT_EQ(dump.Track("vide")->sizes.size(), s.video.size());
  EXPECT_EQ(dump.Track("soun")->sizes.size(), s.aac_frames.size());
  EXPECT_EQ(DecodeErrors(path), "");
}

}  // namespace
}  // namespace boxwright::test
