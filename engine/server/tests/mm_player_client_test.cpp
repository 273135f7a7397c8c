// The player class as a scripting client drives it, every member called by
// name: created by ProgID from a registry filled by the registration tool,
// it opens a movie, an audio file and a still into a video window of the
// headless window layer, and runs, pauses, seeks, changes rate, steps
// frames, sets volume and balance and plays to the end. Without a file
// every member gives its nothing-open answer.
#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "base/paths.h"
#include "com/creation.h"
#include "dshow/tests/test_media.h"
#include "interfaces/all.h"
#include "late_bound.h"
#include "registered_engine.h"
#include "win/ui_testing.h"
#include "win/video_window.h"

namespace {

using namespace vs::testing;
using Clock = std::chrono::steady_clock;

LONG Handle(HWND window) { return static_cast<LONG>(reinterpret_cast<std::uintptr_t>(window)); }

// Calls the predicate until it holds or ten seconds passed (a bound that
// only catches a hang).
template <class Predicate>
bool Eventually(Predicate predicate) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!predicate()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

struct Medium {
  const char* name;
  std::string ffmpeg;
  bool video, audio;
  LONG duration;  // ms
};

void PrintTo(const Medium& m, std::ostream* out) { *out << m.name; }

class MMPlayerClient : public RegisteredEngine {
 protected:
  static void SetUpTestSuite() { folder_ = std::make_unique<TempFolder>(); }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    RegisteredEngine::SetUp();
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Vidrune.MMPlayer", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, player_.PutVoid()), S_OK);
  }

  std::string Made(const Medium& m) {
    std::string path = folder_->File(m.name);
    if (!vs::FileExists(path)) {
      EXPECT_TRUE(MakeMedia(path, m.ffmpeg)) << m.name;
    }
    return path;
  }

  static std::unique_ptr<TempFolder> folder_;
  ComPtr<IDispatch> player_;
};
std::unique_ptr<TempFolder> MMPlayerClient::folder_;

TEST_F(MMPlayerClient, WithoutAFileEveryMemberAnswersNothingOpen) {
  LateBound p(player_.Get());
  EXPECT_EQ(p.CallLong("InitSetting"), 1);
  for (const char* method : {"Run", "Pause", "Stop", "GetFrameStepInterface", "StepOneFrame"})
    EXPECT_EQ(p.CallLong(method), 0) << method;
  EXPECT_EQ(p.CallLong("HandleMediaEvent", {vs::Variant::I4(0)}), 0);
  EXPECT_EQ(p.CallLong("StepFrames", {vs::Variant::I4(2)}), 0);
  EXPECT_EQ(p.CallLong("SetAbsolutePosition", {vs::Variant::I4(1000), vs::Variant::I4(0)}), 0);
  EXPECT_EQ(p.CallLong("SetVideoWnd", {vs::Variant::I4(1)}), 0);
  EXPECT_EQ(p.CallLong("SetMediaEvent", {vs::Variant::I4(1)}), 0);
  for (const char* method : {"SetVidWndPosition", "SetWindowPosition", "SetVideoSrcPos", "SetVideoDestPos"})
    EXPECT_EQ(p.CallLong(method, {vs::Variant::I4(0), vs::Variant::I4(0), vs::Variant::I4(160), vs::Variant::I4(120)}),
              0)
        << method;
  EXPECT_EQ(p.CallLong("SetVideoAutoShow", {vs::Variant::I4(1)}), 0);
  EXPECT_EQ(p.Long("Duration"), 0);
  EXPECT_EQ(p.Long("CurrentPosition"), 0);
  EXPECT_EQ(p.Long("GraphState"), ENGINE_STATUS_IDLE);
  EXPECT_EQ(p.Long("Balance"), -20000);
  EXPECT_EQ(p.Long("Volume"), 1) << "no sound to read";
  EXPECT_EQ(p.Double("SpeedRate"), -1.0);
  p.Put("SpeedRate", vs::Variant::R8(2.0));
  EXPECT_EQ(p.Double("SpeedRate"), -1.0);
  p.Put("SoundOff", vs::Variant::I4(1));
  EXPECT_EQ(p.Long("SoundOff"), 0) << "nothing plays, so nothing is silenced";
  // A file that does not render leaves the player as it was.
  EXPECT_EQ(p.CallLong("OpenFile", {vs::Variant::Utf8(folder_->File("missing.mp4"))}), 0);
  EXPECT_EQ(p.CallLong("OpenFile", {vs::Variant::Utf8("")}), 0);
  EXPECT_EQ(p.CallLong("Run"), 0);
  EXPECT_EQ(p.Double("SpeedRate"), -1.0);

  // The plain properties are kept for the client and change nothing.
  struct Stored {
    const char* name;
    vs::Variant value;
  } stored[] = {{"VideoWidth", vs::Variant::I4(640)},      {"VideoHeight", vs::Variant::I4(480)},
                {"FileSize", vs::Variant::I4(123456)},     {"MediaFormat", vs::Variant::I4(12)},
                {"PlayTime", vs::Variant::I4(90000)},      {"MediaType", vs::Variant::I4(2)},
                {"SamplesPerSec", vs::Variant::I4(44100)}, {"Channels", vs::Variant::I4(2)},
                {"BitsPerSample", vs::Variant::I4(16)},    {"VideoDecoder", vs::Variant::I4(32)},
                {"AudioDecoder", vs::Variant::I4(25)}};
  for (const Stored& s : stored) {
    p.Put(s.name, s.value);
    EXPECT_EQ(p.Long(s.name), s.value.lVal) << s.name;
  }
  p.Put("FrameRate", vs::Variant::R8(29.97));
  EXPECT_EQ(p.Double("FrameRate"), 29.97);
  EXPECT_EQ(p.Long("Duration"), 0);
}

