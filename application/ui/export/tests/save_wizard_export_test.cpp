// Exports through the save wizard on the headless back-end with the real
// engine, as a user goes: index -> settings -> progress. A WMV and then an
// MP4 export with different choices: the percentage and time left move, the
// follower's window shows the encoded pictures, the first finish choice
// closes the wizard, and FFmpeg reads the chosen settings back. A cancel in
// the middle stops the encode before its message and leaves nothing; an
// output folder that cannot be written ends with the failure message.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine_client/tests/client_test_support.h"
#include "export_test_media.h"
#include "ui/export/save_main_dlg.h"
#include "ui/toolkit/lang_text.h"
#include "win/dialog_service.h"
#include "win/ui_testing.h"
#include "wizard_script.h"

using namespace client_test;
using namespace export_test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Runs whole exports through the modal wizard, with a queued script standing in for the user. The
// fixture points the home folder into the test's media folder, starts the headless UI on a manual
// clock and installs the application context. Each test builds a project, queues its steps and
// only then calls Start and DoModal, which blocks while the script's turns act on the wizard.
// Lambdas copy what they see into the test's locals, and the checks after DoModal compare these
// with the driver's state, the configuration and the files in the home folder.
class WizardExport : public export_test::ExportMediaSuite {
 protected:
  void SetUp() override {
    // The wizard's templates, skin and texts beside the test's effect data.
    for (const char* entry : {"skin", "rbg", "skin_control", "dialogs.xml", "lang.xml"})
      fs::create_symlink(fs::path(VISTREL_PROGRAM_DIR) / entry, fs::path(m.folder.path()) / entry);
    home_ = fs::path(m.folder.path()) / "home";
    fs::create_directories(home_ / ".config");
    // The default output name is formed in the home folder, so HOME must point here before a
    // wizard opens; the tests then find the files under home_.
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    clock_ = &vs::testing::StartHeadlessUi();
    vs::SetDialogService(&chooser_);
    context_ = std::make_unique<AppContext>(m.config);
    InstallAppContext(context_.get());
  }
  // The context and the dialog service are uninstalled while their objects still exist, so the
  // globals never point at something destroyed.
  void TearDown() override {
    InstallAppContext(nullptr);
    context_.reset();
    vs::SetDialogService(nullptr);
    vs::testing::StopHeadlessUi();
  }
  // Index -> settings with these choices -> next.
  void ToProgress(WizardScript& script, const std::array<int, 6>& choice) {
    script.Wizard([](CSaveMainDlg& w) { w.m_index.PostMessage(WM_COMMAND, CSaveSubIndex::kFileSave); });
    script.Wizard([choice](CSaveMainDlg& w) {
      for (int i = 0; i < 6; ++i) w.m_settings.m_combo[i].SetCurSel(choice[i]);
      // SetCurSel sends no notification, so the format change is posted by hand. It goes ahead of
      // Next, so the page has renamed its default output, such as Output.WMV to Output.MP4, before
      // the path is committed.
      w.m_settings.PostMessage(WM_COMMAND, MAKEWPARAM(CSaveSubFileSaveInfo::kFormat, CBN_SELCHANGE));
      w.PostMessage(WM_COMMAND, CSaveMainDlg::kNext);
    });
  }

  fs::path home_;
  vs::ManualClock* clock_ = nullptr;
  vs::AnsweringDialogService chooser_;
  std::unique_ptr<AppContext> context_;
};

TEST_F(WizardExport, WmvThenMp4WithTheirChoicesWhileTheProgressAndThePreviewMove) {
  struct Case {
    std::array<int, 6> choice;
    const char* name;
    std::string streams;
  };
  // The indices select table entries: in the first row size 1 is 176x132 and frame rate 3 is 25;
  // in the second, frame rate 4 is 29.97, which is read back as 30000/1001.
  const Case cases[] = {
      {{0, 1, 3, 0, 1, 1}, "Output.WMV",
       "codec_name=wmv2\nwidth=176\nheight=132\nr_frame_rate=25/1\ncodec_name=wmav2\nsample_rate=44100\nchannels=2\n"},
      {{1, 0, 4, 1, 0, 0}, "Output.MP4",
       "codec_name=h264\nwidth=160\nheight=120\nr_frame_rate=30000/1001\ncodec_name=aac\nsample_rate=44100\nchannels=2\n"},
  };
  MakeProject(2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSaveMainDlg wizard(nullptr, context_.get());
    // Each waiting turn sleeps 5 ms for the engine's threads and moves the manual clock 100 ms. A
    // step gives up after 3000 such turns, about 15 seconds of sleeping.
    WizardScript script(clock_, 100, 3000, 5);
    ToProgress(script, c.choice);
    std::set<std::string> percents, remaining;
    int moves = 0;
    std::uint64_t pictures = 0;
    script.OnTurn = [&](CSaveMainDlg& w) {
      CSaveSubFileSaveProgress& p = w.m_progress;
      // Turns also come on the index and settings pages, and before the progress page has a
      // window.
      if (w.CurrentPage != &p || !p.m_hWnd) return;
      percents.insert(p.PercentText());
      remaining.insert(p.RemainingText());
      if (p.Follower()) moves = p.Follower()->Moves();
      pictures = p.m_video.Surface()->PresentedCount();
      if (p.Driver() && p.Driver()->GetState() != ExportEncodeDriver::State::Done) {
        EXPECT_FALSE(fs::exists(home_ / c.name)) << "the output name is taken before the file is complete";
      }
    };
    // The page posts the finish choice once the engines have stopped.
    script.UntilClosed();
    script.Start();
    EXPECT_EQ(wizard.DoModal(), IDOK);
    // The closing step may still be pending here, because DoModal can return before another turn
    // runs; Finished accepts that.
    EXPECT_TRUE(script.Finished()) << "step " << script.StepReached();
    EXPECT_EQ(wizard.FinishRequest, FINISH_NONE);
    EXPECT_TRUE(script.BoxTexts().empty());
    ASSERT_EQ(wizard.m_progress.Driver()->GetState(), ExportEncodeDriver::State::Done) << wizard.m_progress.Driver()->Error();
    EXPECT_EQ(wizard.m_progress.PercentText(), "100.0 %");
    EXPECT_EQ(wizard.m_progress.ProgressSlider.GetPos(), 4000);
    EXPECT_GE(percents.size(), 2u) << "the percentage never moved";
    // The page shows this text until the encode starts, so the early turns must have caught it.
    EXPECT_TRUE(percents.count("00.0 %"));
    EXPECT_GE(moves, 1) << "the follower never moved";
    EXPECT_GE(pictures, 1u) << "the follower's window showed nothing";
    EXPECT_EQ(m.config.m_strExportPath, (home_ / c.name).string());
    // Video and audio are probed separately and joined, so the expected text does not depend on
    // the order of the streams in the file.
    EXPECT_EQ(Probe(m.config.m_strExportPath, "stream=codec_name,width,height,r_frame_rate", "-select_streams v") +
                  Probe(m.config.m_strExportPath, "stream=codec_name,sample_rate,channels", "-select_streams a"),
              c.streams);
    // The substr skips the nine characters of "duration=".
    EXPECT_NEAR(std::stod(Probe(m.config.m_strExportPath, "format=duration").substr(9)), 4.0, 0.15);
    for (const std::string& name : Entries(home_)) EXPECT_EQ(name.find("partial"), std::string::npos) << name;
  }
}

