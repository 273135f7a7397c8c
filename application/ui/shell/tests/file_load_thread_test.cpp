// The loading thread's work and its announcement: the work starts at once,
// and what it hands over follows the loading indicator's notice, which
// comes once its delay has passed or the work is over.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <memory>
#include <vector>

#include "clips/clip_bitmap.h"
#include "ui/shell/file_load_thread.h"
#include "ui/shell/main_messages.h"
#include "ui/toolkit/tests/ui_fixture.h"

namespace {

using Events = std::vector<std::string>;

// Records the load notices posted to it.
class NoticeWindow : public CWnd {
 public:
  explicit NoticeWindow(Events& events) : events_(events) {}
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_FILE_LOAD_BEGIN) events_.push_back("begin");
    if (message == WM_FILE_LOAD_END) events_.push_back("end");
    return CWnd::WindowProc(message, w, l);
  }

 private:
  Events& events_;
};

class RecordingTarget : public FileLoadTarget {
 public:
  explicit RecordingTarget(Events& events) : events_(events) {}
  void OnLoadedClip(int, std::unique_ptr<CClipBase> clip) override { events_.push_back(clip->GetOriginalPath()); }
  void OnLoadedProject(std::unique_ptr<CProjectHandler>) override {}
  void OnProjectLoadFailed(ProjectFileError) override {}
  void OnLoadReport(const MediaLoadReport& report) override {
    for (const std::string& path : report.unusable) events_.push_back("unusable " + path);
  }
  void OnLoadFinished() override { finished = true; }
  bool finished = false;

 private:
  Events& events_;
};

// Every file a usable movie of one second; the first question is told.
class MovieProbe : public ProjectMediaProbe {
 public:
  explicit MovieProbe(std::shared_ptr<std::promise<void>> asked) : asked_(std::move(asked)) {}
  int IsEnableRendering(const std::string&) override {
    try {
      asked_->set_value();
    } catch (const std::future_error&) {
    }
    return 1;
  }
  int IsEnableSeeking(const std::string&) override { return 1; }
  std::int32_t GetPlayTime100(const std::string&) override { return 1000; }
  ClipBitmapPtr GetThumbnail(const std::string&, std::int32_t) override {
    auto picture = std::make_unique<ClipBitmap>();
    picture->width = 105;
    picture->height = 80;
    picture->pixels.assign(static_cast<std::size_t>(picture->Stride()) * 80, 0);
    return picture;
  }
  bool GetPictureSize(const std::string&, int&, int&) override { return false; }
  int SaveThumbnail(const std::string&, std::int32_t, int, int, const std::string&) override { return 0; }

 private:
  std::shared_ptr<std::promise<void>> asked_;
};

class FileLoadThreadTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(window_.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    char pattern[] = "/tmp/vistrel-load-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    for (const char* name : {"/a.mp4", "/b.mp4"}) std::ofstream(folder_ + name) << "movie";
  }
  void TearDown() override {
    window_.DestroyWindow();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    HeadlessUiTest::TearDown();
  }
  std::unique_ptr<CFileLoadThread> Loader(int startDelayMs) {
    auto asked = std::make_shared<std::promise<void>>();
    asked_ = asked->get_future();
    MediaProbeFactory probes = [asked]() -> std::unique_ptr<ProjectMediaProbe> {
      return std::make_unique<MovieProbe>(asked);
    };
    auto loader = std::make_unique<CFileLoadThread>(window_.m_hWnd, &target_, std::move(probes), "", nullptr);
    loader->m_nStartDelay = startDelayMs;
    return loader;
  }
  Events events_;
  NoticeWindow window_{events_};
  RecordingTarget target_{events_};
  std::future<void> asked_;
  std::string folder_;
};

// The files are asked about at once, whatever the delay. A load still
// running when the delay has passed is announced, and the clips and the
// report of the missing file follow the notice; one over sooner has none.
TEST_F(FileLoadThreadTest, TheWorkDoesNotWaitForTheAnnouncementButFollowsIt) {
  const std::string a = folder_ + "/a.mp4", b = folder_ + "/b.mp4", missing = folder_ + "/c.mp4";
  struct Case {
    int delayMs;
    Events heard;
  } cases[] = {{0, {"begin", a, b, "unusable " + missing, "end"}},
               {60 * 60 * 1000, {a, b, "unusable " + missing, "end"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delayMs);
    events_.clear();
    target_.finished = false;
    std::unique_ptr<CFileLoadThread> loader = Loader(c.delayMs);
    ASSERT_TRUE(loader->Start(LOAD_MOVIE, {a, missing, b}));
    ASSERT_EQ(asked_.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the work waited";
    ASSERT_TRUE(vs::testing::PumpUntil([&] { return target_.finished; }, std::chrono::seconds(30)));
    vs::testing::PumpUntilIdle();
    EXPECT_EQ(events_, c.heard);
    EXPECT_FALSE(loader->Running());
  }
}

}  // namespace
