// The media engine on real graphs: a generated movie opened and driven
// (run, pause, seek, volume, balance, video window, frame steps), graph events
// turned into the status word, the message-pumping wait ended by completion
// and by an abort sent from inside the pump, and timelines built, previewed
// and released again; an encode attached to a build works from that build's
// encode settings.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/message_pump.h"
#include "base/utf.h"
#include "com/creation.h"
#include "dshow/errors.h"
#include "dshow/event_queue.h"
#include "media_engine/media_engine.h"
#include "media_engine/volume_curve.h"
#include "output/output_chains.h"
#include "testing/graph_testing.h"
#include "testing/module_registration.h"
#include "timeline/timeline_builder.h"
#include "win/video_surface.h"

namespace vidrune {
namespace {
namespace fs = std::filesystem;

// The tests drive a CMediaEngine through its calls and check the effect on the graph's own
// interfaces, reached through Graph(), or on a video surface. A test first gives the engine a
// graph with OpenFile, CreateFilterGraph, or SetTimeline and BuildTimeline. The fixture encodes
// one movie for the whole suite, and tests that play a file open it in an engine of their own. The
// event and wait tests also install hooks, a message poster and a thread message pump, which
// report through globals and are taken out again at the end of the test.
class MediaEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps a driver the environment already names; otherwise the dummy driver
    // lets audio render without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/vs-engine-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    movie_ = (dir_ / "movie.mp4").string();
    // Five seconds at 10 frames a second make 50 frames. With -g 5 a key frame comes at least
    // every 500 ms, so the seek to 3000 used below has one close by.
    const std::string command =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=s=160x120:r=10:d=5 -f lavfi -i "
        "sine=f=440:d=5:r=44100 -ac 2 -c:v libx264 -g 5 -c:a aac -shortest '" + movie_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    // With an error code passed in, a failed removal is ignored instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Polls until the graph reports the state (or two seconds pass).
  static bool SettlesAt(CMediaEngine& engine, int32_t state) {
    // 200 tries of 10 ms make up the two seconds. Run may return before the graph has reached the
    // running state, so one read straight after it would not be enough.
    for (int i = 0; i < 200; ++i) {
      if (engine.GetGraphState() == state) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Reads the attenuation from the graph itself, so the checks do not lean on the engine's own
  // conversion. The start value 1 lies outside the interface's range of -10000 to 0, so a failed
  // read cannot match an expected volume.
  static LONG RawVolume(CMediaEngine& engine) {
    LONG raw = 1;
    ComPtr<IGraphBuilder>(engine.Graph()).As<IBasicAudio>()->get_Volume(&raw);
    return raw;
  }

  static inline fs::path dir_;
  static inline std::string movie_;
};

// Raw values are hundredths of a decibel, from -10000 (silence) to 0 (full). Client volumes
// outside 0 to 100 are clamped: -3 gives -10000 and 150 gives 0.
TEST(VolumeCurve, MapsTheClientScaleToAttenuationAndBack) {
  struct Case { int32_t volume, raw; };
  for (const Case& c : {Case{50, -302}, Case{10, -3333}, Case{1, -10000}, Case{0, -10000}, Case{-3, -10000},
                        Case{100, 0}, Case{150, 0}})
    EXPECT_EQ(VolumeToRaw(c.volume), c.raw) << c.volume;
  // The way back is exact from 2 to 95, for example 50 to -302 to 50. It starts at 2 because 1
  // already maps to -10000, which comes back as 0.
  for (int32_t v = 2; v <= 95; ++v) EXPECT_EQ(RawToVolume(VolumeToRaw(v)), v);
  // Near full volume the way back is only held to within 3, so 97 may return as anything from 94
  // to 100.
  for (int32_t v = 96; v <= 100; ++v) EXPECT_NEAR(RawToVolume(VolumeToRaw(v)), v, 3);
  EXPECT_EQ(RawToVolume(-10000), 0);
  EXPECT_EQ(RawToVolume(-20000), 0);
  EXPECT_EQ(RawToVolume(0), 100);
}

// The failure value differs by method: mostly 0, but -1 for the state and the rate, 1 for the
// volume, and -20000 for the balance, which lies outside the real range of -10000 to 10000.
TEST(MediaEngineWithoutGraph, EveryOperationGivesItsFailureValue) {
  CMediaEngine engine;
  EXPECT_EQ(engine.GetGraphState(), -1);
  EXPECT_EQ(engine.Run(), 0);
  EXPECT_EQ(engine.Pause(), 0);
  EXPECT_EQ(engine.Stop(), 0);
  EXPECT_EQ(engine.GetDuration(), 0);
  EXPECT_EQ(engine.GetCurrentPosition(), 0);
  EXPECT_EQ(engine.SetAbsolutePosition(1000, 0), 0);
  EXPECT_EQ(engine.SetRate(2.0), -1);
  EXPECT_EQ(engine.GetRate(), -1.0);
  EXPECT_EQ(engine.GetFrameStepInterface(), 0);
  EXPECT_EQ(engine.StepOneFrame(), 0);
  EXPECT_EQ(engine.StepFrames(3), 0);
  EXPECT_EQ(engine.SetMediaEvent(nullptr), 0);
  EXPECT_EQ(engine.HandleMediaEvent(), 0);
  EXPECT_EQ(engine.WaitForCompletion(), 0);
  EXPECT_EQ(engine.AbortWait(), 0);
  EXPECT_EQ(engine.SetVolume(50), 0);
  EXPECT_EQ(engine.GetVolume(), 1);
  EXPECT_EQ(engine.SoundOff(), 0);
  EXPECT_EQ(engine.SoundOn(), 0);
  EXPECT_EQ(engine.GetBalance(), -20000);
  EXPECT_EQ(engine.SetBalance(100), 0);
  EXPECT_EQ(engine.SetVideoWnd(nullptr), 0);
  EXPECT_EQ(engine.SetVidWndPosition(0, 0, 10, 10), 0);
  EXPECT_EQ(engine.SetVideoSrcPos(0, 0, 10, 10), 0);
  EXPECT_EQ(engine.SetVideoDestPos(0, 0, 10, 10), 0);
  EXPECT_EQ(engine.SetVideoAutoShow(true), 0);
  EXPECT_EQ(engine.SetupPreview(), 0);
  EXPECT_EQ(engine.EngineStatus(), ENGINE_STATUS_IDLE);
  // The SetVolume(50) above failed, so it must not have left its -302 behind as the saved volume.
  EXPECT_EQ(engine.SavedVolume(), 0);
}

TEST_F(MediaEngineTest, PlaysPausesAndSeeksAFile) {
  CMediaEngine engine;
  ASSERT_EQ(engine.OpenFile(vs::Utf8ToUtf16(movie_).c_str()), 1);
  // The states seen in this test are 0 stopped, 1 paused and 2 running.
  EXPECT_EQ(engine.GetGraphState(), 0);
  EXPECT_NEAR(engine.GetDuration(), 5000, 100);
  HWND window = vs::CreateDetachedVideoSurface();
  EXPECT_EQ(engine.SetVideoWnd(window), 1);
  EXPECT_EQ(engine.SetVidWndPosition(4, 6, 80, 60), 1);
  // The position is read back from the graph's video window, which shows that the engine passed it
  // on and did not merely report success.
  ComPtr<IVideoWindow> video = ComPtr<IGraphBuilder>(engine.Graph()).As<IVideoWindow>();
  LONG l = 0, t = 0, w = 0, h = 0, style = 0;
  video->GetWindowPosition(&l, &t, &w, &h);
  EXPECT_EQ((std::array<LONG, 4>{l, t, w, h}), (std::array<LONG, 4>{4, 6, 80, 60}));
  video->get_WindowStyle(&style);
  EXPECT_EQ(style, 0x46000000);
  EXPECT_EQ(engine.SetVideoSrcPos(0, 0, 80, 60), 1);
  EXPECT_EQ(engine.SetVideoAutoShow(false), 1);

  ASSERT_EQ(engine.Run(), 1);
  EXPECT_TRUE(SettlesAt(engine, 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GT(engine.GetCurrentPosition(), 0);
  EXPECT_EQ(vs::FindVideoSurface(window)->PresentedCount() > 0, true);
  ASSERT_EQ(engine.Pause(), 1);
  EXPECT_EQ(engine.GetGraphState(), 1);
  // Two reads 200 ms apart must be equal: a paused graph's position may not creep on.
  const int32_t held = engine.GetCurrentPosition();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(engine.GetCurrentPosition(), held);
  ASSERT_EQ(engine.SetAbsolutePosition(3000, 0), 1);
  EXPECT_NEAR(engine.GetCurrentPosition(), 3000, 100);

  // Frame steps on the paused graph.
  ASSERT_EQ(engine.GetFrameStepInterface(), 1);
  EXPECT_EQ(engine.StepOneFrame(), 1);
  // A step shows its frame and leaves the graph paused, not running.
  EXPECT_EQ(engine.GetGraphState(), 1);

  EXPECT_EQ(engine.SetRate(1.0), 1);
  EXPECT_EQ(engine.GetRate(), 1.0);
  EXPECT_EQ(engine.Stop(), 1);
  EXPECT_EQ(engine.GetGraphState(), 0);
  // The graph goes before the surface is detached, so no renderer is left drawing to a window that
  // is gone.
  engine.ReleaseGraph();
  EXPECT_EQ(engine.Graph(), nullptr);
  vs::DetachVideoSurface(window);
}

TEST_F(MediaEngineTest, VolumeMuteAndBalance) {
  CMediaEngine engine;
  ASSERT_EQ(engine.OpenFile(vs::Utf8ToUtf16(movie_).c_str()), 1);
  ASSERT_EQ(engine.SetVolume(50), 1);
  EXPECT_EQ(RawVolume(engine), -302);
  // The saved volume is kept on the raw scale, -302, not as the client's 50.
  EXPECT_EQ(engine.SavedVolume(), -302);
  EXPECT_EQ(engine.GetVolume(), 50);
  EXPECT_EQ(engine.SetVolume(150), 1);
  EXPECT_EQ(RawVolume(engine), 0);
  EXPECT_EQ(engine.SetVolume(-3), 1);
  EXPECT_EQ(RawVolume(engine), -10000);
  EXPECT_EQ(engine.GetVolume(), 0);

  // Muting twice still gives back the volume in force before the first.
  ASSERT_EQ(engine.SetVolume(10), 1);
  ASSERT_EQ(engine.SoundOff(), 1);
  EXPECT_EQ(RawVolume(engine), -10000);
  // The second SoundOff finds the volume at -10000 already. If it saved that, SoundOn would
  // restore silence instead of the -3333 that belongs to volume 10.
  ASSERT_EQ(engine.SoundOff(), 1);
  ASSERT_EQ(engine.SoundOn(), 1);
  EXPECT_EQ(RawVolume(engine), -3333);

  ASSERT_EQ(engine.SetBalance(2000), 1);
  EXPECT_EQ(engine.GetBalance(), 2000);
}

TEST_F(MediaEngineTest, GraphEventsSetTheStatusWord) {
  struct Case {
    std::vector<LONG> events;
    int32_t status;
  };
  // Completion and the two aborts each set their own status. A later stream error leaves that
  // status standing, while a later repaint or time event puts it back to idle, so the order within
  // a row matters.
  const Case cases[] = {
      {{EC_COMPLETE}, ENGINE_STATUS_COMPLETE},
      {{EC_COMPLETE, EC_REPAINT}, ENGINE_STATUS_IDLE},
      {{EC_COMPLETE, EC_STREAM_ERROR_STOPPED}, ENGINE_STATUS_COMPLETE},
      {{EC_ERRORABORT, EC_STREAM_ERROR_STILLPLAYING}, ENGINE_STATUS_ERROR_ABORT},
      {{EC_USERABORT}, ENGINE_STATUS_USER_ABORT},
      {{EC_USERABORT, EC_TIME}, ENGINE_STATUS_IDLE},
  };
  for (const Case& c : cases) {
    // A fresh graph each time: a graph reports its completion only once.
    CMediaEngine engine;
    ASSERT_EQ(engine.CreateFilterGraph(), 1);
    auto sink = ComPtr<IGraphBuilder>(engine.Graph()).As<IMediaEventSink>();
    for (LONG code : c.events) sink->Notify(code, 0, 0);
    // One call has to work through the whole queue; stopping after the first event would leave the
    // second row at complete instead of idle.
    EXPECT_EQ(engine.HandleMediaEvent(), 1);
    EXPECT_EQ(engine.EngineStatus(), c.status) << c.events.front() << " then " << c.events.back();
  }
}

// The graph posts the engine's message to the window given to SetMediaEvent.
struct Posted {
  HWND window = nullptr;
  UINT message = 0;
  int count = 0;
} g_posted;
// Stands in for posting to a real window. A post with a non-zero lparam is refused and not
// counted, so the count of 1 expected below also shows that the engine attaches no instance data.
bool RecordPost(HWND window, UINT message, WPARAM, LPARAM lparam) {
  if (lparam != 0) return false;
  g_posted.window = window;
  g_posted.message = message;
  ++g_posted.count;
  return true;
}

TEST_F(MediaEngineTest, EventsArePostedToTheNotifyWindowUntilDetached) {
  vs::dshow::SetNotifyMessagePoster(&RecordPost);
  g_posted = {};
  CMediaEngine engine;
  ASSERT_EQ(engine.CreateFilterGraph(), 1);
  // The handle is just a recognisable number; RecordPost stores it for comparison and no window
  // stands behind it.
  HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x1234});
  ASSERT_EQ(engine.SetMediaEvent(window), 1);
  auto sink = ComPtr<IGraphBuilder>(engine.Graph()).As<IMediaEventSink>();
  sink->Notify(EC_COMPLETE, 0, 0);
  EXPECT_EQ(g_posted.count, 1);
  EXPECT_EQ(g_posted.window, window);
  EXPECT_EQ(g_posted.message, WM_ENGINE_GRAPH_EVENT);
  engine.DetachMediaEvent();
  sink->Notify(EC_COMPLETE, 0, 0);
  EXPECT_EQ(g_posted.count, 1);
  vs::dshow::SetNotifyMessagePoster(nullptr);
}

// The pump hook takes no arguments, so the engine to abort is handed over through this global.
CMediaEngine* g_aborting_engine = nullptr;
int g_pumped = 0;
// A window message handled inside the wait's pump that asks for an abort.
void PumpThatAborts() {
  // Acting on the third call means the wait is already looping, and the equality test makes the
  // request once however often the pump runs after that.
  if (++g_pumped == 3 && g_aborting_engine) g_aborting_engine->AbortWait();
}

TEST_F(MediaEngineTest, AnAbortFromInsideThePumpEndsTheWait) {
  CMediaEngine engine;
  ASSERT_EQ(engine.OpenFile(vs::Utf8ToUtf16(movie_).c_str()), 1);
  ASSERT_EQ(engine.Run(), 1);
  g_aborting_engine = &engine;
  g_pumped = 0;
  vs::SetThreadMessagePump(&PumpThatAborts);
  // An aborted wait also returns 1; only the engine status tells it from completion.
  EXPECT_EQ(engine.WaitForCompletion(), 1);
  vs::SetThreadMessagePump(nullptr);
  g_aborting_engine = nullptr;
  EXPECT_EQ(engine.EngineStatus(), ENGINE_STATUS_USER_ABORT);
  EXPECT_GE(g_pumped, 3);
  // A position short of 4000 in a movie of 5000 ms shows that the wait was cut off and did not run
  // to the end.
  EXPECT_LT(engine.GetCurrentPosition(), 4000);
}

TEST_F(MediaEngineTest, CompletionEndsTheWaitAndRewinds) {
  CMediaEngine engine;
  ASSERT_EQ(engine.OpenFile(vs::Utf8ToUtf16(movie_).c_str()), 1);
  // Starting at 4000 leaves about one second to play, which keeps the wait short.
  ASSERT_EQ(engine.SetAbsolutePosition(4000, 0), 1);
  ASSERT_EQ(engine.Run(), 1);
  EXPECT_EQ(engine.WaitForCompletion(), 1);
  EXPECT_EQ(engine.EngineStatus(), ENGINE_STATUS_COMPLETE);
  // Pausing holds the graph where the wait left it, so a position below 200 shows the rewind from
  // the end near 5000.
  engine.Pause();
  EXPECT_LT(engine.GetCurrentPosition(), 200);
}

// A graph whose source cannot seek: the position stays where it is.
TEST_F(MediaEngineTest, AGraphThatCannotSeekRefusesPositions) {
  CMediaEngine engine;
  ASSERT_EQ(engine.CreateFilterGraph(), 1);
  vs::testing::RawSourcePlan plan;
  plan.width = 32;
  plan.height = 24;
  plan.frames = 10;
  auto source = vs::testing::MakeFilter<vs::testing::RawSource>(nullptr, plan);
  auto sink = vs::testing::MakeFilter<vs::testing::Collector>(nullptr);
  ASSERT_EQ(engine.Graph()->AddFilter(source.Get(), u"source"), S_OK);
  ASSERT_EQ(engine.Graph()->AddFilter(sink.Get(), u"sink"), S_OK);
  // NthPin hands over a reference that Adopt takes as it is, so the pin is released once when the
  // pointer goes.
  auto out = ComPtr<IPin>::Adopt(vs::testing::NthPin(source.Get(), PINDIR_OUTPUT));
  auto in = ComPtr<IPin>::Adopt(vs::testing::NthPin(sink.Get(), PINDIR_INPUT));
  ASSERT_EQ(engine.Graph()->Connect(out.Get(), in.Get()), S_OK);
  EXPECT_EQ(engine.SetAbsolutePosition(500, 0), 0);
  EXPECT_EQ(engine.GetCurrentPosition(), 0);
  EXPECT_EQ(engine.SetVolume(50), 0);  // no audio renderer
  EXPECT_EQ(engine.GetBalance(), -20000);
  EXPECT_EQ(engine.SetVideoWnd(nullptr), 0);  // no video renderer
}

// A timeline of two colours built, previewed and released, three times over.
TEST_F(MediaEngineTest, TimelinesBuildPreviewAndReleaseRepeatedly) {
  // One engine serves all three rounds, so anything a release left behind would show in the next
  // build.
  CMediaEngine engine;
  for (int round = 0; round < 3; ++round) {
    CTimelineModel model;
    model.Width = 64;
    model.Height = 48;
    model.FrameRate = 10.0;
    SourceInfo colour;
    colour.MediaFormat = kColorSourceFormat;
    ASSERT_EQ(model.AddSource(kVideo, 0, 0, 1, {0, 0, 0, 1000}, u"", colour, 0x0000FF, 2), 1);
    // The second clip ends at 1500, 2000 and then 2500 ms. The changing length lets the duration
    // check below catch a timeline kept from the round before.
    ASSERT_EQ(model.AddSource(kVideo, 0, 0, 2, {0, 0, 1000, 1500 + 500 * round}, u"", colour, 0x00FF00, 2), 1);
    // The engine is given the address of a model that lives for one round, so ReleaseTimeline has
    // to come before the round ends.
    ASSERT_EQ(engine.SetTimeline(&model), 1);
    ASSERT_EQ(engine.BuildTimeline(), 1) << round;
    ASSERT_EQ(engine.SetupPreview(), 1);
    HWND window = vs::CreateDetachedVideoSurface();
    EXPECT_EQ(engine.SetVideoWnd(window), 1);
    EXPECT_EQ(engine.GetDuration(), 1500 + 500 * round);
    ASSERT_EQ(engine.Run(), 1);
    EXPECT_TRUE(vs::FindVideoSurface(window)->WaitForCount(3, 5000));
    // The release comes while the graph is still running, with no Stop first, and must take the
    // graph down all the same.
    engine.ReleaseTimeline();
    EXPECT_EQ(engine.Graph(), nullptr);
    EXPECT_EQ(engine.GetDuration(), 0);
    vs::DetachVideoSurface(window);
  }
}

// The encode attached to a build takes the settings worked out for that
// build (with the output kind chosen after it), not a second reading of the
// model: a model changed between the build and the chain's set-up leaves
// the group and the encoder agreeing with each other.
TEST_F(MediaEngineTest, AnEncodeWorksFromTheSettingsOfItsBuild) {
  // Set before the modules are registered, and overwriting any value in the environment, so this
  // test uses a path inside its own directory.
  setenv("VISTREL_REGISTRY", (dir_ / "registry").c_str(), 1);
  for (const char* module : {"VarnothEncoders.so", "Boxwright.so"})
    ASSERT_TRUE(vs::testing::RegisterProgramModule(module)) << module;
  CTimelineModel model;
  model.Width = 64;
  model.Height = 48;
  model.FrameRate = 10.0;
  const std::string built = (dir_ / "built.mp4").string(), later = (dir_ / "later.mp4").string();
  model.SetOutputPath(vs::Utf8ToUtf16(built));
  SourceInfo colour;
  colour.MediaFormat = kColorSourceFormat;
  ASSERT_EQ(model.AddSource(kVideo, 0, 0, 1, {0, 0, 0, 1000}, u"", colour, 0x0000FF, 2), 1);
  CMediaEngine engine;
  ASSERT_EQ(engine.SetTimeline(&model), 1);
  ASSERT_EQ(engine.BuildTimeline(), 1);
  // From here the model and the finished build disagree on the path: the build was made with
  // built.mp4, the model now says later.mp4.
  model.SetOutputPath(vs::Utf8ToUtf16(later));
  model.OutputMode = kOutputMp4;  // as SetMP4Encoding chooses it, after the build
  model.VideoCodec = kVideoCodecH264;
  ASSERT_EQ(engine.SetupMP4Output(), 1);
  // Mode and codec were chosen after the build and still have to reach its settings. The codec is
  // read from the Wmv part even though the output is MP4.
  EXPECT_EQ(engine.Builder().Settings().OutputMode, kOutputMp4);
  EXPECT_EQ(engine.Builder().Settings().Wmv.VideoCodec, kVideoCodecH264);
  auto sink = ComPtr<IBaseFilter>(engine.Outputs().Writer()).As<IFileSinkFilter>();
  ASSERT_TRUE(sink);
  LPOLESTR file = nullptr;
  ASSERT_EQ(sink->GetCurFile(&file, nullptr), S_OK);
  ASSERT_NE(file, nullptr);
  // The writer must hold the path from build time; later.mp4 here would mean the model had been
  // read again.
  EXPECT_EQ(vs::Utf16ToUtf8(file), built);
  // GetCurFile returns a string allocated for the caller, who frees it with CoTaskMemFree.
  CoTaskMemFree(file);
  engine.ReleaseTimeline();
}

}  // namespace
}  // namespace vidrune
