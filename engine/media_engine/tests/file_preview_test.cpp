// The single-file preview on generated video, audio-only, still and broken
// files, playing into a headless video surface.
#include "media_engine/file_preview.h"

#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/graph_helper.h"
#include "dshow/errors.h"
#include "dshow/event_queue.h"
#include "dshow/tests/test_media.h"
#include "dshow/video_renderer.h"
#include "win/video_surface.h"

using namespace vs::testing;
using namespace vidrune;

namespace {

constexpr UINT kGraphMessage = 0x7E8;

struct Posted {
  HWND window;
  UINT message;
  LPARAM lparam;
};
// RecordPost and TakePosted both hold this lock, so a post arriving on another thread cannot
// disturb a list that is being read.
std::mutex posted_mutex;
std::vector<Posted> posted;

bool RecordPost(HWND window, UINT message, WPARAM, LPARAM lparam) {
  std::lock_guard lock(posted_mutex);
  posted.push_back({window, message, lparam});
  return true;
}
std::vector<Posted> TakePosted() {
  std::lock_guard lock(posted_mutex);
  // Taking the list and emptying it is one step under the lock, so no post is lost or seen twice.
  return std::exchange(posted, {});
}

// The condition is looked at before the clock, so one that already holds passes whatever the
// timeout. The clock is read only after a failed look.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Files are made on first use, once per test process.
class FilePreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps a driver already set in the environment; otherwise sound goes to a
    // dummy device and the tests need no audio hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // From here on graph notifications land in the posted list instead of going to a real window.
    vs::dshow::SetNotifyMessagePoster(&RecordPost);
    dir_ = new TempFolder();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // Each test gets a surface of its own, and the posts left by the test before it are dropped.
    window_ = vs::CreateDetachedVideoSurface(&surface_);
    TakePosted();
  }

  // Returns the path at once when the file already has content. A name starting with "missing" is
  // never made, which gives the tests a path to nothing.
  static std::string File(const std::string& name) {
    std::string path = dir_->File(name);
    if (!ReadBytes(path).empty() || name.rfind("missing", 0) == 0) return path;
    if (name == "av.mp4") {
      // The small -g value forces a key frame at least every five frames, so a seek into the
      // middle of the file finds a starting point close by.
      MakeMedia(path, TestVideo(10, 160, 120, 5) + TestTone(10) +
                          "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 5 -c:a aac -shortest");
    } else if (name == "short.mp4") {
      MakeMedia(path, TestVideo(1, 160, 120, 10) + TestTone(1) +
                          "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest");
    } else if (name == "boxed.mp4") {
      // Made as a user's camera file is: B-frames (the encoder's default
      // preset), the picture from a filter graph, sound cut to the picture.
      MakeMedia(path, "-f lavfi -i 'color=c=0x2070A0:size=320x240:rate=25[bg];color=c=0xE0C040:size=60x60:rate=25[box];"
                      "[bg][box]overlay=x=t*60:y=90' -f lavfi -i sine=frequency=440 -t 4 -pix_fmt yuv420p -c:v libx264 "
                      "-c:a aac -shortest");
    } else if (name == "audio.mp3") {
      MakeMedia(path, TestTone(3) + "-c:a libmp3lame");
    } else if (name == "still.png" || name == "still.jpg") {
      MakeMedia(path, "-f lavfi -i testsrc2=size=160x120 -frames:v 1");
    } else if (name == "truncated.mp4") {
      // The whole file is made first through the same function if no test has needed it yet. An
      // MP4 normally has its index written last, so the first half ends before it.
      std::string whole = File("av.mp4");
      CopyPrefix(whole, path, ReadBytes(whole).size() / 2);
    } else if (name == "garbage.avi") {
      // Plain text under a video file's name: nothing in it can be recognised as a container.
      std::string text(4000, 'x');
      WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    }
    // Catches both an encoder run that produced nothing and a name that none of the branches above
    // knows.
    EXPECT_FALSE(ReadBytes(path).empty()) << name << " could not be made";
    return path;
  }
  static std::u16string Path(const std::string& name) { return U16(File(name)); }

  HRESULT Open(const std::string& name, HWND message_window = nullptr, UINT message = 0) {
    return preview_.Open(Path(name).c_str(), window_, message_window, message);
  }
  // The graph's own answers, beside the preview's.
  OAFilterState GraphState() {
    // -1 is none of the graph states, so a query that fails cannot pass for stopped, which is 0.
    // The 2000 ms timeout lets a pending transition finish first.
    OAFilterState state = -1;
    ComPtr<IMediaControl> control = ComPtr<IGraphBuilder>(preview_.Graph()).As<IMediaControl>();
    if (control) control->GetState(2000, &state);
    return state;
  }
  // Gives the place in the file in 100-ns units, while CurPosition gives milliseconds from the
  // window start. In a window starting at 2000 ms, a relative position of 1500 is 35000000 here.
  LONGLONG GraphPosition() {
    LONGLONG now = -1;
    ComPtr<IMediaSeeking> seeking = ComPtr<IGraphBuilder>(preview_.Graph()).As<IMediaSeeking>();
    if (seeking) seeking->GetCurrentPosition(&now);
    return now;
  }
  LONG CurPosition() {
    LONG position = -1;
    EXPECT_EQ(S_OK, preview_.GetCurPosition(&position));
    return position;
  }
  ComPtr<IBaseFilter> NamedRenderer() {
    ComPtr<IBaseFilter> renderer;
    if (preview_.Graph()) preview_.Graph()->FindFilterByName(u"Video Renderer", renderer.Put());
    return renderer;
  }

  // Everything that needs the graph answers -1; the rest 0.
  void ExpectClosedAnswers() {
    EXPECT_FALSE(preview_.IsOpen());
    // 7 is a marker: the calls that fail must leave it alone. It is checked before GetPeriod,
    // which does write to it even while closed.
    LONG value = 7;
    EXPECT_EQ(kPreviewClosed, preview_.Run());
    EXPECT_EQ(kPreviewClosed, preview_.Pause());
    EXPECT_EQ(kPreviewClosed, preview_.Stop());
    EXPECT_EQ(kPreviewClosed, preview_.SetWndPosition(0, 0, 10, 10));
    EXPECT_EQ(kPreviewClosed, preview_.GetCurPosition(&value));
    EXPECT_EQ(kPreviewClosed, preview_.SetPosition(0));
    EXPECT_EQ(kPreviewClosed, preview_.SetVisible(1));
    EXPECT_EQ(kPreviewClosed, preview_.GetDuration(&value));
    EXPECT_EQ(7, value);
    // The same idea for the volume, where the call succeeds and still must not write.
    INT volume = 42;
    EXPECT_EQ(S_OK, preview_.GetVolume(&volume));
    EXPECT_EQ(42, volume);
    EXPECT_EQ(S_OK, preview_.SetVolume(50));
    // Starting from a non-null pointer shows that the call writes null itself and does not merely
    // leave the variable as it was.
    IUnknown* events = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(S_OK, preview_.GetEventPtr(&events));
    EXPECT_EQ(nullptr, events);
    EXPECT_EQ(S_OK, preview_.GetPeriod(&value));
    EXPECT_EQ(S_OK, preview_.UpdateStatus());
    EXPECT_EQ(S_OK, preview_.Close());
  }

  static TempFolder* dir_;
  std::shared_ptr<vs::VideoSurface> surface_;
  HWND window_ = nullptr;
  // Declared after surface_, so it is destroyed first and the preview closes while its video
  // surface still exists.
  CFilePreview preview_;
};
TempFolder* FilePreviewTest::dir_ = nullptr;

