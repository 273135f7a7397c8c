// The entry controls as a user meets them: the spin edit with its up-down
// control, the colour edit's focus notices and scroll bar, and the time
// fields; input goes in through the headless back-end.
#include <gtest/gtest.h>

#include "ui/controls/time_edit_ctrl.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_spin_edit.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

using namespace vs::testing;

namespace {

// The main window: records the focus notices posted to it.
class MainWindow : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<MainWindow>& Map() {
    static const vs::MessageMap<MainWindow> map{{
        vs::OnMessage<&MainWindow::OnFocused>(WM_EDIT_FOCUSED),
        vs::OnMessage<&MainWindow::OnUnfocused>(WM_EDIT_UNFOCUSED),
    }, &CWnd::Map()};
    return map;
  }
  void OnFocused(WPARAM, LPARAM) { notices.push_back("focused"); }
  void OnUnfocused(WPARAM, LPARAM) { notices.push_back("unfocused"); }
  std::vector<std::string> notices;
};

class EntryTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(main_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{50, 50, 650, 550}, nullptr, 0));
    context_.SetMainWindow(&main_);
    InstallAppContext(&context_);
    vs::SetDialogService(&dialogs_);
  }
  void TearDown() override {
    vs::SetDialogService(nullptr);
    InstallAppContext(nullptr);
    HeadlessUiTest::TearDown();
  }
  AppContext context_{std::string()};
  MainWindow main_;
  vs::AnsweringDialogService dialogs_;
};

TEST_F(EntryTest, SpinEditKeepsItsRangeStepAndDecimals) {
  CZRSpinEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 110, 34}, &main_, 20));
  CZRSpinCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, RECT{0, 0, 16, 24}, &main_, 21));
  ASSERT_EQ(spin.GetBuddy(), &edit);
  spin.SetRange(1.0f, 10.0f);
  edit.m_messages = TRUE;
  // SetValue: the format's decimals only grow.
  struct Value {
    float set;
    BOOL result;
    const char* shown;
  };
  for (const Value& v : {Value{9.0f, TRUE, "9"}, Value{10.5f, FALSE, "9"}, Value{0.5f, FALSE, "9"},
                         Value{2.25f, TRUE, "2.25"}, Value{3.0f, TRUE, "3.00"}}) {
    EXPECT_EQ(edit.SetValue(v.set), v.result) << v.set;
    EXPECT_EQ(edit.GetWindowText(), v.shown) << v.set;
  }
  edit.m_decimals = 0;
  spin.SetValue(9.0f);
  EXPECT_EQ(spin.GetPos32(), 500);
  // Typing: a digit that leaves the range is undone, selected and reported.
  ClickWindow(&edit, 60, 10);
  TypeText("9");
  EXPECT_EQ(edit.GetWindowText(), "9");
  int from = 0, to = 0;
  edit.GetSel(from, to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(0, 1));
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  EXPECT_EQ(dialogs_.alerts[0], "Given value is out of range.\n");
  // Letters and blanks never get in; Backspace and the point may correct it.
  PressKey(VK_END);
  TypeText("x ");
  EXPECT_EQ(edit.GetWindowText(), "9");
  PressKey(VK_BACK);
  TypeText("4.5");
  EXPECT_EQ(edit.GetWindowText(), "4.5");
  EXPECT_FLOAT_EQ(edit.GetValue(), 4.5f);
  // The up-down steps by the step, kept in the range.
  edit.m_step = 2.0f;
  ClickWindow(&spin, 8, 4);
  EXPECT_EQ(edit.GetWindowText(), "6.5");
  for (int i = 0; i < 3; ++i) ClickWindow(&spin, 8, 4);
  EXPECT_EQ(edit.GetWindowText(), "10.0");
  // A text left unfinished goes back to the last good value when the edit
  // loses the focus, and the user is told.
  edit.SetFocus();
  edit.SetSel(0, -1);
  PressKey(VK_BACK);
  main_.SetFocus();
  EXPECT_EQ(edit.GetWindowText(), "10.0");
  EXPECT_EQ(dialogs_.alerts.back(), "Characters must be a number.\n");
  EXPECT_FLOAT_EQ(edit.GetValue(), 10.0f);
  // A read of a bad text gives the minimum and tells nobody.
  std::size_t alerts = dialogs_.alerts.size();
  edit.SetWindowText("abc");
  EXPECT_FLOAT_EQ(edit.GetValue(), 1.0f);
  EXPECT_EQ(edit.Validate(), CZRSpinEdit::kNotANumber);
  edit.SetWindowText("-");
  EXPECT_EQ(edit.Validate(), CZRSpinEdit::kLoneSign);
  EXPECT_EQ(dialogs_.alerts.size(), alerts);
}

