// The generated skin at work: the demonstration dialog laid out by its
// template and section, used as a user would, and every dialog section of
// every edition's skin-control file.
#include <gtest/gtest.h>

#include <vector>

#include "ui/controls/demo/toolkit_demo_dialog.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

using namespace vs::testing;

namespace {

class DemoDialogTest : public HeadlessUiTest {
 protected:
  // The base fixture goes first because the templates and the dialog service are set on top of a
  // running headless interface. A failed load is fatal, so gtest skips the test body but still
  // calls TearDown.
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(CToolkitDemoDlg::LoadTemplates(context_));
    vs::SetDialogService(&dialogs_);
  }
  // Unhooks the service while dialogs_ still exists. The fixture's members are destroyed only
  // after TearDown, so the global pointer never outlives its object.
  void TearDown() override {
    vs::SetDialogService(nullptr);
    HeadlessUiTest::TearDown();
  }
  AppContext context_{std::string(VISTREL_PROGRAM_DIR) + "/"};
  vs::AnsweringDialogService dialogs_;
};

TEST_F(DemoDialogTest, EveryControlShowsAndTakesInput) {
  CToolkitDemoDlg dialog(&context_);
  // Queued before the dialog runs, because the click on the open button below takes its answer
  // from here instead of showing a real chooser.
  dialogs_.file_answers.push_back({true, {"/media/holiday.mp4"}, 1});
  vs::SetClipboardText("pasted");
  // DoModal blocks until the dialog ends, so the user's actions are posted beforehand and run from
  // its message loop. Capturing by reference works because the locals outlive that loop.
  vs::PostThreadTask([&] {
    vs::Bitmap screen = Screenshot();
    RECT r;
    dialog.GetWindowRect(&r);
    EXPECT_EQ(RectWidth(r), 480) << "sized by its region file";
    EXPECT_EQ(CountColour(screen, 0xFF00FF), 0) << "no key colour on the screen";
    // Typing and a paste into the caption; a check box; the file chooser.
    ClickWindow(&dialog.caption, 10, 10);
    TypeText("Hello ");
    KeyDown(VK_CONTROL);
    PressKey('V');
    // Control is released before the clicks, which would otherwise arrive with the key still held.
    KeyUp(VK_CONTROL);
    ClickWindow(&dialog.bold, 6, 6);
    ClickWindow(&dialog.open, 40, 14);
    EXPECT_EQ(dialog.path.GetWindowText(), "/media/holiday.mp4");
    // This click ends the modal loop with IDOK; without it DoModal below would not return.
    ClickWindow(&dialog.ok, 40, 14);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Read after the dialog has closed, so the controls must keep their values beyond it. The typed
  // "Hello " ends in a blank, and the paste at the caret completes "Hello pasted".
  EXPECT_EQ(dialog.caption.Text(), "Hello pasted");
  EXPECT_EQ(dialog.bold.Checked, 1);
  EXPECT_EQ(dialog.shadow.Checked, 1) << "checked by its layout entry";
  EXPECT_EQ(dialog.ChosenFile(), "/media/holiday.mp4");
  // Fatal, since the next line indexes the first request.
  ASSERT_EQ(dialogs_.file_requests.size(), 1u);
  EXPECT_EQ(dialogs_.file_requests[0].filters[0].description, "Media files");
}

TEST_F(DemoDialogTest, ControlsSitWhereTheLayoutPutsThemWithTheirImages) {
  CToolkitDemoDlg dialog(&context_);
  ASSERT_TRUE(dialog.Create(CToolkitDemoDlg::kTemplateId));
  dialog.ShowWindow(SW_SHOW);
  // Turns a control's screen rectangle into the dialog's client coordinates, so the expected
  // places do not depend on where the dialog stands.
  auto place = [&](CWnd& w) {
    RECT r;
    w.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
  };
  struct Spot {
    const char* what;
    CWnd* control;
    POINT at;
  };
  const Spot spots[] = {{"caption", &dialog.caption, {20, 72}}, {"font", &dialog.font, {140, 176}},
                        {"bold", &dialog.bold, {20, 216}},      {"eye", &dialog.eye, {160, 218}},
                        {"picture", &dialog.picture, {300, 90}}, {"open", &dialog.open, {20, 310}},
                        {"ok", &dialog.ok, {282, 356}}};
  for (const Spot& s : spots) {
    RECT r = place(*s.control);
    EXPECT_EQ(r.left, s.at.x) << s.what;
    EXPECT_EQ(r.top, s.at.y) << s.what;
  }
  EXPECT_TRUE(dialog.ok.Face().Loaded());
  EXPECT_TRUE(dialog.eye.Face().Loaded());
  EXPECT_GT(dialog.font.GetCount(), 3) << "the desktop's fonts";
  ASSERT_NE(dialog.list_frame, nullptr);
  EXPECT_TRUE(dialog.list_frame->VerticalBar().GetStyle() & WS_VISIBLE);
  EXPECT_EQ(dialog.GetWindowText(), "Toolkit controls") << "the title from the language file";
  EXPECT_EQ(CountColour(Screenshot(), 0xFF00FF), 0);
  CRgn outline;
  // RGN_ERROR would mean the window has no region at all, and then the corner check below would
  // say nothing.
  ASSERT_NE(dialog.GetWindowRgn(&outline), RGN_ERROR);
  EXPECT_FALSE(outline.Contains(0, 0)) << "the rounded corner is cut away";
}

// The sections that hold only their dialog entry so far; the laid-out
// dialogs' sections are checked against their own dialogs (shell and
// property dialog tests).
TEST(SkinControlFilesTest, EveryNamedSectionOfEveryEditionParses) {
  const std::vector<const char*> sections = {
      // The second portal's:
  };
  // A plain TEST has no fixture, so it starts the headless interface itself and stops it at the
  // end.
  vs::testing::StartHeadlessUi();
  vs::RegisterStandardControls();
  for (const char* application : {"Vistrel(Purevine)", "Vistrel(EN)", "Vistrel(JP)"}) {
    AppContext context(std::string(VISTREL_PROGRAM_DIR) + "/", application);
    ASSERT_TRUE(CToolkitDemoDlg::LoadTemplates(context));
    // Declared after the context it points to, so in each round the dialog is destroyed first.
    CBaseDialog dialog(CToolkitDemoDlg::kTemplateId, nullptr, &context);
    ASSERT_TRUE(dialog.Create(CToolkitDemoDlg::kTemplateId));
    for (const char* section : sections) {
      ::testing::internal::CaptureStderr();
      int applied = LoadSkinControls(&dialog, std::string("//") + section);
      std::string log = ::testing::internal::GetCapturedStderr();
      EXPECT_GE(applied, 1) << application << " " << section;
      EXPECT_EQ(log.find("skin-control file"), std::string::npos) << application << " " << section << ": " << log;
    }
  }
  vs::testing::StopHeadlessUi();
}

}  // namespace