// The closed answers are checked twice, on a preview that was never opened and on one opened and
// closed again, so leftovers of the old graph would show.
TEST_F(FilePreviewTest, NothingOpenAnswersMinusOneWhereTheGraphIsNeeded) {
  ExpectClosedAnswers();
  ASSERT_EQ(S_OK, Open("short.mp4"));
  EXPECT_TRUE(preview_.IsOpen());
  EXPECT_EQ(S_OK, preview_.Close());
  EXPECT_EQ(nullptr, preview_.Graph());
  ExpectClosedAnswers();
  // The window stays after closing; setting it needs no graph.
  EXPECT_EQ(S_OK, preview_.SetPeriod(100, 500));
  // 500 - 100 gives 400: with nothing open, the two bounds are taken as given.
  LONG length = 0;
  EXPECT_EQ(S_OK, preview_.GetPeriod(&length));
  EXPECT_EQ(400, length);
}

TEST_F(FilePreviewTest, OpensPlaysPausesAndStopsEachKindOfFile) {
  struct Case {
    const char* file;
    bool video;
    LONG min_ms, max_ms;  // expected duration
    bool shows_picture;
  };
  // Durations get 100 ms of slack either way because encoders work in whole frames. Still pictures
  // must report exactly 0.
  const Case cases[] = {
      {"av.mp4", true, 9900, 10100, true},
      {"boxed.mp4", true, 3900, 4100, true},
      {"audio.mp3", false, 2900, 3100, false},
      {"still.png", true, 0, 0, true},
      {"still.jpg", true, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    surface_->Clear();
    // Read before the file is opened, so that a picture counts for this round only if it comes
    // after this point.
    std::uint64_t shown = surface_->PresentedCount();
    ASSERT_EQ(S_OK, Open(c.file));
    LONG duration = -1, length = -1;
    EXPECT_EQ(S_OK, preview_.GetDuration(&duration));
    EXPECT_GE(duration, c.min_ms);
    EXPECT_LE(duration, c.max_ms);
    EXPECT_EQ(0, preview_.PeriodStart());
    EXPECT_EQ(duration, preview_.PeriodEnd());
    EXPECT_EQ(S_OK, preview_.GetPeriod(&length));
    EXPECT_EQ(duration, length);
    EXPECT_EQ(State_Stopped, GraphState());

    // The video window: a hidden child of the given window.
    ComPtr<IVideoWindow> window = ComPtr<IGraphBuilder>(preview_.Graph()).As<IVideoWindow>();
    OAHWND owner = 0;
    // -5 is neither OATRUE (-1) nor OAFALSE (0), so a query that writes nothing fails the check
    // below.
    LONG style = 0, visible = -5;
    window->get_Owner(&owner);
    window->get_WindowStyle(&style);
    window->get_Visible(&visible);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(window_), static_cast<std::uintptr_t>(owner));
    // WS_CHILD (0x40000000) together with WS_CLIPSIBLINGS (0x04000000).
    EXPECT_EQ(0x44000000, style);
    EXPECT_EQ(OAFALSE, visible);

    // The video plays through the renderer added by name, the only one.
    ComPtr<IBaseFilter> renderer = NamedRenderer();
    ASSERT_TRUE(renderer);
    ComPtr<IPin> input, upstream;
    ASSERT_EQ(S_OK, CGraphHelper::GetFirstPin(renderer.Get(), PINDIR_INPUT, input.Put()));
    // For the audio file the renderer is in the graph too, but its input must be left unconnected.
    EXPECT_EQ(c.video, SUCCEEDED(input->ConnectedTo(upstream.Put())));
    ComPtr<IBaseFilter> second;
    // A graph tells filters of the same name apart by a number at the end. Finding none with that
    // name shows that rendering did not add a second renderer.
    EXPECT_NE(S_OK, preview_.Graph()->FindFilterByName(u"Video Renderer 0001", second.Put()));

    EXPECT_EQ(S_OK, preview_.Run());
    if (duration == 0) {
      // A picture has no length: the window is empty, so it does not run;
      // paused, it shows the picture.
      EXPECT_EQ(State_Stopped, GraphState());
      EXPECT_EQ(S_OK, preview_.Pause());
      EXPECT_EQ(State_Paused, GraphState());
    } else {
      EXPECT_EQ(State_Running, GraphState());
    }
    // Hidden while opened, the window comes up with the picture (the
    // client never shows it itself); a file without video shows none.
    window->get_Visible(&visible);
    EXPECT_EQ(c.video ? OATRUE : OAFALSE, visible);
    EXPECT_EQ(c.video, surface_->Visible());
    if (c.shows_picture) {
      EXPECT_TRUE(surface_->WaitForCount(shown + 1, 5000));
    }
    // Very short and still files are left out, as they could reach their end during the sleep.
    // After 300 ms of play more than 100 ms must have passed, which leaves room for a slow start.
    if (duration > 1000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(S_OK, preview_.Pause());
      EXPECT_EQ(State_Paused, GraphState());
      EXPECT_GT(CurPosition(), 100);
      EXPECT_EQ(S_OK, preview_.SetPosition(duration / 2));
      // The position is compared exactly because the graph is paused and cannot move on between
      // the two calls.
      EXPECT_EQ(duration / 2, CurPosition());
    }
    EXPECT_EQ(S_OK, preview_.Stop());
    EXPECT_EQ(State_Stopped, GraphState());
    EXPECT_EQ(0, CurPosition());
    EXPECT_EQ(S_OK, preview_.Close());
  }
}