TEST_F(EntryTest, ColourEditReportsItsFocusOnlyWhenAsked) {
  CZRColorEdit quiet, reporting;
  ASSERT_TRUE(quiet.Create(WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 210, 60}, &main_, 30));
  ASSERT_TRUE(reporting.Create(WS_VISIBLE | ES_MULTILINE, RECT{10, 100, 210, 150}, &main_, 31));
  reporting.ReportFocus = 1;
  struct Step {
    std::function<void()> act;
    std::vector<std::string> posted;
  };
  const Step steps[] = {
      {[&] { ClickWindow(&quiet, 5, 5); }, {}},
      {[&] { ClickWindow(&reporting, 5, 5); }, {"focused"}},
      {[&] { MoveMouse(600, 500); }, {"unfocused"}},  // the pointer left while it has the focus
      {[&] { ClickWindow(&reporting, 5, 5); }, {}},   // it still has the focus: no second notice
      {[&] { quiet.SetFocus(); }, {"unfocused"}},      // the focus goes elsewhere: once
      {[&] { MoveMouse(600, 500); }, {}},              // leaving without the focus says nothing
      {[&] { ClickWindow(&quiet, 8, 8); }, {}},
  };
  for (const Step& s : steps) {
    main_.notices.clear();
    s.act();
    PumpUntilIdle();
    EXPECT_EQ(main_.notices, s.posted);
  }
}

TEST_F(EntryTest, ColourEditShowsItsScrollBarOnlyWhileTheTextNeedsIt) {
  CZRColorEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, RECT{10, 10, 210, 60}, &main_, 30));
  ClickWindow(&edit, 5, 5);
  int visible = edit.VisibleLines();
  auto line = [] {
    TypeText("x");
    PressKey(VK_RETURN);
  };
  for (int i = 0; i < visible - 1; ++i) line();
  EXPECT_FALSE(edit.ScrollBarShown());
  for (int i = 0; i < 3; ++i) line();
  EXPECT_TRUE(edit.ScrollBarShown()) << "the view scrolled";
  RECT client;
  edit.GetClientRect(&client);
  EXPECT_EQ(RectWidth(client), 200 - GetSystemMetrics(SM_CXVSCROLL));
  KeyDown(VK_CONTROL);
  PressKey('A');
  KeyUp(VK_CONTROL);
  PressKey(VK_BACK);
  EXPECT_FALSE(edit.ScrollBarShown()) << "back at the top with room to spare";
  // The read-only look: grey on both backgrounds, typing does nothing.
  edit.SetReadOnly();
  TypeText("abc");
  EXPECT_EQ(edit.GetWindowText(), "");
  EXPECT_EQ(WindowPixels(&edit).GetPixel(20, 20), RGB(0xDD, 0xDD, 0xDD));
}

TEST_F(EntryTest, TimeFieldsTabAroundAndKeepTwoDigitValues) {
  CTimeEditCtrl time;
  ASSERT_TRUE(time.Create(RECT{10, 10, 11, 11}, &main_, 40, FALSE));
  time.SetTime(3723450);  // 1 h 2 min 3.45 s
  EXPECT_EQ(time.Field(0).GetWindowText(), "01");
  EXPECT_EQ(time.Field(1).GetWindowText(), "02");
  EXPECT_EQ(time.Field(2).GetWindowText(), "03");
  EXPECT_EQ(time.Field(3).GetWindowText(), "45");
  struct Typed {
    int field;
    const char* text;
    const char* shown;
  };
  for (const Typed& t : {Typed{1, "75", "02"}, Typed{1, "7", "07"}, Typed{3, "99", "99"}, Typed{0, "x", "01"}}) {
    CTimeEdit& f = time.Field(t.field);
    f.SetFocus();
    f.SetSel(0, -1);
    TypeText(t.text);
    main_.SetFocus();
    EXPECT_EQ(f.GetWindowText(), t.shown) << t.text;
  }
  EXPECT_EQ(time.GetTime(), 3600000 + 7 * 60000 + 3000 + 990);
  // Tab from the last field goes to the first with its text selected.
  time.Field(3).SetFocus();
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), time.Field(0).m_hWnd);
  int from = 0, to = 0;
  time.Field(0).GetSel(from, to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(0, 2));
  // A display-only control: grey, its fields take no focus.
  CTimeEditCtrl shown;
  ASSERT_TRUE(shown.Create(RECT{10, 60, 11, 61}, &main_, 41, TRUE));
  ClickWindow(&shown.Field(1), 3, 3);
  EXPECT_NE(GetFocus(), shown.Field(1).m_hWnd);
  vs::Bitmap pixels = WindowPixels(&shown);
  EXPECT_EQ(pixels.GetPixel(0, 0), 0xB99D7F);
  EXPECT_EQ(WindowPixels(&time).GetPixel(0, 0), 0xEEEEEE);
}

}  // namespace
