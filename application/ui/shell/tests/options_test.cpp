// The options dialog on the headless back-end, over a configuration in a
// private copy of the program folder: what the pages show, what a save
// writes back (and the change flags it sets), that typed values out of range
// never get in, that close and cancel change nothing, the logo page with and
// without logo editing, the main window's reaction to a save, and that the
// lengths reach option.ini whole even when the writer is killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/paths.h"
#include "base/profile.h"
#include "config/app_config.h"
#include "ui/shell/main_panels.h"
#include "ui/shell/option_main_dlg.h"
#include "ui/shell/option_sub_function.h"
#include "ui/shell/option_sub_logo.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/controls/tests/position_editor_fixture.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

using position_editor_test::PressAndTrack;
using vs::testing::ClickWindow;
using vs::testing::MouseUp;
using vs::testing::MoveToWindow;
using vs::testing::PumpUntilIdle;
namespace fs = std::filesystem;

namespace {

using Row = COptionSubFunction::Row;

// Fixture that gives each test its own program folder, configuration and application context.
// Tests change config_ directly, run the real dialog through RunOptions with a script of user
// actions, then compare config_ with what the script should have saved. File dialogs are answered
// from the queue in chooser_, so a test fills that queue before the script clicks the button that
// asks.
class OptionsTest : public HeadlessUiTest {
 protected:
  // The folders are redirected before MakeConfig runs, because MakeConfig builds a configuration
  // and loads its options at once. The process id in the folder name keeps test processes running
  // side by side apart, and remove_all clears what an earlier run with the same id left behind.
  void SetUp() override {
    HeadlessUiTest::SetUp();
    folder_ = fs::temp_directory_path() / ("vistrel_options_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sample");
    for (const char* entry : {"lang.xml", "skin", "rbg", "skin_control", "dialogs.xml"})
      fs::copy(fs::path(VISTREL_PROGRAM_DIR) / entry, folder_ / entry, fs::copy_options::recursive);
    // Lengths are stored in milliseconds, while the dialog shows seconds: t_clip_photo=5000
    // appears as 5. The key t_clipe_title is really spelled this way, and later tests read it back
    // under that spelling.
    std::ofstream(folder_ / "option.ini") << "[baseinfo]\nversion=1.4.9.0\nurl=\nremote=\n[function]\n"
                                             "t_clip_photo=5000\nt_clip_text=4000\nt_clip_image=4000\n"
                                             "t_clip_trans=1000\nt_clipe_title=5000\n";
    // Three letters of text, not an image. Tests that only follow paths need no more than an
    // existing file, and one test relies on the default logo being unreadable.
    std::ofstream(folder_ / "sample" / "baselogo.png") << "png";
    vs::SetProgramFolder(folder_.string() + "/");
    // The user's configuration folder is the test's own.
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    vs::SetDialogService(&chooser_);
    MakeConfig();
  }
  // The configuration writes the user's option.ini when it is destroyed, and that file lies inside
  // folder_, so the folder is removed last. Removing it earlier would let the write leave files
  // behind.
  void TearDown() override {
    context_.reset();
    config_.reset();
    InstallAppContext(nullptr);
    vs::SetDialogService(nullptr);
    HeadlessUiTest::TearDown();
    fs::remove_all(folder_);
  }
  // Replaces the configuration as a program restart would. The context is built on *config_, so it
  // goes first. The old configuration must be gone before the new one is made, because its
  // destructor writes the file that LoadFunctionOptions may read next.
  void MakeConfig() {
    context_.reset();
    config_.reset();
    config_ = std::make_unique<CAppConfig>("Vistrel");
    config_->SetDefaults();
    config_->LoadFunctionOptions();
    context_ = std::make_unique<AppContext>(*config_);
    InstallAppContext(context_.get());
  }
  // Runs the dialog; `act` runs once it is up, with its pages.
  INT_PTR RunOptions(const std::function<void(COptionMainDlg&)>& act) {
    // DoModal blocks until the dialog ends, so the script has to be posted before it and runs
    // inside the modal loop. The result is the dialog's own code, IDOK or IDCANCEL, or -2 when the
    // script left the dialog open.
    COptionMainDlg dialog(nullptr, context_.get());
    Wait(dialog, act, 200);
    return dialog.DoModal();
  }
  // Reposts itself until the dialog is visible, at most `tries` times, so that the message loop
  // can go on creating the window between attempts. `act` is captured by copy because this call
  // returns before the task runs; the dialog can be held by reference because it lives in
  // RunOptions until DoModal returns.
  void Wait(COptionMainDlg& dialog, const std::function<void(COptionMainDlg&)>& act, int tries) {
    vs::PostThreadTask([this, &dialog, act, tries] {
      if (dialog.m_hWnd && dialog.IsWindowVisible()) {
        PumpUntilIdle();
        act(dialog);
        // The check keeps a result that the script has already requested, such as the IDOK of a
        // click on Save, from being replaced by -2.
        if (!dialog.EndRequested()) dialog.EndDialog(-2);  // the test forgot to end it
      } else if (tries > 0) {
        Wait(dialog, act, tries - 1);
      }
    });
  }
  // Clicks the middle of the control and then drains the queue, so everything the click set off is
  // finished before the caller's next expectation.
  void Click(CWnd& button) {
    RECT r;
    button.GetClientRect(&r);
    ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
    PumpUntilIdle();
  }
  // Clicks a row's spin button: its upper half steps up, the lower down.
  void Spin(COptionSubFunction& page, Row row, int clicks) {
    CWnd& spin = page.m_spin[row];
    RECT r;
    spin.GetClientRect(&r);
    for (int i = 0; i < std::abs(clicks); ++i) {
      // A quarter and three quarters of the height are the middles of the two halves: on a button
      // 20 high, y is 5 for a step up and 15 for a step down. The sign of `clicks` picks the half
      // and its size gives the number of presses.
      ClickWindow(&spin, RectWidth(r) / 2, clicks > 0 ? RectHeight(r) / 4 : RectHeight(r) * 3 / 4);
      PumpUntilIdle();
    }
  }
  // Types into an edit as a user: click into it, select all, type.
  void Type(CEdit& edit, const std::string& text) {
    // The focus is set directly, without a mouse click. With everything selected, the first
    // character replaces the old text, so the edit passes through each beginning of the new one:
    // "12.5" arrives as "1", "12", "12." and "12.5". That matters for fields that check their
    // range while typing.
    edit.SetFocus();
    edit.SetSel(0, -1);
    vs::testing::TypeText(text);
    PumpUntilIdle();
  }