TEST_F(FilePreviewTest, PlayWindowIsClampedToTheFile) {
  ASSERT_EQ(S_OK, Open("av.mp4"));
  // The measured length is used in the cases below, since an encoded file may be a few
  // milliseconds off 10000.
  const LONG d = preview_.PeriodEnd();
  ASSERT_NEAR(10000, d, 100);
  struct Case {
    LONG start, end;
    LONG want_start, want_end;
  };
  const Case cases[] = {
      {2000, 5000, 2000, 5000},  // a window inside the file
      {5000, 2000, 5000, 5100},  // given backwards: 100 ms at its start
      {-10, 0, 0, d},            // nothing given: the whole file
      {20000, 30000, d, d},      // past the end: empty, at the end
      {0, 99999, 0, d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << ".." << c.end);
    EXPECT_EQ(S_OK, preview_.SetPeriod(c.start, c.end));
    LONG length = -1;
    EXPECT_EQ(S_OK, preview_.GetPeriod(&length));
    EXPECT_EQ(c.want_start, preview_.PeriodStart());
    EXPECT_EQ(c.want_end, preview_.PeriodEnd());
    EXPECT_EQ(c.want_end - c.want_start, length);
    // The graph waits at the window's start.
    EXPECT_EQ(0, CurPosition());
    // A window starting at 2000 ms must leave the graph at 20000000. This compares with the graph
    // itself, because the relative position reads 0 at any window start.
    EXPECT_EQ(LONGLONG{c.want_start} * 10000, GraphPosition());
  }
}

