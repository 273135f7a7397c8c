// The save wizard on the headless back-end, without encoding: its frame and
// pages as the skin lays them out, the way between the pages (index ->
// settings -> progress, back without committing), what the index page's
// buttons do with and without a main clip, the settings page's choices as
// the configuration and then the engine receive them, its default output
// name and file dialog, and what the host does with each finish choice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "engine_client/tests/recording_timeline_editor.h"
#include "engine_client/timeline_editor.h"
#include "ui/export/export_options.h"
#include "ui/export/save_main_dlg.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"
#include "wizard_script.h"

namespace fs = std::filesystem;
using vs::testing::PumpUntilIdle;

namespace {

class SaveWizardTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    home_ = fs::temp_directory_path() / ("vistrel_wizard_" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / ".config");
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    vs::SetDialogService(&chooser_);
    config_ = std::make_unique<CAppConfig>("Vistrel");
    config_->SetDefaults();
    context_ = std::make_unique<AppContext>(*config_);
    InstallAppContext(context_.get());
    clips_ = std::make_unique<CClipGeneralManager>();
  }
  void TearDown() override {
    clips_.reset();
    context_.reset();
    config_.reset();
    InstallAppContext(nullptr);
    vs::SetDialogService(nullptr);
    HeadlessUiTest::TearDown();
    fs::remove_all(home_);
  }
  void AddMainClip() {
    CClipPhoto photo;
    photo.m_strPath = (home_ / "photo.png").string();
    photo.m_tmStart = 0;
    photo.m_tmIn = 0;
    photo.m_tmOut = 3000;
    ASSERT_NE(clips_->PasteClip(CLIP_TRACK_MAIN, &photo, 0), nullptr);
  }
  // Runs the wizard with the script's steps; its result.
  INT_PTR Run(WizardScript& script, CSaveMainDlg& wizard) {
    script.Start();
    const INT_PTR result = wizard.DoModal();
    EXPECT_TRUE(script.Finished()) << "step " << script.StepReached() << " never found its window";
    return result;
  }
  std::string Lang(const char* section, const char* key) { return context_->LangText(section, key); }
  std::string PopText(PopMessageIndex index) { return ReplaceLineMarks(GetPopMessageText(*context_, index), "\n\n"); }

  fs::path home_;
  vs::AnsweringDialogService chooser_;
  std::unique_ptr<CAppConfig> config_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<CClipGeneralManager> clips_;
};

bool Enabled(CWnd& w) { return w.IsWindowEnabled() != FALSE; }
bool Visible(CWnd* w) { return w && w->m_hWnd && w->IsWindowVisible() != FALSE; }

