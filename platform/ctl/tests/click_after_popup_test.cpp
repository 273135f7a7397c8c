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
constexpr RECT kPad{250, 150, 450, 350};
constexpr const char* kMenu = R"(<MENUS>
  <MENU Id="149">
    <POPUP Text="EDIT">
      <ITEM Id="40001" Text="Copy"/>
      <ITEM Id="40002" Text="Paste"/>
    </POPUP>
  </MENU>
</MENUS>)";

// A part of the main window that records the clicks it gets, in client
// coordinates.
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
    ASSERT_TRUE(main_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 500}, nullptr, 0));
    AfxSetMainWnd(&main_);
    // Away from the drop-down list, whose entry's release lands on what lies
    // under it once the list has closed on the press.
    ASSERT_TRUE(pad_.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, kPad, &main_, 1));
    ASSERT_TRUE(combo_.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, RECT{20, 20, 220, 120}, &main_, 7));
    for (const char* s : {"One", "Two", "Three"}) combo_.AddString(s);
  }
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    StopHeadlessUi();
  }

  // A modal dialog over the main window; `inside` runs in its loop.
  void RunDialog(const std::function<void()>& inside) {
    CDialog dialog(kDialogId, &main_);
    vs::PostThreadTask([&] {
      PumpUntilIdle();
      inside();
    });
    dialog.DoModal();
    EXPECT_FALSE(IsWindow(dialog.m_hWnd));
  }
  // The pop-up menu at (300, 200); `inside` runs in its loop.
  void RunMenu(const std::function<void()>& inside) {
    MoveMouse(300, 200);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    vs::PostThreadTask([&] {
      PumpUntilIdle();
      inside();
    });
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 300, 200, &main_);
    EXPECT_TRUE(vs::OpenMenuWindows().empty());
  }
  void RunDropDown(const std::function<void()>& inside) {
    ClickWindow(&combo_, 100, 8);
    ASSERT_TRUE(combo_.GetDroppedState());
    inside();
    PumpUntilIdle();
    EXPECT_FALSE(combo_.GetDroppedState());
  }
  static void ClickOk() { ClickWindow(CWnd::FromHandle(GetActiveWindow())->GetDlgItem(IDOK), 10, 10); }
  static void ClickFirstMenuEntry() { ClickWindow(CWnd::FromHandle(vs::OpenMenuWindows().at(0)), 40, 2 + 11); }
  void ClickAnotherListEntry() {
    const int row = combo_.DroppedList()->GetItemHeight();
    const int entry = combo_.GetCurSel() == 1 ? 2 : 1;
    ClickWindow(combo_.DroppedList(), 30, row * entry + row / 2);
  }

  vs::ManualClock* clock_ = nullptr;
  CWnd main_;
  Pad pad_;
  CComboBox combo_;
};

// Each way a window over the main one closes, with the clicks coming after
// the program handled the closing input, or read in one go with it (a busy
// program): both reach the main window where they were made.
TEST_F(ClickAfterPopUpTest, TheFirstClickAfterwardsAndTheNextWithoutAMoveReachTheMainWindow) {
  using Inside = std::function<void()>;
  struct Case {
    const char* name;
    std::function<void(const Inside&)> run;  // opens the window, runs `inside` while it is open
    Inside close;                            // the user's input that closes it
  };
  const std::vector<Case> cases{
      {"dialog ended by its button", [&](const Inside& i) { RunDialog(i); }, ClickOk},
      {"dialog ended by Enter", [&](const Inside& i) { RunDialog(i); }, [] { PressKey(VK_RETURN); }},
      {"dialog ended by Escape", [&](const Inside& i) { RunDialog(i); }, [] { PressKey(VK_ESCAPE); }},
      {"menu entry clicked", [&](const Inside& i) { RunMenu(i); }, ClickFirstMenuEntry},
      {"menu dismissed with Escape", [&](const Inside& i) { RunMenu(i); }, [] { PressKey(VK_ESCAPE); }},
      {"menu dismissed by a click elsewhere", [&](const Inside& i) { RunMenu(i); }, [] { Click(100, 400); }},
      {"drop-down entry clicked", [&](const Inside& i) { RunDropDown(i); }, [&] { ClickAnotherListEntry(); }},
      {"drop-down dismissed by a click elsewhere", [&](const Inside& i) { RunDropDown(i); }, [] { Click(100, 400); }},
  };
  // Where the closed window was (the dialog is centred, its button lay at
  // (230, 280), the menu opened at (300, 200)), so nothing of it may linger.
  const POINT spots[] = {{300, 250}, {260, 290}, {330, 215}};
  for (const bool busy : {false, true}) {
    for (const Case& c : cases) {
      for (const POINT spot : spots) {
        SCOPED_TRACE(std::string(c.name) + (busy ? ", read in one go," : "") + " at " + std::to_string(spot.x) + "," +
                     std::to_string(spot.y));
        pad_.clicks.clear();
        const Inside clicks = [&] {
          Click(spot.x, spot.y);
          MouseDown();  // the same place, no move
          MouseUp();
        };
        if (busy) {
          c.run([&] { QueueInput([&] { c.close(); clicks(); }); });
        } else {
          c.run(c.close);
          clicks();
        }
        PumpUntilIdle();
        if (::testing::Test::HasFatalFailure()) return;
        const std::vector<UINT> expected{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
        std::vector<UINT> got;
        for (const Pad::Seen& s : pad_.clicks) {
          got.push_back(s.message);
          EXPECT_EQ(s.at.x, spot.x - kPad.left);
          EXPECT_EQ(s.at.y, spot.y - kPad.top);
        }
        EXPECT_EQ(got, expected);
        clock_->Advance(600);  // apart from the next case's clicks
      }
    }
  }
}

}  // namespace