TEST_F(FilePreviewTest, PositionsAreRelativeToTheWindowAndClamped) {
  ASSERT_EQ(S_OK, Open("av.mp4"));
  ASSERT_EQ(S_OK, preview_.SetPeriod(2000, 5000));
  struct Case {
    LONG set, want_relative;
  };
  // The window is 3000 ms long, so anything beyond it lands on 3000 and anything negative on 0.
  // INT32_MAX would overflow if the start of 2000 were added in 32 bits before limiting it, and
  // INT32_MIN covers the other extreme.
  const Case cases[] = {{1500, 1500}, {99999, 3000}, {-500, 0}, {3000, 3000}, {0, 0}, {INT32_MAX, 3000}, {INT32_MIN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(S_OK, preview_.SetPosition(c.set));
    EXPECT_EQ(c.want_relative, CurPosition());
    EXPECT_EQ(LONGLONG{2000 + c.want_relative} * 10000, GraphPosition());
  }
  // A graph moved before the window by someone else reads as its start.
  LONGLONG before = 10000000;
  // 10000000 is 1000 ms into the file, 1000 ms before the window, so a plain subtraction would
  // read -1000.
  ComPtr<IGraphBuilder>(preview_.Graph()).As<IMediaSeeking>()->SetPositions(&before, AM_SEEKING_AbsolutePositioning,
                                                                             nullptr, AM_SEEKING_NoPositioning);
  EXPECT_EQ(0, CurPosition());
}

TEST_F(FilePreviewTest, RunAtTheWindowEndWaitsAndStopGoesBackToTheStart) {
  ASSERT_EQ(S_OK, Open("av.mp4"));
  ASSERT_EQ(S_OK, preview_.SetPeriod(2000, 5000));
  // Limited to 3000, the window end, which is 5000 ms into the file.
  ASSERT_EQ(S_OK, preview_.SetPosition(99999));
  EXPECT_EQ(S_OK, preview_.Run());
  // Run reports success but leaves the graph in the stopped state that Open gave it.
  EXPECT_EQ(State_Stopped, GraphState());

  EXPECT_EQ(S_OK, preview_.Stop());
  EXPECT_EQ(20000000, GraphPosition());
  EXPECT_EQ(S_OK, preview_.Run());
  EXPECT_EQ(State_Running, GraphState());
  // Progress is awaited rather than expected at once, since a graph may report running before its
  // clock has moved.
  EXPECT_TRUE(WaitUntil([&] { return GraphPosition() > 20000000; }, 3000));
  // Well inside the 3000 ms window, which shows that play began at its start.
  EXPECT_LT(CurPosition(), 2000);
  // Running already: nothing changes.
  EXPECT_EQ(S_OK, preview_.Run());
  EXPECT_EQ(State_Running, GraphState());
}

TEST_F(FilePreviewTest, UpdateStatusPausesAtTheWindowEnd) {
  ASSERT_EQ(S_OK, Open("av.mp4"));
  // A window of only 400 ms, so its end comes soon after Run, while the file itself still has
  // seconds to go.
  ASSERT_EQ(S_OK, preview_.SetPeriod(1000, 1400));
  ASSERT_EQ(S_OK, preview_.Run());
  // Short of the end it lets the preview run.
  EXPECT_EQ(S_OK, preview_.UpdateStatus());
  EXPECT_EQ(State_Running, GraphState());
  EXPECT_TRUE(WaitUntil(
      [&] {
        // The pause at the window end comes from this call, so it has to be repeated on each poll;
        // just watching the state would time out.
        preview_.UpdateStatus();
        OAFilterState state = -1;
        ComPtr<IGraphBuilder>(preview_.Graph()).As<IMediaControl>()->GetState(0, &state);
        return state == State_Paused;
      },
      5000));
  // Paused where it was, not stopped and not sent back.
  EXPECT_EQ(State_Paused, GraphState());
  // Polls are about 10 ms apart, so the graph may stop slightly past 1400 ms. The relative
  // position is still limited to 400, while the graph's own is only required to be at least
  // 14000000.
  EXPECT_EQ(400, CurPosition());
  EXPECT_GE(GraphPosition(), 14000000);
  // At the end Run does not start it again.
  EXPECT_EQ(S_OK, preview_.Run());
  EXPECT_EQ(State_Paused, GraphState());
}

TEST_F(FilePreviewTest, GraphEventsReachTheMessageWindowOnlyWhenBothAreGiven) {
  // The handle belongs to no real window. The recorder stores it only so that it can be compared.
  const HWND client = reinterpret_cast<HWND>(std::uintptr_t{0x5151});
  struct Case {
    HWND window;
    UINT message;
    bool posted;
  };
  // Either half alone must not turn the notifications on.
  const Case cases[] = {{nullptr, kGraphMessage, false}, {client, 0, false}, {client, kGraphMessage, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window << " " << c.message);
    ASSERT_EQ(S_OK, Open("short.mp4", c.window, c.message));
    // Drops what opening may have posted, so that the list holds only what the run brings.
    TakePosted();
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, preview_.GetEventPtr(&unknown));
    ASSERT_NE(nullptr, unknown);
    // Adopt takes over the reference that GetEventPtr added, so it is released at the end of each
    // round. The cast holds because the pointer is that very interface seen as IUnknown.
    ComPtr<IMediaEventEx> events = ComPtr<IMediaEventEx>::Adopt(static_cast<IMediaEventEx*>(unknown));
    ASSERT_EQ(S_OK, preview_.Run());
    LONG code = 0;
    EXPECT_EQ(S_OK, events->WaitForCompletion(10000, &code));
    EXPECT_EQ(EC_COMPLETE, code);
    std::vector<Posted> got = TakePosted();
    if (c.posted) {
      ASSERT_FALSE(got.empty());
      for (const Posted& p : got) {
        EXPECT_EQ(client, p.window);
        EXPECT_EQ(kGraphMessage, p.message);
        EXPECT_EQ(0, p.lparam);
      }
    } else {
      EXPECT_TRUE(got.empty());
    }
    EXPECT_EQ(S_OK, preview_.Close());
  }
  // A closed preview posts nothing more.
  EXPECT_TRUE(TakePosted().empty());
}

