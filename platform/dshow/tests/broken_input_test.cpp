// Broken input gives failure results and events, never a crash or a hang.
// The time limits only catch a hang: they are far above what a busy machine
// (or a sanitizer build) needs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/control.h"
#include "dshow/guids.h"
#include "dshow/tests/test_media.h"

using namespace vs::testing;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kNoHangMs = 60000;
constexpr double kNoHangSeconds = kNoHangMs / 1000.0;

// The graph is declared after the folder, so it is released first and no longer plays from the
// folder when that goes away.
class BrokenInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads its audio driver from this variable, so it must be set before a graph opens any
    // audio. The dummy driver needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_FilterGraph, graph_.Put()));
  }
  // The temporary UTF-16 string lives until the end of the statement, so the pointer stays valid
  // for the whole call.
  HRESULT Render(const std::string& file) { return graph_->RenderFile(U16(file).c_str(), nullptr); }
  // Plays to its end; the ending event (0 when none came in time).
  LONG PlayToEnd(int timeout_ms) {
    auto control = graph_.As<IMediaControl>();
    auto events = graph_.As<IMediaEvent>();
    if (FAILED(control->Run())) return 0;
    LONG code = 0;
    HRESULT hr = events->WaitForCompletion(timeout_ms, &code);
    auto stop = Clock::now();
    control->Stop();
    // Stopping is timed apart from the wait: a play that ended well could still hang while its
    // threads are shut down.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - stop).count(), kNoHangSeconds);
    // The code counts only when the wait itself succeeded. The 0 for a timeout or a failed Run
    // matches neither ending that the tests accept, so it fails their checks.
    return hr == S_OK ? code : 0;
  }
  TempFolder dir_;
  ComPtr<IGraphBuilder> graph_;
};

TEST_F(BrokenInputTest, UnreadableFilesAreRefused) {
  std::string good = dir_.File("good.mp4");
  ASSERT_TRUE(MakeMedia(good, TestVideo(2) + "-c:v libx264 -pix_fmt yuv420p"));
  // A fixed seed gives the same garbage in each run, so a failure can be repeated.
  std::mt19937 random(99);
  std::vector<unsigned char> garbage(20000);
  for (auto& b : garbage) b = static_cast<unsigned char>(random());
  WriteBytes(dir_.File("empty.mp4"), {});
  WriteBytes(dir_.File("garbage.avi"), garbage);
  CopyPrefix(good, dir_.File("head-only.mp4"), 40);
  CopyPrefix(good, dir_.File("no-index.mp4"), ReadBytes(good).size() / 2);  // the index is at the end
  // A pipe would block a reader forever: only regular files are opened.
  ASSERT_EQ(0, mkfifo(dir_.File("pipe.mp4").c_str(), 0600));
  // missing.mp4 is never created; it stands for a path with nothing behind it.
  for (const char* name : {"empty.mp4", "garbage.avi", "head-only.mp4", "no-index.mp4", "missing.mp4", "pipe.mp4"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(FAILED(Render(dir_.File(name))));
    ComPtr<IBaseFilter> source;
    // Adding a source directly is a second way into the graph, apart from RenderFile. It has to
    // refuse the same files and leave the returned pointer null.
    EXPECT_TRUE(FAILED(graph_->AddSourceFilter(U16(dir_.File(name)).c_str(), nullptr, source.Put())));
    EXPECT_FALSE(source);
  }
  ComPtr<IEnumFilters> filters;
  ASSERT_EQ(S_OK, graph_->EnumFilters(filters.Put()));
  IBaseFilter* any = nullptr;
  EXPECT_EQ(S_FALSE, filters->Next(1, &any, nullptr)) << "failed renders leave nothing behind";
}

TEST_F(BrokenInputTest, TruncatedDataEndsThePlay) {
  std::string whole = dir_.File("whole.mp4");
  // With faststart the index is moved to the front, so it survives the cut below and the file can
  // still be rendered. Only the media data runs out early.
  ASSERT_TRUE(MakeMedia(whole, TestVideo(3) + TestTone(3) +
                                   "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest -movflags +faststart"));
  std::string cut = dir_.File("cut.mp4");
  // Multiplying before dividing keeps the integer arithmetic exact enough: 100000 bytes give
  // 60000, whereas 6 / 10 on its own would be 0.
  CopyPrefix(whole, cut, ReadBytes(whole).size() * 6 / 10);
  ASSERT_TRUE(SUCCEEDED(Render(cut)));
  LONG code = PlayToEnd(kNoHangMs);
  EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << code;
}

TEST_F(BrokenInputTest, DamagedMiddleStillEnds) {
  std::string ts = dir_.File("clip.ts");
  ASSERT_TRUE(MakeMedia(ts, TestVideo(2) + TestTone(2) + "-c:v mpeg2video -c:a mp2 -shortest"));
  auto bytes = ReadBytes(ts);
  std::mt19937 random(7);
  // Only the stretch from one third to one half is overwritten. In a file of 600000 bytes that is
  // 200000 to 299999, so the start and the whole second half stay intact.
  for (size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i) bytes[i] = static_cast<unsigned char>(random());
  WriteBytes(ts, bytes);
  ASSERT_TRUE(SUCCEEDED(Render(ts)));
  LONG code = PlayToEnd(kNoHangMs);
  EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << code;
}

TEST_F(BrokenInputTest, FileDeletedWhilePlaying) {
  std::string file = dir_.File("going.mkv");
  ASSERT_TRUE(MakeMedia(file, TestVideo(2) + TestTone(2) + "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest"));
  ASSERT_TRUE(SUCCEEDED(Render(file)));
  auto control = graph_.As<IMediaControl>();
  auto events = graph_.As<IMediaEvent>();
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Unlinking removes only the name. A file that is already open keeps its data until the last
  // descriptor is closed, so the play can still reach an ending.
  ASSERT_EQ(0, unlink(file.c_str()));
  LONG code = 0;
  EXPECT_EQ(S_OK, events->WaitForCompletion(kNoHangMs, &code));
  EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << code;
  EXPECT_EQ(S_OK, control->Stop());
  // Playing it again finds the data still open or fails cleanly; it never hangs.
  LONGLONG zero = 0;
  // The first play left the position at its end, so the graph is sent back to zero before it runs
  // again. The null stop with flags 0 leaves the stop position alone.
  graph_.As<IMediaSeeking>()->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, 0);
  if (SUCCEEDED(control->Run())) events->WaitForCompletion(kNoHangMs, &code);
  EXPECT_EQ(S_OK, control->Stop());
  // A new graph on the deleted path is refused.
  EXPECT_TRUE(FAILED(Render(file)));
}

