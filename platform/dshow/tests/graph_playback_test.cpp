// Playing, pausing, seeking and stopping whole graphs in real time. A loaded
// machine can only make a graph slower than the wall clock, never faster: the
// pace is checked from below, and the upper bounds only catch a hang.
#include <gtest/gtest.h>

#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/control.h"
#include "dshow/guids.h"
#include "dshow/tests/test_media.h"
#include "win/video_surface.h"

using namespace vs::testing;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Far above anything a working graph needs on a busy machine.
constexpr int kNoHangMs = 60000;
constexpr double kNoHangSeconds = kNoHangMs / 1000.0;

// Each interface pointer holds its own reference to the one graph, so the graph goes away only
// when graph_, control_, events_ and seeking_ have all been dropped.
class GraphPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    file_ = dir_.File("av.mp4");
    // Ten frames a second with a key frame at least every ten frames means one each second or
    // sooner. The tests count on 5 s of length, 160x120 pixels and frames 0.1 s apart.
    ASSERT_TRUE(MakeMedia(file_, TestVideo(5, 160, 120, 10) + TestTone(5) +
                                     "-c:v libx264 -pix_fmt yuv420p -g 10 -c:a aac -shortest"));
    ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_FilterGraph, graph_.Put()));
    control_ = graph_.As<IMediaControl>();
    events_ = graph_.As<IMediaEventEx>();
    seeking_ = graph_.As<IMediaSeeking>();
  }
  void TearDown() override {
    // The pointer is null when SetUp failed before it was filled, or when a test has dropped its
    // graph by itself.
    if (control_) control_->Stop();
  }

  // Source and one null renderer per output pin.
  void BuildWithNullRenderers() {
    ComPtr<IBaseFilter> source;
    std::u16string path = U16(file_);
    ASSERT_EQ(S_OK, graph_->AddSourceFilter(path.c_str(), nullptr, source.Put()));
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(S_OK, source->EnumPins(pins.Put()));
    IPin* out = nullptr;
    int n = 0;
    while (pins->Next(1, &out, nullptr) == S_OK) {
      // Next hands over a reference that the caller must release. Adopting it releases the pin at
      // the end of each round, also when an assertion leaves the function early.
      ComPtr<IPin> held = ComPtr<IPin>::Adopt(out);
      ComPtr<IBaseFilter> sink;
      ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_NullRenderer, sink.Put()));
      // The running digit keeps the filter names distinct: Null Renderer 0, then Null Renderer 1.
      // One character is enough for up to ten pins.
      std::u16string name = u"Null Renderer " + std::u16string(1, char16_t(u'0' + n++));
      ASSERT_EQ(S_OK, graph_->AddFilter(sink.Get(), name.c_str()));
      ComPtr<IPin> in;
      ASSERT_EQ(S_OK, sink->FindPin(u"In", in.Put()));
      ASSERT_EQ(S_OK, graph_->Connect(held.Get(), in.Get()));
    }
    // One pin for the video and one for the audio. With fewer, the check for a single completion
    // would prove nothing about combining two renderers.
    ASSERT_EQ(2, n);
  }

  double Position() {
    LONGLONG t = 0;
    EXPECT_EQ(S_OK, seeking_->GetCurrentPosition(&t));
    // Times are in units of 100 ns, so 30000000 becomes 3.0 seconds.
    return static_cast<double>(t) / 1e7;
  }

  // Events until EC_COMPLETE (or another ending); counts the completions.
  LONG WaitForEnd(int timeout_ms, int* completions) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    LONG ending = 0;
    // The loop does not return at the first ending. It reads on until the queue stays empty for 50
    // ms, so a second EC_COMPLETE would still be counted. If the time runs out with no ending
    // seen, the result is 0.
    while (Clock::now() < until) {
      LONG code;
      LONG_PTR p1, p2;
      if (events_->GetEvent(&code, &p1, &p2, 50) != S_OK) {
        if (ending) break;  // drained after the end
        continue;
      }
      if (code == EC_COMPLETE) ++*completions;
      if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT) ending = code;
    }
    return ending;
  }

  TempFolder dir_;
  std::string file_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  ComPtr<IMediaSeeking> seeking_;
};