TEST_F(FilePreviewTest, VolumeUsesTheEnginesCurve) {
  ASSERT_EQ(S_OK, Open("av.mp4"));
  ComPtr<IBasicAudio> audio = ComPtr<IGraphBuilder>(preview_.Graph()).As<IBasicAudio>();
  struct Case {
    INT set;
    LONG raw;
    INT read_back;
  };
  // Raw values are hundredths of a decibel, from -10000 for silence to 0 for full volume. 150 and
  // -3 are brought into 0..100 first and so read back as 100 and 0.
  const Case cases[] = {{50, -302, 50}, {10, -3333, 10}, {150, 0, 100}, {-3, -10000, 0}, {100, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(S_OK, preview_.SetVolume(c.set));
    // 1 lies outside the raw range, so a call that wrote nothing would be noticed.
    LONG raw = 1;
    EXPECT_EQ(S_OK, audio->get_Volume(&raw));
    EXPECT_EQ(c.raw, raw);
    INT volume = -1;
    EXPECT_EQ(S_OK, preview_.GetVolume(&volume));
    EXPECT_EQ(c.read_back, volume);
  }
  // A file without sound has no volume: the value is left as it was.
  ASSERT_EQ(S_OK, Open("still.png"));
  INT volume = 42;
  EXPECT_EQ(S_OK, preview_.SetVolume(50));
  EXPECT_EQ(S_OK, preview_.GetVolume(&volume));
  EXPECT_EQ(42, volume);
}

TEST_F(FilePreviewTest, WindowPlacementAndVisibilityReachTheRenderer) {
  ASSERT_EQ(S_OK, Open("av.mp4"));
  EXPECT_FALSE(surface_->Visible());
  EXPECT_EQ(S_OK, preview_.SetWndPosition(10, 20, 120, 90));
  ComPtr<IVideoWindow> window = ComPtr<IGraphBuilder>(preview_.Graph()).As<IVideoWindow>();
  LONG l = 0, t = 0, w = 0, h = 0;
  EXPECT_EQ(S_OK, window->GetWindowPosition(&l, &t, &w, &h));
  EXPECT_EQ(10, l);
  EXPECT_EQ(20, t);
  EXPECT_EQ(120, w);
  EXPECT_EQ(90, h);
  // The call takes a size while the surface keeps edges: 10 + 120 is 130 and, below, 20 + 90 is
  // 110.
  EXPECT_EQ(130, surface_->Destination().right);
  EXPECT_EQ(110, surface_->Destination().bottom);

  LONG visible = 0;
  EXPECT_EQ(S_OK, preview_.SetVisible(1));
  window->get_Visible(&visible);
  EXPECT_EQ(OATRUE, visible);
  EXPECT_TRUE(surface_->Visible());
  EXPECT_EQ(S_OK, preview_.SetVisible(0));
  window->get_Visible(&visible);
  EXPECT_EQ(OAFALSE, visible);
  EXPECT_FALSE(surface_->Visible());

  // Closing hides the window and lets go of its owner.
  EXPECT_EQ(S_OK, preview_.SetVisible(1));
  EXPECT_EQ(S_OK, preview_.Close());
  EXPECT_FALSE(surface_->Visible());
  // The interface held in window keeps its object alive after Close, so it can still be asked.
  // Starting from -1 shows that the 0 was really written.
  OAHWND owner = -1;
  window->get_Owner(&owner);
  EXPECT_EQ(0, owner);
}

TEST_F(FilePreviewTest, EventPointerCarriesItsOwnReference) {
  ASSERT_EQ(S_OK, Open("short.mp4"));
  IUnknown* unknown = nullptr;
  ASSERT_EQ(S_OK, preview_.GetEventPtr(&unknown));
  ASSERT_NE(nullptr, unknown);
  ComPtr<IMediaEventEx> events;
  // Adds a second reference, held by events, beside the one in unknown.
  ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IMediaEventEx, events.PutVoid()));
  EXPECT_EQ(S_OK, preview_.Close());
  // Still valid after the preview let go of the graph.
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  // With timeout 0, E_ABORT means that no event was waiting: the object answers normally although
  // the preview is closed.
  EXPECT_EQ(E_ABORT, events->GetEvent(&code, &p1, &p2, 0));
  // This pointer was never adopted by a ComPtr, so the reference from GetEventPtr is given back by
  // hand.
  unknown->Release();
}

