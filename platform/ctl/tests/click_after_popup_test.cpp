// The main window takes the clicks that come right after a modal dialog, a
// pop-up menu or a drop-down list closes, and the next one at the same place
// without a move: nothing the closed window held (capture, hover, the
// disabled owner, a message filter) keeps them from it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ctl/combo_box.h"
#include "ctl/controls.h"
#include "ctl/list_box.h"
#include "ctl/menu.h"
#include "win/dialog.h"
#include "win/message_map.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

constexpr UINT kDialogId = 9301, kMenuId = 149;
constexpr const char* kMenu = R"(<MENUS>
  <MENU Id="149">
    <POPUP Text="EDIT">
      <ITEM Id="40001" Text="Copy"/>
      <ITEM Id="40002" Text="Paste"/>
    </POPUP>
  </MENU>
</MENUS>)";

// The main window: records the clicks it gets, in client coordinates.
class Pad : public CWnd {
 public:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK)
      clicks.push_back({m, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}});
    return CWnd::WindowProc(m, w, l);
  }
  struct Seen {
    UINT message;
    POINT at;
  };
  std::vector<Seen> clicks;
};

class ClickAfterPopUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = &StartHeadlessUi();
    vs::RegisterStandardControls();
    std::string error;
    ASSERT_EQ(vs::LoadMenuResources(kMenu, &error), 1) << error;
    vs::DialogTemplate t;
    t.size = SIZE{200, 120};
    t.items.push_back({IDOK, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{20, 80, 100, 104}, "OK"});
    vs::RegisterDialogTemplate(kDialogId, t);
    ASSERT_TRUE(pad_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 500}, nullptr, 0));
    AfxSetMainWnd(&pad_);
    ASSERT_TRUE(combo_.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, RECT{20, 20, 220, 120}, &pad_, 7));
    for (const char* s : {"One", "Two", "Three"}) combo_.AddString(s);
  }
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    StopHeadlessUi();
  }

  // A modal dialog over the main window, ended by `end` from inside its loop.
  void RunDialog(const std::function<void(CDialog&)>& end) {
    CDialog dialog(kDialogId, &pad_);
    vs::PostThreadTask([&] {
      PumpUntilIdle();
      end(dialog);
    });
    dialog.DoModal();
    ASSERT_FALSE(IsWindow(dialog.m_hWnd));
  }
  void DropDownAndPick() {
    ClickWindow(&combo_, 100, 8);
    ASSERT_TRUE(combo_.GetDroppedState());
    const int row = combo_.DroppedList()->GetItemHeight();
    const int entry = combo_.GetCurSel() == 1 ? 2 : 1;  // another entry than the current one
    ClickWindow(combo_.DroppedList(), 30, row * entry + row / 2);
    ASSERT_FALSE(combo_.GetDroppedState());
  }
  void MenuPick() {
    MoveMouse(300, 200);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    vs::PostThreadTask([] {
      PumpUntilIdle();
      const auto open = vs::OpenMenuWindows();
      ASSERT_EQ(open.size(), 1u);
      ClickWindow(CWnd::FromHandle(open[0]), 40, 2 + 11);
    });
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 300, 200, &pad_), 40001u);
  }
  void MenuEscape() {
    MoveMouse(300, 200);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    vs::PostThreadTask([] {
      PumpUntilIdle();
      PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 300, 200, &pad_), 0u);
  }
  static void ClickOk(CDialog& d) { ClickWindow(d.GetDlgItem(IDOK), 10, 10); }

  vs::ManualClock* clock_ = nullptr;
  Pad pad_;
  CComboBox combo_;
};

TEST_F(ClickAfterPopUpTest, TheFirstClickAfterwardsAndTheNextWithoutAMoveReachTheMainWindow) {
  struct Case {
    const char* name;
    std::function<void()> open_and_close;
  };
  const std::vector<Case> cases{
      {"dialog ended by its button", [&] { RunDialog(ClickOk); }},
      {"dialog ended by Enter", [&] { RunDialog([](CDialog&) { PressKey(VK_RETURN); }); }},
      {"dialog ended by Escape", [&] { RunDialog([](CDialog&) { PressKey(VK_ESCAPE); }); }},
      {"menu entry clicked", [&] { MenuPick(); }},
      {"menu dismissed with Escape", [&] { MenuEscape(); }},
      {"drop-down entry clicked", [&] { DropDownAndPick(); }},
  };
  // Where the closed window was (the dialog is centred, the menu opened
  // there, the list lay below the combo box), so nothing of it may linger.
  const POINT spots[] = {{300, 250}, {330, 215}, {60, 90}};
  for (const Case& c : cases) {
    for (const POINT spot : spots) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(spot.x) + "," + std::to_string(spot.y));
      c.open_and_close();
      if (::testing::Test::HasFatalFailure()) return;
      pad_.clicks.clear();
      Click(spot.x, spot.y);
      clock_->Advance(600);  // no double click
      MouseDown();
      MouseUp();
      PumpUntilIdle();
      const std::vector<UINT> expected{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
      std::vector<UINT> got;
      for (const Pad::Seen& s : pad_.clicks) {
        got.push_back(s.message);
        EXPECT_EQ(s.at.x, spot.x);
        EXPECT_EQ(s.at.y, spot.y);
      }
      EXPECT_EQ(got, expected);
      clock_->Advance(600);
    }
  }
}

}  // namespace
