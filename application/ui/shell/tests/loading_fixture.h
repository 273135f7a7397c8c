// The main window over a program folder of the test's own (the build's
// skin, language file and samples linked in, option.ini copied, since the
// configuration writes it back), with the configuration, clip manager and
// the real engine registered into a private registry.
#pragma once
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <ios>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "clips/general_manager.h"
#include "config/app_config.h"
#include "engine_client/tests/engine_media.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

namespace shell_test {

class OwnProgramFolder {
 public:
  OwnProgramFolder() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "vistrel-shell-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(VISTREL_PROGRAM_DIR, ec)) {
      const std::string name = e.path().filename().string();
      if (name == "option.ini")
        fs::copy_file(e.path(), path_ + name, ec);
      else
        fs::create_symlink(e.path(), path_ + name, ec);
    }
  }
  ~OwnProgramFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Two movies of 2 s with sound, red then blue: frames a test tells apart.
inline constexpr COLORREF kMovieRed = RGB(0xC0, 0x20, 0x20), kMovieBlue = RGB(0x20, 0x20, 0xC0);
inline client_test::MediaBatch RedAndBlueMovies() {
  client_test::MediaBatch batch;
  batch.Movie("red.mp4", "0xC02020", 2, 440, "-c:v libx264 -c:a aac").Movie("blue.mp4", "0x2020C0", 2, 660, "-c:v libx264 -c:a aac");
  return batch;
}

// Pumps until the middle of the picture shows about `want` (each channel
// within 40); frames come from the engine's streaming thread, so a no-hang
// bound of 10 s.
inline bool MiddleShows(const std::function<vs::Bitmap()>& picture, COLORREF want) {
  auto near = [want](COLORREF c) {
    auto far = [](int a, int b) { return std::abs(a - b) > 40; };
    return !far(GetRValue(c), GetRValue(want)) && !far(GetGValue(c), GetGValue(want)) &&
           !far(GetBValue(c), GetBValue(want));
  };
  COLORREF seen = vs::CLR_INVALID;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    vs::testing::PumpUntilIdle();
    const vs::Bitmap shown = picture();
    if (!shown.IsNull()) seen = shown.GetPixel(shown.Width() / 2, shown.Height() / 2);
    if (!shown.IsNull() && near(seen)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  ADD_FAILURE() << std::hex << "the middle shows 0x" << seen << ", not about 0x" << want;
  return false;
}

class MainWindowWithEngine : public HeadlessUiTest {
 protected:
  static void SetUpTestSuite() {
    registry_ = new vs::ScopedRegistry;
    ASSERT_TRUE(client_test::RegisterEngineModules());
  }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }
  void SetUp() override {
    HeadlessUiTest::SetUp();
    vs::SetProgramFolder(folder_.path());
    config_ = std::make_unique<CAppConfig>("Vistrel(EN)");
    config_->ReadVersion();
    config_->SetDefaults();
    clips_ = std::make_unique<CClipGeneralManager>();
    vs::SetDialogService(&chooser_);
    context_ = std::make_unique<AppContext>(*config_);
    InstallAppContext(context_.get());
    window_ = std::make_unique<CVistrelDlg>(context_.get());
    ASSERT_TRUE(window_->Create(CVistrelDlg::kTemplateId, nullptr));
    window_->ShowWindow(SW_SHOW);
    vs::testing::PumpUntilIdle();
  }
  void TearDown() override {
    window_.reset();
    InstallAppContext(nullptr);
    context_.reset();
    vs::SetDialogService(nullptr);
    clips_.reset();
    config_.reset();
    HeadlessUiTest::TearDown();
  }
  CVistrelDlg& W() { return *window_; }

  // The next message box is answered; its text is kept. A task waits in
  // the queue (posting itself again, for at most a minute) until a box is up.
  void AnswerNextBox(INT_PTR answer) {
    AnswerNextBox(answer, std::chrono::steady_clock::now() + std::chrono::minutes(1));
  }
  void AnswerNextBox(INT_PTR answer, std::chrono::steady_clock::time_point until) {
    vs::PostThreadTask([this, answer, until] {
      auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow()));
      if (!box || box->EndRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::chrono::steady_clock::now() < until) AnswerNextBox(answer, until);
        else box_texts_.push_back("(no box)");
        return;
      }
      box_texts_.push_back(box->Text());
      box->EndDialog(static_cast<int>(answer));
    });
  }
  // The chooser answers the next open dialog with these files and filter.
  void Choose(std::vector<std::string> paths, int filter) {
    vs::FileDialogResult r;
    r.ok = !paths.empty();
    r.paths = std::move(paths);
    r.filter_index = filter;
    chooser_.file_answers.push_back(r);
  }
  // Pumps until the load is over (a no-hang bound of two minutes).
  bool WaitForLoad() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (W().LoadRunning() && std::chrono::steady_clock::now() < end) {
      vs::testing::PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    vs::testing::PumpUntilIdle();
    return !W().LoadRunning();
  }
  std::string Lang(const char* section, const char* key) { return context_->LangText(section, key); }
  // Pumps until the condition holds, asked after every message (a no-hang
  // bound of 30 s). It does not pump on to idle: a playing preview's queue
  // only empties when the play ends.
  bool PumpUntil(const std::function<bool()>& done) {
    return vs::testing::PumpUntil(done, std::chrono::seconds(30));
  }
  // Loads a media file through the chooser as the user would; its clip as
  // its page lists it (the last row), null when it was not listed.
  CClipBase* LoadListed(int kind, const std::string& path) {
    Choose({path}, kind);
    W().PostMessage(WM_COMMAND, CVistrelDlg::kLoad, 0);
    vs::testing::PumpUntilIdle();
    EXPECT_TRUE(WaitForLoad());
    CMediaListPage* page = W().MediaList(kind);
    return page->RowCount() ? page->ClipAt(page->RowCount() - 1) : nullptr;
  }

  static inline vs::ScopedRegistry* registry_ = nullptr;
  OwnProgramFolder folder_;
  std::unique_ptr<CAppConfig> config_;
  std::unique_ptr<CClipGeneralManager> clips_;
  vs::AnsweringDialogService chooser_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<CVistrelDlg> window_;
  std::vector<std::string> box_texts_;
};

}  // namespace shell_test