TEST_F(WizardExport, CancelStopsTheEncodeBeforeItsMessageAndLeavesNothing) {
  // Long enough that the encode is still running when the cancel arrives.
  MakeProject(120000);
  CSaveMainDlg wizard(nullptr, context_.get());
  WizardScript script(clock_, 100, 3000, 5);
  ToProgress(script, {1, 7, 5, 0, 4, 4});
  Clock::time_point cancelled{}, told{};
  script.WizardWhen(
      [](CSaveMainDlg& w) {
        const ExportEncodeDriver* d = w.m_progress.Driver();
        // A position above zero proves that the cancel interrupts real work and not just the
        // start-up.
        return d && d->GetState() == ExportEncodeDriver::State::Encoding && d->Position() > 0;
      },
      [&](CSaveMainDlg& w) {
        cancelled = Clock::now();
        w.PostMessage(WM_COMMAND, CSaveMainDlg::kCancel);
      });
  // The box is up only once the encode has stopped and its file is gone.
  script.Box(IDOK, [&] {
    told = Clock::now();
    ASSERT_NE(wizard.m_progress.Driver(), nullptr);
    // Checked while the box is still up; after DoModal the same state would not show that the stop
    // came before the message.
    EXPECT_EQ(wizard.m_progress.Driver()->GetState(), ExportEncodeDriver::State::Cancelled);
    // The one entry allowed is the .config folder made in SetUp.
    EXPECT_EQ(Entries(home_).size(), 1u) << "the partial file is still there";
  });
  script.Start();
  const INT_PTR result = wizard.DoModal();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(script.Finished()) << "step " << script.StepReached();
  ASSERT_EQ(script.BoxTexts().size(), 1u);
  EXPECT_EQ(script.BoxTexts()[0], ReplaceLineMarks(GetPopMessageText(*context_, 6), "\n\n"));
  ASSERT_NE(wizard.m_progress.Driver(), nullptr);
  EXPECT_EQ(wizard.m_progress.Driver()->GetState(), ExportEncodeDriver::State::Cancelled);
  EXPECT_FALSE(wizard.m_progress.Follower()->Running());
  std::printf("cancel to its message: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(told - cancelled).count()));
  EXPECT_TRUE(Entries(home_).count(".config"));
  EXPECT_EQ(Entries(home_).size(), 1u) << "something was left in the output folder";
}

TEST_F(WizardExport, AnOutputFolderThatCannotBeWrittenEndsWithTheFailureMessage) {
  MakeProject(2000);
  const fs::path missing = home_ / "no such folder" / "clip";
  // The answer must be queued before OnFileFind asks for it. The parent folder is never created,
  // so the path can be chosen but not opened for writing.
  chooser_.file_answers.push_back({true, {missing.string()}, 1});
  CSaveMainDlg wizard(nullptr, context_.get());
  WizardScript script(clock_, 100, 3000, 5);
  script.Wizard([](CSaveMainDlg& w) { w.m_index.PostMessage(WM_COMMAND, CSaveSubIndex::kFileSave); });
  script.Wizard([](CSaveMainDlg& w) {
    // Called directly, so the picked path is in place before Next is handled.
    w.m_settings.OnFileFind();
    w.PostMessage(WM_COMMAND, CSaveMainDlg::kNext);
  });
  script.Box(IDOK);
  script.Start();
  EXPECT_EQ(wizard.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << "step " << script.StepReached();
  ASSERT_EQ(script.BoxTexts().size(), 1u);
  const std::string& text = script.BoxTexts()[0];
  // Finding the text at position 0 makes this a prefix test; the folder's name may follow anywhere
  // after it.
  EXPECT_EQ(text.rfind(context_->LangText("main_msg", "export_failed"), 0), 0u) << text;
  EXPECT_NE(text.find(missing.parent_path().string()), std::string::npos) << text;
  // The failed export must not have created the folder either.
  EXPECT_FALSE(fs::exists(missing.parent_path()));
}

}  // namespace