class MMPlayerPlays : public MMPlayerClient, public ::testing::WithParamInterface<Medium> {};

TEST_P(MMPlayerPlays, TransportAudioAndFrameStepsByName) {
  const Medium& m = GetParam();
  const std::string path = Made(m);
  StartHeadlessUi();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 160}, nullptr, 0));
  CVideoWindow video;
  ASSERT_TRUE(video.Create(RECT{0, 0, 160, 120}, &frame, 1));
  auto surface = video.Surface();
  LateBound p(player_.Get());

  ASSERT_EQ(p.CallLong("OpenFile", {vs::Variant::Utf8(path)}), 1);
  const LONG has_video = m.video ? 1 : 0;
  EXPECT_EQ(p.CallLong("SetVideoWnd", {vs::Variant::I4(Handle(video.m_hWnd))}), has_video);
  EXPECT_EQ(p.CallLong("SetVidWndPosition",
                       {vs::Variant::I4(0), vs::Variant::I4(0), vs::Variant::I4(160), vs::Variant::I4(120)}),
            has_video);
  EXPECT_NEAR(p.Long("Duration"), m.duration, 60);
  EXPECT_EQ(p.Long("CurrentPosition"), 0);
  EXPECT_EQ(p.Long("GraphState"), ENGINE_STATUS_IDLE);

  // Volume, mute and balance reach the sound renderer, when there is sound.
  p.Put("Volume", vs::Variant::I4(50));
  p.Put("Balance", vs::Variant::I4(2000));
  if (m.audio) {
    EXPECT_EQ(p.Long("Volume"), 50);
    EXPECT_EQ(p.Long("Balance"), 2000);
    p.Put("SoundOff", vs::Variant::I4(1));
    EXPECT_EQ(p.Long("SoundOff"), 1);
    EXPECT_EQ(p.Long("Volume"), 0);
    p.Put("SoundOff", vs::Variant::I4(0));
    EXPECT_EQ(p.Long("SoundOff"), 0);
    EXPECT_EQ(p.Long("Volume"), 50);
  } else {
    EXPECT_EQ(p.Long("Volume"), 1) << "no sound to read";
    EXPECT_EQ(p.Long("Balance"), -20000);
    EXPECT_EQ(p.Long("SoundOff"), 0);
  }

  // Run, and not twice; paused, the position holds.
  const std::uint64_t shown = surface->PresentedCount();
  ASSERT_EQ(p.CallLong("Run"), 1);
  EXPECT_EQ(p.CallLong("Run"), 0) << "already running";
  if (m.video) {
    EXPECT_TRUE(surface->WaitForCount(shown + 1, 10000));
  }
  if (m.duration > 0) {
    EXPECT_TRUE(Eventually([&] { return p.Long("CurrentPosition") > 0; }));
  }
  ASSERT_EQ(p.CallLong("Pause"), 1);
  const LONG held = p.Long("CurrentPosition");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(p.Long("CurrentPosition"), held);

  if (m.duration > 0) {
    // Seek, rate, and frame steps while paused. The window shows the frame
    // sought to, then each frame stepped to (25 a second; sample times count
    // from the seek).
    const std::uint64_t before_seek = surface->PresentedCount();
    ASSERT_EQ(p.CallLong("SetAbsolutePosition", {vs::Variant::I4(1000), vs::Variant::I4(0)}), 1);
    EXPECT_NEAR(p.Long("CurrentPosition"), 1000, 70);
    auto shows = [&](REFERENCE_TIME time) {
      return Eventually([&] {
        auto latest = surface->Latest();
        return surface->PresentedCount() > before_seek && latest && latest->time == time;
      });
    };
    if (m.video) {
      EXPECT_TRUE(shows(0));
    }
    p.Put("SpeedRate", vs::Variant::R8(1.5));
    EXPECT_EQ(p.Double("SpeedRate"), 1.5);
    p.Put("SpeedRate", vs::Variant::R8(1.0));
    EXPECT_EQ(p.CallLong("GetFrameStepInterface"), has_video);
    EXPECT_EQ(p.CallLong("StepOneFrame"), has_video);
    if (m.video) {
      EXPECT_TRUE(shows(400000));
    }
    EXPECT_EQ(p.CallLong("StepFrames", {vs::Variant::I4(3)}), has_video);
    if (m.video) {
      EXPECT_TRUE(shows(1600000));
    }

    // Play the last half second: the position reaches the duration, and the
    // graph's events leave the status word at complete.
    const LONG duration = p.Long("Duration");
    ASSERT_EQ(p.CallLong("SetAbsolutePosition", {vs::Variant::I4(duration - 500), vs::Variant::I4(0)}), 1);
    ASSERT_EQ(p.CallLong("Run"), 1);
    EXPECT_TRUE(Eventually([&] { return p.Long("CurrentPosition") >= duration; }));
    EXPECT_TRUE(Eventually([&] {
      p.CallLong("HandleMediaEvent", {vs::Variant::I4(0)});
      return p.Long("GraphState") == ENGINE_STATUS_COMPLETE;
    }));
  }
  EXPECT_EQ(p.CallLong("Stop"), 1);

  // Another file replaces the graph.
  ASSERT_EQ(p.CallLong("OpenFile", {vs::Variant::Utf8(path)}), 1);
  EXPECT_EQ(p.Long("CurrentPosition"), 0);
  EXPECT_EQ(p.CallLong("OpenFile", {vs::Variant::Utf8(folder_->File("missing.avi"))}), 0);
  EXPECT_EQ(p.CallLong("Run"), 0);
  StopHeadlessUi();
}

INSTANTIATE_TEST_SUITE_P(
    Media, MMPlayerPlays,
    ::testing::Values(
        Medium{"movie", TestVideo(3) + TestTone(3) + "-c:v libx264 -pix_fmt yuv420p -c:a aac -f mp4", true, true, 3000},
        Medium{"music", TestTone(3) + "-c:a libmp3lame -f mp3", false, true, 3000},
        Medium{"still", "-f lavfi -i testsrc2=size=160x120 -frames:v 1 -f image2 -c:v png", true, false, 0}),
    [](const ::testing::TestParamInfo<Medium>& info) { return std::string(info.param.name); });

}  // namespace