TEST_F(SaveWizardTest, FrameAndPagesFollowTheSkin) {
  CSaveMainDlg wizard(nullptr, context_.get());
  WizardScript script;
  AddMainClip();
  script.Wizard([&](CSaveMainDlg& w) {
    RECT r;
    w.GetWindowRect(&r);
    EXPECT_EQ(RectWidth(r), CSaveMainDlg::kWidth);
    EXPECT_EQ(RectHeight(r), CSaveMainDlg::kHeight);
    EXPECT_EQ(w.CurrentPage, &w.m_index);
    RECT page;
    w.m_index.GetWindowRect(&page);
    EXPECT_EQ(page.left - r.left, CSaveMainDlg::PageRect.left);
    EXPECT_EQ(page.top - r.top, CSaveMainDlg::PageRect.top);
    EXPECT_EQ(RectWidth(page), RectWidth(CSaveMainDlg::PageRect));
    EXPECT_FALSE(Enabled(w.m_pre));
    EXPECT_FALSE(Enabled(w.m_next));
    for (CSkinButton* b : {static_cast<CSkinButton*>(&w.m_index.m_fileSave), static_cast<CSkinButton*>(&w.m_index.m_fileUpload),
                           static_cast<CSkinButton*>(&w.m_index.m_projectSave), static_cast<CSkinButton*>(&w.m_pre),
                           static_cast<CSkinButton*>(&w.m_next), static_cast<CSkinButton*>(&w.m_cancel)})
      EXPECT_GT(b->ImageWidth(), 0) << "no skin image for " << b->GetDlgCtrlID();
    // The clip-save button does nothing, so the layout keeps it hidden.
    EXPECT_FALSE(Visible(&w.m_index.m_clipSave));
    vs::Bitmap screen = vs::testing::Screenshot();
    EXPECT_EQ(CountColour(screen, 0xFF00FF), 0);
    // The page's buffer is filled with its light grey.
    vs::Bitmap pixels = vs::testing::WindowPixels(&w.m_index);
    EXPECT_EQ(pixels.GetPixel(5, 370), RGB(221, 221, 221));
    w.PostMessage(WM_SAVE_INDEX_FILE_SAVE);
  });
  script.Wizard([&](CSaveMainDlg& w) {
    ASSERT_EQ(w.CurrentPage, &w.m_settings);
    for (auto& combo : w.m_settings.m_combo) EXPECT_TRUE(Visible(&combo));
    EXPECT_GT(w.m_settings.m_fileFind.ImageWidth(), 0);
    EXPECT_TRUE(Visible(&w.m_settings.m_fileName));
    w.PostMessage(WM_COMMAND, CSaveMainDlg::kNext);
  });
  script.Wizard([&](CSaveMainDlg& w) {
    ASSERT_EQ(w.CurrentPage, &w.m_progress);
    CSaveSubFileSaveProgress& p = w.m_progress;
    RECT video, page;
    p.m_video.GetWindowRect(&video);
    p.GetWindowRect(&page);
    EXPECT_EQ(video.left - page.left, 34);
    EXPECT_EQ(video.top - page.top, 8);
    EXPECT_EQ(RectWidth(video), 320);
    EXPECT_EQ(RectHeight(video), 240);
    EXPECT_EQ(p.ProgressSlider.GetDlgCtrlID(), 554);
    EXPECT_EQ(p.ProgressSlider.GetRangeMax(), 100);
    // The bar's label stands whole before the bar, not under it.
    RECT label, bar;
    p.m_label[0].GetWindowRect(&label);
    p.ProgressSlider.GetWindowRect(&bar);
    EXPECT_LT(label.right, bar.left);
    vs::DC measure;
    measure.SelectFont(p.m_label[0].GetFont());
    EXPECT_LE(measure.GetTextExtent(p.m_label[0].GetWindowText()).cx, RectWidth(label));
    // The skin selects the first finish choice.
    EXPECT_EQ(p.FinishChoice(), FINISH_CLOSE_WIZARD);
    for (auto& b : p.m_choice) EXPECT_GT(b.ImageWidth(), 0);
    EXPECT_FALSE(Enabled(w.m_pre));
    EXPECT_FALSE(Enabled(w.m_next));
    // Nothing starts before half a second has gone by.
    EXPECT_EQ(p.TimerId(), CSaveSubFileSaveProgress::kWaitToStart);
    EXPECT_EQ(p.Driver(), nullptr);
    EXPECT_EQ(p.PercentText(), "00.0 %");
    EXPECT_EQ(p.RemainingText(), "");
    w.EndDialog(IDCANCEL);
  });
  // Every entry of the four layouts finds its control.
  ::testing::internal::CaptureStderr();
  Run(script, wizard);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("skin-control file"), std::string::npos) << log;
}

