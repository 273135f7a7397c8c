// Popup menus: loaded from the menu resource format, edited at run time,
// shown at the pointer and driven with keys and clicks inside their own loop.
#include <gtest/gtest.h>

#include "ctl/controls.h"
#include "ctl/menu.h"
#include "gfx/dc.h"
#include "win/message_map.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

constexpr const char* kResource = R"(<MENUS>
  <MENU Id="148">
    <POPUP Text="SLIDER_CUT">
      <ITEM Id="32773" Text="Set start"/>
      <ITEM Id="32774" Text="Set end"/>
    </POPUP>
    <POPUP Text="DETAIL_EDIT">
      <ITEM Id="32786" Text="Properties"/>
      <SEPARATOR/>
      <ITEM Id="32787" Text="Copy"/>
      <ITEM Id="32788" Text="Paste" Grayed="true"/>
      <SEPARATOR/>
      <POPUP Text="Delete">
        <ITEM Id="32797" Text="All video"/>
        <ITEM Id="32798" Text="All music"/>
      </POPUP>
      <ITEM Id="32802" Text="Everything"/>
    </POPUP>
  </MENU>
</MENUS>)";

class Owner : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Owner>& Map() {
    static const vs::MessageMap<Owner> map{{vs::OnCommandRange<&Owner::OnChoice>(1, 0xFFFF)}, &CWnd::Map()};
    return map;
  }
  void OnChoice(UINT id) { chosen.push_back(id); }
  std::vector<UINT> chosen;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessUi();
    vs::RegisterStandardControls();
    std::string error;
    ASSERT_EQ(vs::LoadMenuResources(kResource, &error), 1) << error;
    ASSERT_TRUE(owner_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 500}, nullptr, 0));
  }
  void TearDown() override { StopHeadlessUi(); }
  // Opens popup `index` of menu 148 at the pointer; `drive` runs inside the
  // menu's loop. Returns what TrackPopupMenu returned.
  UINT Track(int index, std::function<void()> drive, UINT flags = TPM_RETURNCMD) {
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(148));
    CMenu* popup = menu.GetSubMenu(index);
    POINT at;
    GetCursorPos(&at);
    vs::PostThreadTask([drive = std::move(drive)] {
      drive();
      // A menu the script left open is closed, so a failing case cannot hang.
      for (int i = 0; i < 3 && !vs::OpenMenuWindows().empty(); ++i) PressKey(VK_ESCAPE);
    });
    return static_cast<UINT>(popup->TrackPopupMenu(flags | TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, &owner_));
  }
  static CWnd* Level(std::size_t depth) {
    auto open = vs::OpenMenuWindows();
    return depth < open.size() ? CWnd::FromHandle(open[depth]) : nullptr;
  }
  Owner owner_;
};