TEST_F(GraphPlaybackTest, NullRenderersPlayInRealTimePauseSeekAndComplete) {
  BuildWithNullRenderers();
  LONGLONG duration = 0;
  ASSERT_EQ(S_OK, seeking_->GetDuration(&duration));
  EXPECT_NEAR(5.0, duration / 1e7, 0.1);

  // The clock is read before Run, so the time measured includes the start-up and can only be
  // longer than the time played. That makes it a firm upper bound for the position.
  auto start = Clock::now();
  ASSERT_TRUE(SUCCEEDED(control_->Run()));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  double played = Position();
  EXPECT_GT(played, 0.0) << "the position moves";
  EXPECT_LE(played, Seconds(start) + 0.05) << "never ahead of the wall clock";

  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  double paused = Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Over these 300 ms a graph that kept running would move by about 0.3 s, far outside the
  // tolerance of 0.02 s.
  EXPECT_NEAR(paused, Position(), 0.02) << "a paused graph stands still";

  LONGLONG target = 30000000;
  // The target is 3.0 s. The null stop position goes with the NoPositioning flag, which leaves the
  // stop where it was, at the end of the clip.
  ASSERT_EQ(S_OK, seeking_->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
  OAFilterState state;
  // A seek in a paused graph has to bring new data to the renderers. GetState waits until that
  // transition is finished, so the position is read from a settled graph.
  EXPECT_EQ(S_OK, control_->GetState(kNoHangMs, &state));
  EXPECT_EQ(State_Paused, state);
  EXPECT_NEAR(3.0, Position(), 0.05);

  auto resumed = Clock::now();
  ASSERT_TRUE(SUCCEEDED(control_->Run()));
  int completions = 0;
  EXPECT_EQ(EC_COMPLETE, WaitForEnd(kNoHangMs, &completions));
  // Both null renderers reach their end, yet the application must see one event: the graph holds
  // it back until all its renderers are done.
  EXPECT_EQ(1, completions) << "one completion for the whole graph";
  // From 3.0 s to 5.0 s there are 2.0 s left to play; 1.7 allows some slack for where the streams
  // exactly end.
  EXPECT_GE(Seconds(resumed), 1.7) << "the rest after the seek plays in real time, not faster";
  EXPECT_NEAR(5.0, Position(), 0.01);
}

TEST_F(GraphPlaybackTest, AudioRendererPacesTheGraphWithoutASoundCard) {
  std::u16string path = U16(file_);
  ASSERT_EQ(S_OK, graph_->RenderFile(path.c_str(), nullptr));
  std::shared_ptr<vs::VideoSurface> surface;
  HWND window = vs::CreateDetachedVideoSurface(&surface);
  auto video = graph_.As<IVideoWindow>();
  // The surface takes the place of a window on screen. It is made the owner before Run, so the
  // frames of this play arrive where the test can count them.
  ASSERT_EQ(S_OK, video->put_Owner(reinterpret_cast<OAHWND>(window)));
  LONG volume = 0;
  auto audio = graph_.As<IBasicAudio>();
  // Volume is in hundredths of a decibel, from -10000 for silence to 0 for full. So -2000 is 20 dB
  // down, and the 100 tried below lies above the range and is refused.
  EXPECT_EQ(S_OK, audio->put_Volume(-2000));
  EXPECT_EQ(S_OK, audio->get_Volume(&volume));
  EXPECT_EQ(-2000, volume);
  EXPECT_EQ(E_INVALIDARG, audio->put_Volume(100));
  EXPECT_EQ(S_OK, audio->put_Balance(-10000));

  auto start = Clock::now();
  ASSERT_TRUE(SUCCEEDED(control_->Run()));
  int completions = 0;
  EXPECT_EQ(EC_COMPLETE, WaitForEnd(kNoHangMs, &completions));
  // The clip lasts 5 s, so a graph that ran without a pace would finish well before 4.7 s.
  EXPECT_GT(Seconds(start), 4.7) << "paced by the audio renderer, not faster";
  // Late frames are dropped in a preview, so a busy machine shows fewer.
  EXPECT_GE(surface->PresentedCount(), 1u) << "the video reached the window";
  auto last = surface->Latest();
  ASSERT_TRUE(last);
  EXPECT_EQ(160, last->width);
  EXPECT_EQ(120, last->height);
  vs::DetachVideoSurface(window);
}

TEST_F(GraphPlaybackTest, WithoutAnyAudioDeviceTheWallClockPaces) {
  // No driver of that name: the audio renderer falls back to its null output
  // (when this test runs in a process of its own, as under CTest).
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::u16string path = U16(file_);
  ASSERT_EQ(S_OK, graph_->RenderFile(path.c_str(), nullptr));
  // Starting at 3.5 s of the 5 s leaves 1.5 s to play, which keeps the test short. The check below
  // allows 0.2 s of slack.
  LONGLONG from = 35000000;
  ASSERT_EQ(S_OK, seeking_->SetPositions(&from, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
  auto start = Clock::now();
  ASSERT_TRUE(SUCCEEDED(control_->Run()));
  int completions = 0;
  EXPECT_EQ(EC_COMPLETE, WaitForEnd(kNoHangMs, &completions));
  EXPECT_GE(Seconds(start), 1.3) << "the last 1.5 s take their time";
  // The environment belongs to the whole process, so the dummy driver is put back for whatever
  // runs next.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(GraphPlaybackTest, StopDuringPlayIsPromptAndNoThreadOutlivesTheGraph) {
  // A first graph warms up the libraries' own lasting threads.
  {
    std::u16string path = U16(file_);
    ASSERT_EQ(S_OK, graph_->RenderFile(path.c_str(), nullptr));
    control_->Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    control_->Stop();
  }
  // All four pointers have to go. A single one left would keep the first graph alive, and its
  // threads would be counted in the number taken below.
  control_ = nullptr;
  events_ = nullptr;
  seeking_ = nullptr;
  graph_ = nullptr;
  int before = ThreadCount();
  {
    // This graph is local so that the end of the block drops its last references while it is still
    // running. The release alone then has to end its threads.
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_FilterGraph, graph.Put()));
    std::u16string path = U16(file_);
    ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
    auto control = graph.As<IMediaControl>();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Shows that playing does add threads; otherwise the comparison at the end would pass without
    // testing anything.
    EXPECT_GT(ThreadCount(), before);
    auto stop = Clock::now();
    EXPECT_EQ(S_OK, control->Stop());
    EXPECT_LT(Seconds(stop), kNoHangSeconds);
    // Stop and play again from where it stopped, then drop the graph running.
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  int after = ThreadCount();
  // A thread may need a moment to vanish from the count, so it is polled: 60000 / 50 gives up to
  // 1200 rounds of 50 ms, ending as soon as the count is back down.
  for (int i = 0; i < kNoHangMs / 50 && after > before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    after = ThreadCount();
  }
  // Fewer threads than before is fine too, since a lasting library thread may have ended
  // meanwhile.
  EXPECT_LE(after, before);
}

TEST_F(GraphPlaybackTest, FrameStepWhilePaused) {
  std::u16string path = U16(file_);
  ASSERT_EQ(S_OK, graph_->RenderFile(path.c_str(), nullptr));
  std::shared_ptr<vs::VideoSurface> surface;
  HWND window = vs::CreateDetachedVideoSurface(&surface);
  ASSERT_EQ(S_OK, graph_.As<IVideoWindow>()->put_Owner(reinterpret_cast<OAHWND>(window)));
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  OAFilterState state;
  ASSERT_EQ(S_OK, control_->GetState(3000, &state));
  EXPECT_TRUE(surface->WaitForCount(1, kNoHangMs)) << "pausing shows the first frame";
  // Leaves time for a wrong extra frame to show up before the count is checked; a paused graph
  // must stay at one.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(1u, surface->PresentedCount());
  auto step = graph_.As<IVideoFrameStep>();
  ASSERT_EQ(S_OK, step->CanStep(0, nullptr));
  ASSERT_EQ(S_OK, step->Step(2, nullptr));
  LONG code = 0;
  LONG_PTR p1, p2;
  bool stepped = false;
  // Each round takes at most one event and waits up to 50 ms for it. Other events may come first
  // and are passed over until the step reports its end.
  for (int i = 0; i < kNoHangMs / 50 && !stepped; ++i)
    stepped = events_->GetEvent(&code, &p1, &p2, 50) == S_OK && code == EC_STEP_COMPLETE;
  EXPECT_TRUE(stepped);
  EXPECT_TRUE(surface->WaitForCount(3, kNoHangMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(3u, surface->PresentedCount()) << "two steps show two frames, no more";
  // At ten frames a second the frames start at 0, 0.1 and 0.2 s. The paused frame and two steps
  // lead to the third, and 0.2 s is 2000000 units of 100 ns.
  EXPECT_EQ(2000000, surface->Latest()->time) << "the third frame at 0.2 s";
  vs::DetachVideoSurface(window);
}

TEST_F(GraphPlaybackTest, WindowPlacementReachesTheSurface) {
  std::u16string path = U16(file_);
  ASSERT_EQ(S_OK, graph_->RenderFile(path.c_str(), nullptr));
  std::shared_ptr<vs::VideoSurface> surface;
  HWND window = vs::CreateDetachedVideoSurface(&surface);
  auto video_window = graph_.As<IVideoWindow>();
  auto basic_video = graph_.As<IBasicVideo>();
  ASSERT_EQ(S_OK, video_window->put_Owner(reinterpret_cast<OAHWND>(window)));
  // The call takes left, top, width and height, while the surface keeps edges: right is 10 + 320 =
  // 330 and bottom is 20 + 240 = 260.
  EXPECT_EQ(S_OK, video_window->SetWindowPosition(10, 20, 320, 240));
  vs::SurfaceRect place = surface->Destination();
  EXPECT_EQ(10, place.left);
  EXPECT_EQ(20, place.top);
  EXPECT_EQ(330, place.right);
  EXPECT_EQ(260, place.bottom);
  EXPECT_EQ(S_OK, video_window->put_Visible(OAFALSE));
  EXPECT_FALSE(surface->Visible());
  LONG w = 0, h = 0;
  EXPECT_EQ(S_OK, basic_video->GetVideoSize(&w, &h));
  EXPECT_EQ(160, w);
  EXPECT_EQ(120, h);
  // Only the left half of the picture is shown.
  EXPECT_EQ(S_OK, basic_video->SetSourcePosition(0, 0, 80, 120));
  // Pausing is enough to get one frame to the surface, so the crop can be checked without playing.
  ASSERT_TRUE(SUCCEEDED(control_->Pause()));
  ASSERT_TRUE(surface->WaitForCount(1, kNoHangMs));
  // The source rectangle is cut out before the frame reaches the surface: 80 of the 160 columns
  // arrive, not a full frame with a note on how to crop it.
  EXPECT_EQ(80, surface->Latest()->width);
  vs::DetachVideoSurface(window);
}

}  // namespace