// Without a main clip the three index choices show message 8 and the index
// page stays; with one, the upload choice shows the site list in the wizard
// (its pre button goes back to the index page), the project save closes the
// wizard for the main window, and clip save does nothing at all.
TEST_F(SaveWizardTest, IndexChoices) {
  struct Case {
    bool clip;
    UINT message;
    const char* box;  // "" none, else the pop message or main_msg key
    bool closes;
    int projectSave;
    bool siteList;  // the upload pages' site list is shown
  };
  const Case cases[] = {
      {false, WM_SAVE_INDEX_FILE_SAVE, "8", false, 0, false},    {false, WM_SAVE_INDEX_FILE_UPLOAD, "8", false, 0, false},
      {false, WM_SAVE_INDEX_PROJECT_SAVE, "8", false, 0, false}, {false, WM_SAVE_INDEX_CLIP_SAVE, "", false, 0, false},
      {true, WM_SAVE_INDEX_FILE_UPLOAD, "", false, 0, true},     {true, WM_SAVE_INDEX_PROJECT_SAVE, "", true, 1, false},
      {true, WM_SAVE_INDEX_CLIP_SAVE, "", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message - WM_USER) + (c.clip ? " with a clip" : " without clips"));
    clips_ = std::make_unique<CClipGeneralManager>();
    if (c.clip) AddMainClip();
    CSaveMainDlg wizard(nullptr, context_.get());
    WizardScript script;
    // The index page's own button, as a click sends it.
    const UINT button = c.message - WM_SAVE_INDEX_FILE_SAVE + CSaveSubIndex::kFileSave;
    script.Wizard([&](CSaveMainDlg& w) { w.m_index.PostMessage(WM_COMMAND, button); });
    if (*c.box) script.Box(IDOK);
    if (c.siteList) {
      script.Wizard([&](CSaveMainDlg& w) {
        EXPECT_EQ(w.CurrentPage, &w.m_siteList);
        EXPECT_EQ(w.PageMap.size(), 13u);
        EXPECT_EQ(w.PageMap.at(CSaveMainDlg::kSiteListPage), &w.m_siteList);
        EXPECT_EQ(w.PageMap.at(CSaveMainDlg::kYoutubeLoginPage + 2), &w.m_youtubeProgress);
        EXPECT_TRUE(Enabled(w.m_pre));
        EXPECT_FALSE(Enabled(w.m_next));
        w.PostMessage(WM_COMMAND, CSaveMainDlg::kPre);
      });
    }
    if (!c.closes)
      script.Wizard([&](CSaveMainDlg& w) {
        EXPECT_EQ(w.CurrentPage, &w.m_index);
        w.EndDialog(-2);
      });
    const INT_PTR result = Run(script, wizard);
    EXPECT_EQ(result, c.closes ? IDOK : -2);
    EXPECT_EQ(wizard.ProjectSaveRequested, c.projectSave);
    if (*c.box) {
      ASSERT_EQ(script.BoxTexts().size(), 1u);
      EXPECT_EQ(script.BoxTexts()[0], std::string(c.box) == "8" ? PopText(8) : Lang("main_msg", c.box));
      EXPECT_FALSE(script.BoxTexts()[0].empty());
    } else {
      EXPECT_TRUE(script.BoxTexts().empty());
    }
  }
}