  // A picture file of one colour in the program folder; its path.
  std::string Picture(const std::string& name, int w, int h, COLORREF colour) {
    // A failed save is reported here but does not stop the test, and the path is returned either
    // way.
    const std::string path = (folder_ / name).string();
    EXPECT_TRUE(skin_files::Solid(w, h, colour).SavePng(path));
    return path;
  }
  // Takes a new picture of the control on each call, so the colour shows the state after the
  // latest message or click.
  static COLORREF PickerPixel(CZRImgPosiCtrl& picker, int x, int y) {
    return vs::testing::WindowPixels(&picker).GetPixel(x, y);
  }
  static constexpr COLORREF kLogoColour = RGB(230, 120, 20);

  fs::path folder_;
  vs::AnsweringDialogService chooser_;
  std::unique_ptr<CAppConfig> config_;
  // Declared after config_, so it is also destroyed before the configuration it was built on.
  std::unique_ptr<AppContext> context_;
};

// Uses lengths that differ from those in option.ini, so the pages must have read the live
// configuration. Lengths and the move unit are divided by 1000 for display (7250 shows as 7.25,
// 10000 as 10), while the zoom is shown as it is stored.
TEST_F(OptionsTest, PagesSitOnTheTabBarAndShowTheConfiguration) {
  config_->m_nDefaultDuration[CLIP_TYPE_PHOTO] = 7250;
  config_->m_nDefaultDuration[CLIP_TYPE_TRANS] = 1500;
  config_->m_nZoom = 15;
  config_->m_nMoveUnit = 10000;
  const INT_PTR result = RunOptions([&](COptionMainDlg& d) {
    RECT r;
    d.GetWindowRect(&r);
    EXPECT_EQ(RectWidth(r), 440);
    EXPECT_EQ(RectHeight(r), 450);
    // A failing ASSERT leaves only this lambda. Wait then ends the dialog with -2, so the test
    // goes on to fail at the result check instead of hanging in the modal loop.
    ASSERT_EQ(d.Tabs().TabCount(), 2);
    ASSERT_NE(d.FunctionPage(), nullptr);
    ASSERT_NE(d.LogoPage(), nullptr);
    EXPECT_TRUE(d.FunctionPage()->IsWindowVisible());
    EXPECT_FALSE(d.LogoPage()->IsWindowVisible());
    COptionSubFunction& f = *d.FunctionPage();
    struct Shown {
      Row row;
      float value, min, max, step;
    };
    // A transition is limited to 20 seconds where the photo and text lengths reach 3600. The text
    // row is not set by this test; its 4.0 matches the 4000 in the fixture's option.ini.
    for (const Shown& s : {Shown{Row::kPhoto, 7.25f, 0.5f, 3600.0f, 0.25f}, Shown{Row::kTrans, 1.5f, 0.5f, 20.0f, 0.25f},
                           Shown{Row::kText, 4.0f, 0.5f, 3600.0f, 0.25f}, Shown{Row::kGraduation, 15.0f, 5.0f, 20.0f, 5.0f},
                           Shown{Row::kMoveUnit, 10.0f, 5.0f, 20.0f, 5.0f}}) {
      EXPECT_FLOAT_EQ(f.m_edit[s.row].GetValue(), s.value) << s.row;
      EXPECT_FLOAT_EQ(f.m_edit[s.row].m_min, s.min) << s.row;
      EXPECT_FLOAT_EQ(f.m_edit[s.row].m_max, s.max) << s.row;
      EXPECT_FLOAT_EQ(f.m_edit[s.row].m_step, s.step) << s.row;
    }
    // The second tab shows the logo page alone.
    Click(*d.Tabs().TabButton(1));
    EXPECT_FALSE(d.FunctionPage()->IsWindowVisible());
    EXPECT_TRUE(d.LogoPage()->IsWindowVisible());
    Click(d.m_cancel);
  });
  EXPECT_EQ(result, IDCANCEL);
}

// Each case makes one change in a fresh dialog, saves it and checks the stored value together with
// the exact flags. Only the graduation cases expect a flag; changed lengths and a changed move
// unit leave the flags at 0.
TEST_F(OptionsTest, SaveWritesTheValuesAndFlagsOnlyWhatChanged) {
  // Lengths are typed; the graduation and the move unit, whose typed first
  // digit would already leave their range, are stepped with their spins.
  struct Case {
    const char* what;
    std::function<void(COptionSubFunction&)> act;
    // Checked after the dialog has closed, against the configuration rather than the controls.
    std::function<bool(const CAppConfig&)> saved;
    std::int32_t flags;
  };
  // The expected numbers follow from the defaults and the step sizes: a transition of 1.0 plus
  // three steps of 0.25 is 1.75, saved as 1750; a move unit of 10 plus one step of 5 is saved as
  // 15000; a graduation of 5 goes to 10. The value 3.1 has no exact binary form, so expecting 3100
  // also checks that the conversion to milliseconds does not cut off to 3099.
  const Case cases[] = {
      {"photo 12.5", [&](COptionSubFunction& f) { Type(f.m_edit[Row::kPhoto], "12.5"); },
       [](const CAppConfig& c) { return c.m_nDefaultDuration[CLIP_TYPE_PHOTO] == 12500; }, 0},
      {"text 3.1", [&](COptionSubFunction& f) { Type(f.m_edit[Row::kText], "3.1"); },
       [](const CAppConfig& c) { return c.m_nDefaultDuration[CLIP_TYPE_TEXT] == 3100; }, 0},
      {"image 8", [&](COptionSubFunction& f) { Type(f.m_edit[Row::kImage], "8"); },
       [](const CAppConfig& c) { return c.m_nDefaultDuration[CLIP_TYPE_IMAGE] == 8000; }, 0},
      {"transition up 3", [&](COptionSubFunction& f) { Spin(f, Row::kTrans, 3); },
       [](const CAppConfig& c) { return c.m_nDefaultDuration[CLIP_TYPE_TRANS] == 1750; }, 0},
      {"title 6", [&](COptionSubFunction& f) { Type(f.m_edit[Row::kTitle], "6"); },
       [](const CAppConfig& c) { return c.m_nDefaultDuration[CLIP_TYPE_TITLE] == 6000; }, 0},
      {"move unit up 1", [&](COptionSubFunction& f) { Spin(f, Row::kMoveUnit, 1); },
       [](const CAppConfig& c) { return c.m_nMoveUnit == 15000; }, 0},
      {"graduation up 1", [&](COptionSubFunction& f) { Spin(f, Row::kGraduation, 1); },
       [](const CAppConfig& c) { return c.m_nZoom == 10; }, OPTION_CHANGED_GRADUATION},
      // 15, then corrected by hand to 17: off the zoom's steps, it snaps down.
      {"graduation 17", [&](COptionSubFunction& f) {
         // Two steps of 5 take the default 5 to 15, which gives a two-digit text to edit.
         Spin(f, Row::kGraduation, 2);
         CZRSpinEdit& edit = f.m_edit[Row::kGraduation];
         edit.SetFocus();
         // An empty selection after the second character puts the caret behind "15". Backspace
         // then leaves "1", and typing 7 makes "17", which lies within 5 to 20 but not on a step
         // of 5.
         edit.SetSel(2, 2);
         vs::testing::PressKey(VK_BACK);
         vs::testing::TypeText("7");
         PumpUntilIdle();
         EXPECT_EQ(edit.Text(), "17");
       },
       [](const CAppConfig& c) { return c.m_nZoom == 15; }, OPTION_CHANGED_GRADUATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting again from the defaults keeps one case's saved value from becoming the next one's
    // starting point.
    config_->SetDefaults();
    // Fixes the starting point of the transition case, whose expected 1750 is counted up from
    // 1000.
    config_->m_nDefaultDuration[CLIP_TYPE_TRANS] = 1000;
    config_->m_nOptionChanged = 0;
    const INT_PTR result = RunOptions([&](COptionMainDlg& d) {
      c.act(*d.FunctionPage());
      Click(d.m_save);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(c.saved(*config_));
    EXPECT_EQ(config_->m_nOptionChanged, c.flags);
  }
  // Reopened, the dialog shows what was saved.
  RunOptions([&](COptionMainDlg& d) {
    // This is the value left by the last case, where 17 snapped to 15, so the check depends on the
    // order of the table.
    EXPECT_FLOAT_EQ(d.FunctionPage()->m_edit[Row::kGraduation].GetValue(), 15.0f);
    d.EndDialog(IDCANCEL);
  });
}

TEST_F(OptionsTest, OutOfRangeInputIsRefusedAndCancelChangesNothing) {
  config_->SetDefaults();
  const std::int32_t trans = config_->m_nDefaultDuration[CLIP_TYPE_TRANS];
  // The inputs fail at different points. For a transition, "2" is allowed but "25" exceeds 20; for
  // the graduation, "3" is already below the minimum of 5; for the move unit, "9" fits but "99"
  // does not; "abc" is no number at all.
  for (const auto& [row, typed] : std::vector<std::pair<Row, std::string>>{
           {Row::kTrans, "25"}, {Row::kGraduation, "30"}, {Row::kMoveUnit, "99"}, {Row::kPhoto, "abc"}}) {
    std::string text;
    // The starting values make the test fail if the script never runs, since -1 is below the
    // starting low of 0. The script copies the results out because the edit is gone once
    // RunOptions returns.
    float value = -1, low = 0, high = 0;
    RunOptions([&](COptionMainDlg& d) {
      CZRSpinEdit& edit = d.FunctionPage()->m_edit[row];
      Type(edit, typed);
      text = edit.Text();
      value = edit.GetValue();
      low = edit.m_min;
      high = edit.m_max;
      Click(d.m_close);
    });
    EXPECT_NE(text, typed);
    EXPECT_GE(value, low) << typed << " left " << text;
    EXPECT_LE(value, high) << typed << " left " << text;
  }
  // Close, Cancel and Escape after changes leave the configuration as it was.
  for (const char* how : {"close", "cancel", "escape"}) {
    config_->m_nOptionChanged = 0;
    const INT_PTR result = RunOptions([&](COptionMainDlg& d) {
      // Both changes are valid and would be saved as 3000 and 15, so finding the old values
      // afterwards shows that the way of closing dropped them.
      Type(d.FunctionPage()->m_edit[Row::kTrans], "3");
      Spin(*d.FunctionPage(), Row::kGraduation, 2);
      const std::string h = how;
      if (h == "close") Click(d.m_close);
      if (h == "cancel") Click(d.m_cancel);
      if (h == "escape") vs::testing::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL) << how;
    EXPECT_EQ(config_->m_nDefaultDuration[CLIP_TYPE_TRANS], trans) << how;
    EXPECT_EQ(config_->m_nZoom, 5) << how;
    EXPECT_EQ(config_->m_nOptionChanged, 0) << how;
  }
  // Enter saves.
  EXPECT_EQ(RunOptions([&](COptionMainDlg& d) {
              Type(d.FunctionPage()->m_edit[Row::kTrans], "3");
              // The focus is still in the edit at this point, so the key must get past the edit to
              // the dialog's Save.
              vs::testing::PressKey(VK_RETURN);
            }),
            IDOK);
  EXPECT_EQ(config_->m_nDefaultDuration[CLIP_TYPE_TRANS], 3000);
}

TEST_F(OptionsTest, LogoPageWorksOnlyWithLogoEditing) {
  config_->m_bLogoEditing = 0;
  config_->m_LogoClip.m_strPath = Picture("logo.png", 64, 48, kLogoColour);
  // The picker is 280 by 210 pixels and a place is counted in 1/10000 of it, so 5000 by 5000 comes
  // out as 140 by 105. The place is loaded even while logo editing is off.
  config_->m_LogoClip.SetPositionRect(ClipRect{0, 0, 5000, 5000});
  RunOptions([&](COptionMainDlg& d) {
    Click(*d.Tabs().TabButton(1));
    COptionSubLogo& logo = *d.LogoPage();
    // The picker is neither shown nor usable.
    EXPECT_FALSE(logo.m_picker.IsWindowEnabled());
    // Tests the control's own style bit. IsWindowVisible also depends on the parent windows, so it
    // would not show that this control itself is hidden.
    EXPECT_FALSE(logo.m_picker.GetStyle() & WS_VISIBLE);
    // The point lies inside the logo's rectangle, where a press would begin a drag if the picker
    // accepted input.
    EXPECT_FALSE(PressAndTrack(&logo.m_picker, 70, 50, [] { MouseUp(); }));
    EXPECT_EQ(logo.m_picker.LogoRect(), (RECT{0, 0, 140, 105}));
    EXPECT_TRUE(logo.m_description.IsWindowVisible() || !logo.IsWindowVisible());
    EXPECT_FALSE(logo.m_opacity.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(logo.m_defaultLogo.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(logo.m_description.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(logo.m_group.GetStyle() & WS_VISIBLE);
    for (CWnd* button : {static_cast<CWnd*>(&logo.m_open), static_cast<CWnd*>(&logo.m_delete),
                         static_cast<CWnd*>(&logo.m_naturalSize)})
      EXPECT_FALSE(button->IsWindowEnabled());
    d.EndDialog(IDCANCEL);
  });
}

// Follows the logo's path through the file dialog, the default-logo check and the save. The files
// hold plain text instead of images, which is enough because only paths, place and transparency
// are compared here.
TEST_F(OptionsTest, LogoChoicesFollowTheCheckAndSaveWithTheirFlag) {
  config_->m_bLogoEditing = 1;
  const std::string default_logo = folder_.string() + "/sample/baselogo.png";
  const std::string mine = (folder_ / "mine.png").string();
  std::ofstream(mine) << "png";
  config_->m_LogoClip.m_strPath = default_logo;
  config_->m_LogoClip.SetPositionRect(ClipRect{1000, 7000, 9000, 9000});
  // The low part of this word is the slider's value, here 30, and the upper part is unrelated data
  // that a save must carry over unchanged.
  config_->m_LogoClip.m_nOpacity = static_cast<std::int32_t>(0x00070000u | 30);
  config_->m_nOptionChanged = 0;
  // Choose a file, flip the check on and off, move the transparency, save.
  chooser_.file_answers.push_back(vs::FileDialogResult{true, {mine}, 1});
  RunOptions([&](COptionMainDlg& d) {
    Click(*d.Tabs().TabButton(1));
    COptionSubLogo& logo = *d.LogoPage();
    EXPECT_EQ(logo.m_defaultLogo.Checked, 1);
    EXPECT_EQ(logo.m_opacity.GetPos(), 30);
    EXPECT_TRUE(logo.m_open.IsWindowEnabled());
    Click(logo.m_open);
    // Choosing a file of one's own clears the check, because the current path is no longer the
    // default logo.
    EXPECT_EQ(logo.m_defaultLogo.Checked, 0);
    EXPECT_EQ(logo.CurrentPath(), mine);
    Click(logo.m_defaultLogo);
    EXPECT_EQ(logo.m_defaultLogo.Checked, 1);
    EXPECT_EQ(logo.CurrentPath(), default_logo);
    Click(logo.m_defaultLogo);
    // Switching to the default logo did not forget the chosen file, so clearing the check brings
    // it back without asking again.
    EXPECT_EQ(logo.CurrentPath(), mine);
    // Drag the thumb to the right end: fully transparent.
    RECT thumb = logo.m_opacity.ThumbRect();
    vs::testing::MoveToWindow(&logo.m_opacity, thumb.left + 2, 4);
    vs::testing::MouseDown();
    RECT track;
    logo.m_opacity.GetClientRect(&track);
    // The pointer ends 40 pixels beyond the control, so this also checks that the slider stops at
    // its maximum of 100.
    vs::testing::MoveToWindow(&logo.m_opacity, track.right + 40, 4);
    vs::testing::MouseUp();
    PumpUntilIdle();
    EXPECT_EQ(logo.PreviewOpacity(), 100);
    Click(d.m_save);
  });
  // One request in all: flipping the check opens no file dialog. The ASSERT on the next line
  // guards the [0] access that follows.
  EXPECT_EQ(chooser_.file_requests.size(), 1u);
  ASSERT_FALSE(chooser_.file_requests.empty());
  EXPECT_EQ(chooser_.file_requests[0].filters.at(0).patterns, (std::vector<std::string>{"*.jpg", "*.bmp", "*.png"}));
  EXPECT_EQ(config_->m_LogoClip.m_strPath, mine);
  EXPECT_EQ(config_->m_LogoClip.GetPositionRect(), (ClipRect{1000, 7000, 9000, 9000}));
  EXPECT_EQ(static_cast<std::uint32_t>(config_->m_LogoClip.m_nOpacity), 0x00070000u | 100);  // high bits kept
  EXPECT_EQ(config_->m_nOptionChanged, OPTION_CHANGED_LOGO);
  // Delete, then save: no logo, no place, and the flag again.
  config_->m_nOptionChanged = 0;
  RunOptions([&](COptionMainDlg& d) {
    Click(*d.Tabs().TabButton(1));
    Click(d.LogoPage()->m_delete);
    EXPECT_FALSE(d.LogoPage()->m_naturalSize.IsWindowEnabled());
    Click(d.m_save);
  });
  EXPECT_EQ(config_->m_LogoClip.m_strPath, "");
  EXPECT_EQ(config_->m_LogoClip.GetPositionRect(), ClipRect{});
  // Deleting the logo resets the transparency to 0 but still keeps the upper bits.
  EXPECT_EQ(static_cast<std::uint32_t>(config_->m_LogoClip.m_nOpacity), 0x00070000u);
  EXPECT_EQ(config_->m_nOptionChanged, OPTION_CHANGED_LOGO);
  // Saving again without a change flags nothing.
  config_->m_nOptionChanged = 0;
  RunOptions([&](COptionMainDlg& d) { Click(d.m_save); });
  EXPECT_EQ(config_->m_nOptionChanged, 0);
}

// The picker on the logo page: the logo where the configuration puts it,
// moved and sized by the user, drawn with the transparency the slider
// reports, and saved in 1/10000 of the frame.
TEST_F(OptionsTest, LogoIsPlacedOnThePickerAndSavedInTenThousandths) {
  config_->m_bLogoEditing = 1;
  config_->m_nExportSize = 3;  // 320 x 240: a 64 x 48 logo is a fifth of the frame
  config_->m_LogoClip.m_strPath = Picture("logo.png", 64, 48, kLogoColour);
  // The lower right quarter of the frame: half of 280 by 210 is 140 by 105, which gives the
  // rectangle expected from the picker below.
  config_->m_LogoClip.SetPositionRect(ClipRect{5000, 5000, 10000, 10000});
  // With transparency 0 the logo covers the frame completely, so its pixels can be compared with
  // the exact logo colour.
  config_->m_LogoClip.m_nOpacity = static_cast<std::int32_t>(0x00070000u);
  config_->m_nOptionChanged = 0;
  RunOptions([&](COptionMainDlg& d) {
    Click(*d.Tabs().TabButton(1));
    COptionSubLogo& logo = *d.LogoPage();
    CZRImgPosiCtrl& picker = logo.m_picker;
    RECT place;
    picker.GetWindowRect(&place);
    logo.ScreenToClient(&place);
    EXPECT_EQ(place, COptionSubLogo::kPickerRect);
    EXPECT_EQ(picker.GetDlgCtrlID(), 553);
    EXPECT_TRUE(picker.IsWindowEnabled());
    ASSERT_TRUE(picker.LogoShown());
    EXPECT_EQ(picker.LogoRect(), (RECT{140, 105, 280, 210}));
    EXPECT_EQ(PickerPixel(picker, 200, 160), kLogoColour);
    // This point lies left of the logo, so it shows the frame picture alone.
    const COLORREF frame = PickerPixel(picker, 70, 160);
    EXPECT_NE(frame, kLogoColour);
    EXPECT_NE(frame, RGB(0, 0, 0)) << "the frame picture fills the picker";

    // The slider's notices: another control's changes nothing; 100 hides
    // the logo (its tracker stays), 40 mixes it with the frame.
    logo.SendMessage(WM_SLIDER_POS_CHANGING, 999, 100);
    EXPECT_EQ(PickerPixel(picker, 200, 160), kLogoColour);
    logo.SendMessage(WM_SLIDER_POS_CHANGING, COptionSubLogo::kOpacity, 100);
    // At 100 the point inside the logo shows only the frame. Comparing it with a point outside
    // works because the frame picture has the same colour at both places.
    EXPECT_EQ(PickerPixel(picker, 200, 160), PickerPixel(picker, 70, 160));
    EXPECT_TRUE(picker.LogoShown());
    logo.SendMessage(WM_SLIDER_POS_CHANGING, COptionSubLogo::kOpacity, 40);
    const COLORREF mixed = PickerPixel(picker, 200, 160);
    EXPECT_NE(mixed, kLogoColour);
    EXPECT_NE(mixed, PickerPixel(picker, 70, 160));

    // Natural size: the logo's pixels at the export size, top-left.
    Click(logo.m_naturalSize);
    // The export frame of 320 by 240 is shown on 280 by 210 pixels, so a width of 64 becomes 64 *
    // 280 / 320 = 56 and a height of 48 becomes 48 * 210 / 240 = 42.
    EXPECT_EQ(picker.LogoRect(), (RECT{0, 0, 56, 42}));
    // Dragged by its inside to the middle of the frame.
    ASSERT_TRUE(PressAndTrack(&picker, 28, 21, [&] {
      MoveToWindow(&picker, 100, 80);
      // The press was at (28, 21), the middle of the logo, so the whole drag moves it by (140,
      // 105) and its size stays the same. The stop in between must not add to the distance.
      MoveToWindow(&picker, 168, 126);
      MouseUp();
    }));
    EXPECT_EQ(picker.LogoRect(), (RECT{140, 105, 196, 147}));
    Click(d.m_save);
  });
  // Converted back from pixels: 140 / 280 is 5000 and 196 / 280 is 7000; vertically 105 / 210 and
  // 147 / 210 give the same numbers.
  EXPECT_EQ(config_->m_LogoClip.GetPositionRect(), (ClipRect{5000, 5000, 7000, 7000}));
  // The 40 came only from the notice sent above, not from moving the thumb, so the save takes the
  // last value the page was told.
  EXPECT_EQ(static_cast<std::uint32_t>(config_->m_LogoClip.m_nOpacity), 0x00070000u | 40);
  EXPECT_EQ(config_->m_nOptionChanged, OPTION_CHANGED_LOGO);
  // Reopened, the picker shows the saved place.
  RunOptions([&](COptionMainDlg& d) {
    EXPECT_EQ(d.LogoPage()->m_picker.LogoRect(), (RECT{140, 105, 196, 147}));
    EXPECT_EQ(d.LogoPage()->m_opacity.GetPos(), 40);
    d.EndDialog(IDCANCEL);
  });
}

// A place the picker's whole pixels cannot show exactly survives a save
// untouched; another picture keeps the place, an unreadable one shows no
// logo; stored values beyond the slider's range or the frame are taken
// without harm.
TEST_F(OptionsTest, TheLogoKeepsItsPlaceUnlessTheUserMovesIt) {
  config_->m_bLogoEditing = 1;
  const std::string first = Picture("first.png", 64, 48, kLogoColour);
  const std::string second = Picture("second.png", 32, 32, RGB(20, 200, 60));
  const std::string broken = (folder_ / "broken.png").string();
  std::ofstream(broken) << "not a picture";
  // The first place falls between pixels: 1050 of 10000 on a width of 280 is 29.4, and going back
  // from pixel 29 would give 1035 instead of 1050. The second has coordinates near the limits of
  // 32 bits, where a plain multiplication by the picker's size would overflow.
  struct Case {
    const char* what;
    ClipRect rect;
    std::uint32_t opacity;
    int slider;
  } cases[] = {
      {"the default place", {1050, 7400, 8950, 8700}, 30, 30},
      {"beyond the frame, opacity word out of range", {-2000000000, 9999, 2000000000, 2000000000}, 0x0003FFFFu, 100},
  };
  for (const Case& c : cases) {
    config_->m_LogoClip.m_strPath = first;
    config_->m_LogoClip.SetPositionRect(c.rect);
    config_->m_LogoClip.m_nOpacity = static_cast<std::int32_t>(c.opacity);
    config_->m_nOptionChanged = 0;
    RunOptions([&](COptionMainDlg& d) {
      Click(*d.Tabs().TabButton(1));
      EXPECT_EQ(d.LogoPage()->m_opacity.GetPos(), c.slider) << c.what;
      EXPECT_EQ(d.LogoPage()->PreviewOpacity(), c.slider) << c.what;
      Click(d.m_save);
    });
    EXPECT_EQ(config_->m_LogoClip.GetPositionRect(), c.rect) << c.what;
    EXPECT_EQ(config_->m_LogoClip.m_strPath, first) << c.what;
    // In the second case the stored transparency is brought down to 100, which counts as a change
    // to the logo although nobody touched it. The first case saves exactly what it loaded, so no
    // flag is set.
    EXPECT_EQ(config_->m_nOptionChanged & OPTION_CHANGED_LOGO, c.slider == 100 ? OPTION_CHANGED_LOGO : 0) << c.what;
  }

  config_->m_LogoClip.SetPositionRect(ClipRect{1050, 7400, 8950, 8700});
  config_->m_LogoClip.m_nOpacity = 0;
  // The two answers are used in the order they are queued: the first click on Open gets the
  // readable picture, the second the broken one.
  chooser_.file_answers.push_back(vs::FileDialogResult{true, {second}, 1});
  chooser_.file_answers.push_back(vs::FileDialogResult{true, {broken}, 1});
  RunOptions([&](COptionMainDlg& d) {
    Click(*d.Tabs().TabButton(1));
    COptionSubLogo& logo = *d.LogoPage();
    // Taken before the first new picture is chosen, as the reference for the checks that follow.
    const RECT place = logo.m_picker.LogoRect();
    Click(logo.m_open);
    EXPECT_TRUE(logo.m_picker.LogoShown());
    EXPECT_EQ(logo.m_picker.LogoRect(), place) << "another picture takes the logo's place";
    EXPECT_EQ(PickerPixel(logo.m_picker, place.left + 5, place.top + 5), RGB(20, 200, 60));
    Click(logo.m_open);
    EXPECT_FALSE(logo.m_picker.LogoShown()) << "an unreadable picture shows no logo";
    // The unreadable picture is not drawn, but its place is kept for the next one.
    EXPECT_EQ(logo.m_picker.LogoRect(), place);
    // Delete, then a picture again: with no place left it takes its natural size.
    Click(logo.m_delete);
    EXPECT_FALSE(logo.m_picker.LogoShown());
    EXPECT_EQ(logo.m_picker.LogoRect(), RECT{});
    Click(logo.m_defaultLogo);  // the default logo of this folder is no picture
    EXPECT_EQ(logo.CurrentPath(), folder_.string() + "/sample/baselogo.png");
    d.EndDialog(IDCANCEL);
  });
  chooser_.file_answers.push_back(vs::FileDialogResult{true, {second}, 1});
  RunOptions([&](COptionMainDlg& d) {
    Click(*d.Tabs().TabButton(1));
    COptionSubLogo& logo = *d.LogoPage();
    Click(logo.m_delete);
    Click(logo.m_open);
    // Integer division turns 22.4 into 22 in both directions. Since the script before this one
    // ended in a cancel, the configuration still held the first logo and its place until the click
    // on Delete.
    EXPECT_EQ(logo.m_picker.LogoRect(), (RECT{0, 0, 280 * 32 / 400, 210 * 32 / 300})) << "export size 4: 400 x 300";
    Click(d.m_save);
  });
  EXPECT_EQ(config_->m_LogoClip.m_strPath, second);
  // The place is derived from the picker's whole pixels, so it becomes 785 by 1047 and not the 800
  // by 1066 that the picture's share of the export frame would give.
  EXPECT_EQ(config_->m_LogoClip.GetPositionRect(), (ClipRect{0, 0, 10000 * 22 / 280, 10000 * 22 / 210}));
}

// What the main window hears back from a save.
struct Panels : IPreviewPanel, ITimelinePanel {
  // Calls in the order they arrive. Only a timeline change and a rescale are recorded; the other
  // methods just return false. Tests compare the complete list, so an extra call fails as surely
  // as a missing one.
  std::vector<std::string> calls;
  bool OnClipDeleted(CClipBase*, int) override { return false; }
  bool OnClipsCleared(int) override { return false; }
  bool OnTimelineChanged(int t, int keep) override {
    calls.push_back("timeline " + std::to_string(t) + " " + std::to_string(keep));
    return true;
  }
  bool SeekTo(int, LONG) override { return false; }
  bool SelectRange(int, int) override { return false; }
  bool ResetIfPreviewing(CClipBase*, int) override { return false; }
  bool LoadIntoPreview(const ListItemNotify&) override { return false; }
  bool AutoScrollToPlayPosition(int, int) override { return false; }
  bool Rescale() override {
    calls.push_back("rescale");
    return true;
  }
};

// Opens the dialog through the main window's own command and checks which panel calls follow: a
// changed graduation only rescales, a changed logo only rebuilds the timeline at 0, and a cancel
// does neither.
TEST_F(OptionsTest, OptionButtonRescalesOrRebuildsThePreviewAfterASave) {
  config_->m_bLogoEditing = 1;
  CVistrelDlg window(context_.get());
  ASSERT_TRUE(window.Create(CVistrelDlg::kTemplateId, nullptr));
  window.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  Panels panels;
  window.SetPreviewPanel(&panels);
  window.SetTimelinePanel(&panels);
  struct Case {
    std::function<void(COptionMainDlg&)> act;
    std::vector<std::string> calls;
  };
  // Here the main window creates the dialog, so the test has no object to hold and looks for it
  // through the active window.
  auto find_dialog = [this](const std::function<void(COptionMainDlg&)>& act) {
    std::function<void(int)> wait = [&, act](int tries) {
      vs::PostThreadTask([&, act, tries] {
        auto* d = dynamic_cast<COptionMainDlg*>(CWnd::FromHandle(GetActiveWindow()));
        if (!d || !d->IsWindowVisible()) {
          if (tries > 0) wait(tries - 1);
          return;
        }
        PumpUntilIdle();
        act(*d);
      });
    };
    wait(200);
  };
  const Case cases[] = {
      {[&](COptionMainDlg& d) {
         // Three steps take the default 5 to the maximum of 20. The last case therefore steps
         // down, so that it makes a real change for the cancel to drop.
         Spin(*d.FunctionPage(), Row::kGraduation, 3);
         Click(d.m_save);
       },
       {"rescale"}},
      {[&](COptionMainDlg& d) {
         Click(*d.Tabs().TabButton(1));
         Click(d.LogoPage()->m_delete);
         Click(d.m_save);
       },
       {"timeline 0 1"}},
      {[&](COptionMainDlg& d) {
         Spin(*d.FunctionPage(), Row::kGraduation, -1);
         Click(d.m_cancel);
       },
       {}},
  };
  for (const Case& c : cases) {
    panels.calls.clear();
    config_->m_nOptionChanged = OPTION_CHANGED_GRADUATION | OPTION_CHANGED_LOGO;  // stale flags are cleared first
    // Posted rather than sent: the command runs the modal dialog, and a send would not return
    // until that dialog closed, before the script had been queued. Both run in the PumpUntilIdle
    // below.
    window.PostMessage(WM_COMMAND, CVistrelDlg::kOption, 0);
    find_dialog(c.act);
    PumpUntilIdle();
    EXPECT_EQ(panels.calls, c.calls);
    EXPECT_EQ(config_->m_nOptionChanged, 0);
  }
  // The panels object is declared after the window and so is destroyed first; the window must let
  // go of it before that.
  window.SetPreviewPanel(nullptr);
  window.SetTimelinePanel(nullptr);
}

TEST_F(OptionsTest, SavedLengthsReachOptionIniAndComeBack) {
  RunOptions([&](COptionMainDlg& d) {
    Type(d.FunctionPage()->m_edit[Row::kPhoto], "9.5");
    Type(d.FunctionPage()->m_edit[Row::kTitle], "7");
    Click(d.m_save);
  });
  MakeConfig();  // the old configuration writes the user's option.ini as it ends
  const std::string ini = CAppConfig::UserOptionFilePath();
  EXPECT_EQ(ini, (folder_ / "config/vistrel/option.ini").string());
  EXPECT_EQ(vs::GetProfileString(ini, "function", "t_clip_photo", ""), "9500");
  EXPECT_EQ(vs::GetProfileString(ini, "function", "t_clipe_title", ""), "7000");
  // MakeConfig sets the defaults before it loads, so 9500 can only have come from the file.
  EXPECT_EQ(config_->m_nDefaultDuration[CLIP_TYPE_PHOTO], 9500);
  RunOptions([&](COptionMainDlg& d) {
    EXPECT_FLOAT_EQ(d.FunctionPage()->m_edit[Row::kPhoto].GetValue(), 9.5f);
    EXPECT_FLOAT_EQ(d.FunctionPage()->m_edit[Row::kTitle].GetValue(), 7.0f);
    d.EndDialog(IDCANCEL);
  });
  // The program folder's option.ini is never written.
  const std::string program = (folder_ / "option.ini").string();
  // Still the 5000 written by SetUp, although the user's own file now says 9500.
  EXPECT_EQ(vs::GetProfileString(program, "function", "t_clip_photo", ""), "5000");
  EXPECT_FALSE(vs::GetProfileString(program, "baseinfo", "version", "").empty());
}

// The options' sections of every edition's skin-control file name the
// dialog's and its pages' own controls with their kinds: nothing is skipped.
TEST_F(OptionsTest, EveryEditionsLayoutAppliesWhole) {
  for (const char* application : {"Vistrel(Purevine)", "Vistrel(EN)", "Vistrel(JP)"}) {
    // A context made from a folder and an edition's name, independent of config_, so each
    // edition's layout is tested on its own.
    AppContext edition(folder_.string() + "/", application);
    COptionMainDlg dialog(nullptr, &edition);
    ::testing::internal::CaptureStderr();
    const bool made = dialog.Create(COptionMainDlg::kTemplateId, nullptr);
    // The capture is ended before any expectation, so a failure message is not swallowed by it. An
    // empty log is the sign that no entry of the layout was skipped, and on failure the comparison
    // prints the entries.
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(made) << application;
    EXPECT_EQ(log, "") << application;
    EXPECT_EQ(dialog.Tabs().TabCount(), 2) << application;
    if (made) dialog.DestroyWindow();
  }
}

// A writer killed at any moment leaves the old or the new option.ini whole.
TEST_F(OptionsTest, KilledWhileWritingOptionIniLeavesAWholeFile) {
  const std::string ini = CAppConfig::UserOptionFilePath();
  // Puts a complete file in place before the first child starts, so a child killed before its
  // first save still leaves something to read.
  config_->SaveFunctionOptions();
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    // Must stop the test when fork fails: the result would be -1, and kill(-1, SIGKILL) signals
    // every process the user is allowed to signal.
    ASSERT_GE(child, 0);
    // The child stays in this endless loop and never returns to the test framework. SIGKILL runs
    // no destructors, so the writer cannot add a clean last save on its way out.
    if (child == 0) {
      CAppConfig writer("Vistrel");
      for (int i = 0;; ++i) {
        // Alternates between 1000 and 2000 for all five lengths at once, so a file that mixes the
        // two must come from an interrupted write. The parent kills after 20, 27, 34, 41 and 48
        // milliseconds to hit different moments.
        const int value = 1000 + (i % 2) * 1000;
        for (int type : {CLIP_TYPE_PHOTO, CLIP_TYPE_TEXT, CLIP_TYPE_IMAGE, CLIP_TYPE_TRANS, CLIP_TYPE_TITLE})
          writer.m_nDefaultDuration[type] = value;
        writer.SaveFunctionOptions();
      }
    }
    ::usleep(20000 + round * 7000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Read after waitpid, when the writer is certainly gone. A file that cannot be loaded becomes
    // an empty profile, which the check for an empty photo length then reports.
    vs::ProfileFile file = vs::ProfileFile::Load(ini).value_or(vs::ProfileFile::Parse(""));
    const std::string photo = file.GetString("function", "t_clip_photo", "");
    ASSERT_FALSE(photo.empty()) << "round " << round;
    for (const char* key : {"t_clip_text", "t_clip_image", "t_clip_trans", "t_clipe_title"}) {
      // A missing key reads as an empty string, so a file cut off after the photo length fails the
      // comparison too.
      const std::string value = file.GetString("function", key, "");
      // The first save wrote the defaults; every later one writes one value throughout.
      if (photo == "1000" || photo == "2000") {
        EXPECT_EQ(value, photo) << key << " round " << round;
      }
    }
    EXPECT_FALSE(vs::GetProfileString((folder_ / "option.ini").string(), "baseinfo", "version", "").empty())
        << "round " << round;
  }
}

}  // namespace