TEST_F(BrokenInputTest, EveryWaitEndsWithTheGraphsState) {
  // Twenty seconds are far more than the 300 ms slept below, so the waiter cannot be released by a
  // normal end.
  std::string file = dir_.File("long.mkv");
  ASSERT_TRUE(MakeMedia(file, TestVideo(20) + "-c:v libx264 -pix_fmt yuv420p -preset ultrafast"));
  ASSERT_TRUE(SUCCEEDED(Render(file)));
  auto control = graph_.As<IMediaControl>();
  auto events = graph_.As<IMediaEvent>();
  LONG code = 0;
  auto start = Clock::now();
  EXPECT_EQ(VFW_E_WRONG_STATE, events->WaitForCompletion(INFINITE_WAIT, &code)) << "a stopped graph never completes";
  LONG_PTR p1, p2;
  // With no event queued, GetEvent gives up after its 100 ms and reports E_ABORT.
  EXPECT_EQ(E_ABORT, events->GetEvent(&code, &p1, &p2, 100));
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  HRESULT waited = S_OK;
  // The thread writes waited and code by reference, so neither may be read before the join. Should
  // it start only after the stop, the result is the same, as the wait on the stopped graph above
  // shows.
  std::thread waiter([&] { waited = events->WaitForCompletion(INFINITE_WAIT, &code); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(S_OK, control->Stop());
  waiter.join();
  EXPECT_EQ(VFW_E_WRONG_STATE, waited) << "stopping releases whoever waits for the end";
  OAFilterState state;
  EXPECT_EQ(S_OK, control->GetState(INFINITE_WAIT, &state));
  EXPECT_EQ(State_Stopped, state);
  // The waiter's result above shows it was released by the stop, not by the
  // end of the 20 s file.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), kNoHangSeconds);
}

}  // namespace