// Back from the settings page commits nothing and the page keeps what it
// showed; next commits every combo and the path. The choices then reach the
// engine as the option tables say (the rows take every entry of every table).
TEST_F(SaveWizardTest, ChoicesOfTheSettingsPageReachTheEngine) {
  struct Row {
    std::array<int, 6> choice;
    const char* init;   // InitEncoding as the engine receives it (path left out)
    const char* codec;
    int keySeconds, videoKbps, audioKbps;
  };
  const Row rows[] = {
      {{0, 0, 0, 0, 0, 0}, "20, 160, 120, 44100, 2, 16, 30)", "WMV2", 3, 300, 56},
      {{1, 1, 1, 1, 1, 1}, "23.976, 176, 132, 44100, 2, 16, 30)", "H264", 5, 450, 64},
      {{0, 2, 2, 2, 2, 2}, "24, 240, 180, 44100, 2, 16, 30)", "WMV2", 8, 700, 72},
      {{1, 3, 3, 3, 3, 3}, "25, 320, 240, 44100, 2, 16, 30)", "H264", 10, 1000, 96},
      {{0, 4, 4, 4, 4, 4}, "29.97, 400, 300, 44100, 2, 16, 30)", "WMV2", 15, 2000, 128},
      {{1, 5, 5, 5, 4, 4}, "30, 448, 336, 44100, 2, 16, 30)", "H264", 20, 2000, 128},
      {{0, 6, 4, 3, 2, 1}, "29.97, 576, 432, 44100, 2, 16, 30)", "WMV2", 10, 700, 64},
      {{1, 7, 5, 2, 0, 0}, "30, 640, 480, 44100, 2, 16, 30)", "H264", 8, 300, 56},
  };
  AddMainClip();
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + std::to_string(&row - rows));
    const std::array<int, 6> before = {config_->m_nExportCodec, config_->m_nExportSize, config_->m_nExportFrameRate,
                                       config_->m_nExportKeyInterval, config_->m_nExportVideoRate,
                                       config_->m_nExportAudioRate};
    CSaveMainDlg wizard(nullptr, context_.get());
    WizardScript script;
    script.Wizard([&](CSaveMainDlg& w) { w.m_index.PostMessage(WM_COMMAND, CSaveSubIndex::kFileSave); });
    script.Wizard([&](CSaveMainDlg& w) {
      ASSERT_EQ(w.CurrentPage, &w.m_settings);
      // The page opens on the choices of the last export of this run.
      for (int i = 0; i < 6; ++i) EXPECT_EQ(w.m_settings.m_combo[i].GetCurSel(), before[i]) << i;
      for (int i = 0; i < 6; ++i) w.m_settings.m_combo[i].SetCurSel(row.choice[i]);
      w.m_settings.PostMessage(WM_COMMAND, MAKEWPARAM(CSaveSubFileSaveInfo::kFormat, CBN_SELCHANGE));
      w.PostMessage(WM_COMMAND, CSaveMainDlg::kPre);
    });
    script.Wizard([&](CSaveMainDlg& w) {
      EXPECT_EQ(w.CurrentPage, &w.m_index);
      EXPECT_FALSE(Enabled(w.m_pre));
      EXPECT_FALSE(Enabled(w.m_next));
      EXPECT_EQ(config_->m_nExportCodec, before[0]) << "back committed the format";
      EXPECT_EQ(config_->m_nExportAudioRate, before[5]) << "back committed the audio rate";
      w.m_index.PostMessage(WM_COMMAND, CSaveSubIndex::kFileSave);
    });
    script.Wizard([&](CSaveMainDlg& w) {
      EXPECT_EQ(w.m_settings.m_combo[5].GetCurSel(), row.choice[5]) << "the page forgot what it showed";
      EXPECT_TRUE(Enabled(w.m_pre));
      EXPECT_TRUE(Enabled(w.m_next));
      w.PostMessage(WM_COMMAND, CSaveMainDlg::kNext);
    });
    script.Wizard([&](CSaveMainDlg& w) {
      EXPECT_EQ(w.CurrentPage, &w.m_progress);
      w.EndDialog(IDCANCEL);
    });
    Run(script, wizard);
    const std::string ext(GetExportFormatNames()[row.choice[0]]);
    EXPECT_EQ(config_->m_strExportPath, (home_ / ("Output." + ext)).string());
    auto recorder = RecordingTimelineEditor::Make();
    CTimelineEditor editor{ComPtr<ITimelineEditor>(recorder.Get())};
    ASSERT_TRUE(SetUpExportEncoder(*config_, editor));
    ASSERT_TRUE(editor.SetupOutput());
    EXPECT_EQ(recorder->CallsTo("SetVideoEncoder"), std::vector<std::string>{"SetVideoEncoder(\"" + std::string(row.codec) + "\")"});
    EXPECT_EQ(recorder->CallsTo("InitEncoding"),
              std::vector<std::string>{"InitEncoding(\"" + config_->m_strExportPath + "\", " + row.init});
    EXPECT_EQ(recorder->CallsTo("put_SecondsPerKeyframe"),
              std::vector<std::string>{"put_SecondsPerKeyframe(" + std::to_string(row.keySeconds) + ")"});
    EXPECT_EQ(recorder->CallsTo("put_VideoKBitrate"), std::vector<std::string>{"put_VideoKBitrate(" + std::to_string(row.videoKbps) + ")"});
    EXPECT_EQ(recorder->CallsTo("put_AudioKBitrate"), std::vector<std::string>{"put_AudioKBitrate(" + std::to_string(row.audioKbps) + ")"});
  }
}