TEST_F(MenuTest, OpensAtThePointerAndKeysChoose) {
  MoveMouse(200, 150);
  struct Case {
    std::vector<UINT> keys;
    UINT chosen;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_RETURN}, 32786},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, 32787},            // the separator is skipped
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},  // grayed: nothing, then Escape
      {{VK_UP, VK_RETURN}, 32802},                       // up from nothing wraps to the last
      {{VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 32798},  // into the submenu
      {{VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 32802},
      {{VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    RECT where{};
    UINT got = Track(1, [&] {
      Level(0)->GetWindowRect(&where);
      for (UINT k : c.keys) PressKey(k);
    });
    EXPECT_EQ(got, c.chosen);
    EXPECT_EQ(where.left, 200);
    EXPECT_EQ(where.top, 150);
    EXPECT_TRUE(vs::OpenMenuWindows().empty()) << "every menu window is gone";
  }
  EXPECT_TRUE(owner_.chosen.empty()) << "TPM_RETURNCMD posts nothing";
}

TEST_F(MenuTest, ClicksChooseAndAClickOutsideClosesWithoutAChoice) {
  MoveMouse(100, 100);
  UINT got = Track(0, [&] {
    CWnd* menu = Level(0);
    MoveToWindow(menu, 40, 2 + 22 + 11);  // second item
    MouseDown(1);
    MouseUp(1);  // TPM_RIGHTBUTTON: the right button chooses too
  });
  EXPECT_EQ(got, 32774u);
  got = Track(0, [&] { Click(500, 400); });
  EXPECT_EQ(got, 0u);
  // Hovering a submenu opens it beside its item; a click there chooses.
  got = Track(1, [&] {
    CWnd* menu = Level(0);
    MoveToWindow(menu, 40, 2 + 22 + 7 + 22 + 22 + 7 + 11);  // "Delete"
    ASSERT_NE(Level(1), nullptr);
    RECT first, sub;
    menu->GetWindowRect(&first);
    Level(1)->GetWindowRect(&sub);
    EXPECT_GE(sub.left, first.right - 4);
    ClickWindow(Level(1), 40, 2 + 11);
  });
  EXPECT_EQ(got, 32797u);
  // Without TPM_RETURNCMD the choice reaches the owner as WM_COMMAND.
  Track(0, [&] { PressKey(VK_DOWN), PressKey(VK_RETURN); }, 0);
  PumpUntilIdle();
  EXPECT_EQ(owner_.chosen, std::vector<UINT>{32773});
}

TEST_F(MenuTest, RunTimeMenusAndEditsOfLoadedOnes) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(148));
  CMenu* edit = menu.GetSubMenu(1);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetMenuItemCount(), 7);
  EXPECT_EQ(edit->GetMenuItemID(1), 0u) << "separator";
  EXPECT_EQ(edit->GetMenuItemID(5), static_cast<UINT>(-1)) << "submenu";
  EXPECT_EQ(edit->GetMenuString(32798, MF_BYCOMMAND), "All music") << "found in the submenu";
  EXPECT_TRUE(edit->ModifyMenu(0, MF_BYPOSITION | MF_STRING, 32786, "Eigenschaften"));
  EXPECT_EQ(edit->EnableMenuItem(32787, MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  EXPECT_TRUE(edit->DeleteMenu(6, MF_BYPOSITION));
  CMenu props;
  ASSERT_TRUE(props.CreatePopupMenu());
  for (UINT id = 1224; id < 1227; ++id) props.AppendMenu(MF_STRING, id, "Clip " + std::to_string(id));
  ASSERT_TRUE(edit->InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(props.GetSafeHmenu()), "Clips"));
  EXPECT_EQ(edit->GetMenuItemCount(), 7);
  EXPECT_EQ(edit->GetMenuString(1225, MF_BYCOMMAND), "Clip 1225");
  // A fresh load is untouched by these edits.
  CMenu again;
  ASSERT_TRUE(again.LoadMenu(148));
  EXPECT_EQ(again.GetSubMenu(1)->GetMenuString(0, MF_BYPOSITION), "Properties");
  EXPECT_FALSE(again.LoadMenu(999));
  std::string error;
  EXPECT_EQ(vs::LoadMenuResources("<MENUS><MENU Id='7'><ITEM Text='x'/></MENU></MENUS>", &error), -1);
  EXPECT_NE(error.find("without an Id"), std::string::npos);
  // The run-time submenu opens with Right and its item is chosen.
  MoveMouse(50, 50);
  vs::PostThreadTask([] {
    PressKey(VK_DOWN), PressKey(VK_DOWN), PressKey(VK_RIGHT), PressKey(VK_DOWN), PressKey(VK_RETURN);
  });
  EXPECT_EQ(edit->TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner_), 1225);
}

// Every item's text fits the room its row leaves it (between the check
// column and the submenu arrow), however long the longest is; a menu wider
// than the screen would shorten it with an ellipsis instead.
TEST_F(MenuTest, EveryItemTextFitsItsRow) {
  for (const char* longest : {"All image decorations", "Remove from list", "Delete everything",
                              "A much longer entry that sets the width of the menu"}) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "Copy");
    menu.AppendMenu(MF_STRING, 2, longest);
    MoveMouse(50, 50);
    int room = 0, needed = 0;
    vs::PostThreadTask([&] {
      CWnd* level = Level(0);
      ASSERT_NE(level, nullptr);
      RECT client;
      level->GetClientRect(&client);
      vs::DC measure;
      measure.SelectFont(level->GetFont());
      needed = measure.GetTextExtent(longest).cx;
      // The row is inset by the padding; the text by the check column and the arrow.
      room = RectWidth(client) - 2 * 2 - 24 - 28;
      PressKey(VK_ESCAPE);
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner_);
    EXPECT_GE(room, needed) << longest;
  }
}

}  // namespace