TEST_F(FilePreviewTest, OverlaySwitchReachesTheVideoRenderer) {
  struct Case {
    LONG disable;
    DWORD switches;
  };
  // With the overlay disabled only the two primary surface modes stay allowed; otherwise the
  // renderer keeps its default set.
  for (const Case& c : {Case{1, AMDDS_PS | AMDDS_DCIPS}, Case{0, AMDDS_DEFAULT}}) {
    SCOPED_TRACE(c.disable);
    // Must come before Open, which is when the switch is read.
    preview_.SetDisableOverlay(c.disable);
    ASSERT_EQ(S_OK, Open("av.mp4"));
    ComPtr<IDirectDrawVideo> video = NamedRenderer().As<IDirectDrawVideo>();
    ASSERT_TRUE(video);
    DWORD switches = 0;
    EXPECT_EQ(S_OK, video->GetSwitches(&switches));
    EXPECT_EQ(c.switches, switches);
    // Still connected: the video plays.
    std::uint64_t shown = surface_->PresentedCount();
    EXPECT_EQ(S_OK, preview_.Run());
    EXPECT_TRUE(surface_->WaitForCount(shown + 1, 5000));
  }
}

TEST_F(FilePreviewTest, BrokenFilesAnswerMinusOneAndLeaveThePreviewClosed) {
  // Three ways to fail: a real file cut short, content of no known format, and no file at all.
  for (const char* name : {"truncated.mp4", "garbage.avi", "missing.mp4"}) {
    SCOPED_TRACE(name);
    // Whatever was open before is closed by the attempt.
    ASSERT_EQ(S_OK, Open("short.mp4"));
    EXPECT_EQ(kPreviewClosed, Open(name));
    EXPECT_EQ(nullptr, preview_.Graph());
    ExpectClosedAnswers();
  }
  // A null path must be refused in the same way and not be read.
  EXPECT_EQ(kPreviewClosed, preview_.Open(nullptr, window_, nullptr, 0));
}

TEST_F(FilePreviewTest, ReopeningReplacesTheGraphEachTime) {
  for (int round = 0; round < 3; ++round) {
    // Video with sound, sound alone and a still picture follow one another with no Close in
    // between, so each Open has to clear away a graph of a different shape.
    for (const char* name : {"short.mp4", "audio.mp3", "still.jpg"}) {
      SCOPED_TRACE(name);
      ASSERT_EQ(S_OK, Open(name));
      EXPECT_EQ(S_OK, preview_.Run());
      // The still picture has an empty window that ends at 0, so Run leaves it stopped; the other
      // two must be running.
      EXPECT_EQ(preview_.PeriodEnd() > 0 ? State_Running : State_Stopped, GraphState());
    }
  }
  EXPECT_EQ(S_OK, preview_.Close());
  // Closing twice is allowed, and the second call answers 0 as well.
  EXPECT_EQ(S_OK, preview_.Close());
}

}  // namespace