// The default name is the first free Output name of the desktop (here the
// home folder) in the format's extension; a new format gives a new default
// and drops a picked file; the file dialog's answer is taken with the
// format's extension added when the user typed none; a cancelled dialog
// keeps the path.
TEST_F(SaveWizardTest, OutputFileOfTheSettingsPage) {
  AddMainClip();
  std::ofstream(home_ / "Output.WMV") << "x";
  std::ofstream(home_ / "Output1.WMV") << "x";
  CSaveMainDlg wizard(nullptr, context_.get());
  WizardScript script;
  script.Wizard([&](CSaveMainDlg& w) { w.PostMessage(WM_SAVE_INDEX_FILE_SAVE); });
  script.Wizard([&](CSaveMainDlg& w) {
    CSaveSubFileSaveInfo& s = w.m_settings;
    EXPECT_EQ(s.SavePath, (home_ / "Output2.WMV").string());
    EXPECT_EQ(s.m_fileName.GetWindowText(), "Output2.WMV");
    chooser_.file_answers.push_back({true, {(home_ / "clips" / "holiday").string()}, 1});
    s.OnFileFind();
    ASSERT_FALSE(chooser_.file_requests.empty());
    const vs::FileDialogRequest& asked = chooser_.file_requests.back();
    EXPECT_TRUE(asked.save);
    EXPECT_TRUE(asked.overwrite_prompt);
    EXPECT_EQ(asked.file_name, "Output.WMV");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].description, "WMV File(*.WMV)");
    EXPECT_EQ(s.SavePath, (home_ / "clips" / "holiday.WMV").string());
    EXPECT_EQ(s.m_fileName.GetWindowText(), "holiday.WMV");
    chooser_.file_answers.push_back({false, {}, 1});
    s.OnFileFind();
    EXPECT_EQ(s.SavePath, (home_ / "clips" / "holiday.WMV").string());
    s.m_combo[0].SetCurSel(1);
    s.PostMessage(WM_COMMAND, MAKEWPARAM(CSaveSubFileSaveInfo::kFormat, CBN_SELCHANGE));
  });
  script.Wizard([&](CSaveMainDlg& w) {
    EXPECT_EQ(w.m_settings.SavePath, (home_ / "Output.MP4").string());
    EXPECT_EQ(w.m_settings.m_fileName.GetWindowText(), "Output.MP4");
    w.EndDialog(IDCANCEL);
  });
  Run(script, wizard);
  EXPECT_TRUE(config_->m_strExportPath.empty()) << "cancel committed the path";
}

// What the host does with the finish choice a progress page posts: the
// wizard closes with IDOK and hands closing the program or switching off to
// the main window; no choice closes it as the first choice does.
TEST_F(SaveWizardTest, FinishChoices) {
  struct Case {
    int choice;
    int request;
  };
  for (const Case& c : {Case{FINISH_CLOSE_WIZARD, FINISH_NONE}, Case{FINISH_CLOSE_PROGRAM, FINISH_CLOSE_PROGRAM},
                        Case{FINISH_POWER_OFF, FINISH_POWER_OFF}, Case{FINISH_NONE, FINISH_NONE}}) {
    SCOPED_TRACE(c.choice);
    CSaveMainDlg wizard(nullptr, context_.get());
    WizardScript script;
    script.Wizard([&](CSaveMainDlg& w) {
      w.PostMessage(WM_SAVE_JOB_FINISHED, static_cast<WPARAM>(c.choice), reinterpret_cast<LPARAM>(&w.m_progress));
    });
    EXPECT_EQ(Run(script, wizard), IDOK);
    EXPECT_EQ(wizard.FinishRequest, c.request);
    EXPECT_TRUE(script.BoxTexts().empty());
  }
}

// Cancel on a page that encodes nothing closes the wizard without a message.
TEST_F(SaveWizardTest, CancelOutsideAnExportClosesQuietly) {
  AddMainClip();
  for (UINT id : {UINT{CSaveMainDlg::kCancel}, UINT{CSaveMainDlg::kClose}}) {
    CSaveMainDlg wizard(nullptr, context_.get());
    WizardScript script;
    script.Wizard([&](CSaveMainDlg& w) { w.PostMessage(WM_SAVE_INDEX_FILE_SAVE); });
    script.Wizard([&](CSaveMainDlg& w) { w.PostMessage(WM_COMMAND, id); });
    EXPECT_EQ(Run(script, wizard), IDCANCEL);
    EXPECT_TRUE(script.BoxTexts().empty());
  }
}

}  // namespace
