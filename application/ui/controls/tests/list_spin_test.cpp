// The spin list: pages of five slots moved with the two buttons and Shift
// with Left or Right, the buttons enabled by the page, WM_LISTSPIN_SELCHANGE
// and the item notices to the parent of the moment, empty slots filled with
// the frame picture, the border, and every item deleting its clip.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/log.h"
#include "ui/controls/list_spin.h"
#include "ui/controls/tests/list_fixture.h"

using namespace vs::testing;
using namespace list_fixture;
using skin_files::Kub;
using skin_files::Solid;

namespace {

// Drives a CListSpin under the recorder window owner_ with simulated mouse and keyboard input and
// direct calls, then compares page, selection, drawn pixels and logged notices. ListSpinTest
// builds the list on a fixed geometry, so slot numbers can be turned into points by SlotCentre. An
// item's colour follows from its index, so one pixel tells which item a slot shows. Notices gather
// in the shared log until Take empties it, so a test must take the log before the step whose
// notices it checks.
constexpr int kW = 85, kH = 63;
// Item area (24, 22)-(484, 85): gaps of 5.
constexpr int kLeft = 24, kTop = 22, kGap = 5;
constexpr COLORREF kFrame = RGB(70, 70, 70), kBackground = RGB(0x11, 0x11, 0x11), kBorder = RGB(100, 100, 100);

COLORREF ItemColour(int i) { return RGB(30 + i * 15, 220 - i * 10, 90); }
// Slots repeat every 85 + 5 = 90 pixels: slot 0 has its centre at (71, 53), slot 4 at (431, 53).
POINT SlotCentre(int s) { return POINT{kLeft + kGap + s * (kW + kGap) + kW / 2, kTop + kH / 2}; }

class ListSpinTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    ASSERT_TRUE(spin_.Create(WS_CHILD | WS_VISIBLE, MakeRect(10, 10, 520, 110), &owner_, 522));
    spin_.SetItemArea(files_.Write("frame.kub", Kub({Solid(10, 10, kFrame)})), kLeft, kTop, 484, 85);
    spin_.m_background = kBackground;
    // Five slots of 85 take 425 of the 460 pixels, and 35 shared by six gaps gives 5, rounded
    // down. SlotCentre counts on this value, so the set-up stops if the list arrives at another.
    ASSERT_EQ(spin_.Gap(), kGap);
  }
  // Names and colours come from the count at that moment, so a second call goes on where the first
  // stopped, and an index freed by a deletion is used again. A failed ASSERT leaves this helper,
  // not the test that called it.
  void Fill(int n, BOOL select = FALSE) {
    for (int k = 0; k < n; ++k) {
      int i = spin_.GetCount();
      ASSERT_TRUE(spin_.AddItem(new CountedClip(&deleted_), "style " + std::to_string(i),
                                Solid(kW, kH, ItemColour(i)), select));
    }
  }
  COLORREF SlotPixel(int s) { return WindowPixels(&spin_).GetPixel(SlotCentre(s).x, SlotCentre(s).y); }
  void ClickSlot(int s) { ClickWindow(&spin_, SlotCentre(s).x, SlotCentre(s).y); }
  std::pair<bool, bool> Buttons() {
    return {spin_.LeftButton().IsWindowEnabled() != FALSE, spin_.RightButton().IsWindowEnabled() != FALSE};
  }
  void ShiftKey(UINT vk) {
    KeyDown(VK_SHIFT);
    PressKey(vk);
    KeyUp(VK_SHIFT);
  }
  // As a member of the derived class it is destroyed before owner_ and deleted_ in ListTest, so
  // clips it still holds can count themselves.
  CListSpin spin_;
};

TEST_F(ListSpinTest, ButtonsFollowThePageAndTheSelectionKeepsItsSlot) {
  EXPECT_EQ(spin_.LeftButton().GetWindowText(), "LeftBTN");
  EXPECT_EQ(spin_.LeftButton().GetDlgCtrlID(), 10000);
  EXPECT_EQ(spin_.RightButton().GetWindowText(), "RightBTN");
  Fill(5);
  EXPECT_EQ(Buttons(), std::make_pair(false, false));
  Fill(1);
  EXPECT_EQ(Buttons(), std::make_pair(false, true));
  EXPECT_EQ(spin_.PageStart(), 0);
  Fill(1);
  Fill(1, TRUE);  // the eighth shows in the last slot
  // Item 7 in slot 4 puts item 7 - 4 = 3 in slot 0; 3 + 5 is the count, so nothing lies to the
  // right.
  EXPECT_EQ(spin_.PageStart(), 3);
  EXPECT_EQ(spin_.GetSelected(), 7);
  EXPECT_EQ(SlotPixel(4), ItemColour(7));
  EXPECT_EQ(SlotPixel(0), ItemColour(3));
  EXPECT_EQ(Buttons(), std::make_pair(true, false));
  EXPECT_TRUE(spin_.DeleteSelectedItem());
  EXPECT_EQ(spin_.GetCount(), 7);
  // With seven items the last full page starts at 7 - 5 = 2, so the page moves back rather than
  // leave a slot empty.
  EXPECT_EQ(spin_.PageStart(), 2);
  EXPECT_EQ(deleted_, 1);
  Fill(3, TRUE);  // ten items, the last selected on page 5
  ASSERT_EQ(spin_.PageStart(), 5);
  Take();
  // On the last page the right button is disabled, so the command goes straight to the list to
  // reach its handler.
  spin_.SendMessage(WM_COMMAND, MAKEWPARAM(CListSpin::kRightId, BN_CLICKED), 0);
  EXPECT_EQ(spin_.PageStart(), 5);
  EXPECT_TRUE(Take().empty()) << "nothing moved, nothing posted";
  ClickWindow(&spin_.LeftButton(), 5, 5);
  EXPECT_EQ(spin_.PageStart(), 4);
  EXPECT_EQ(spin_.GetSelected(), 8);
  EXPECT_EQ(SlotPixel(4), ItemColour(8)) << "the selection keeps its slot";
  EXPECT_EQ(GetFocus(), spin_.m_hWnd) << "the list takes the focus back";
  ClickWindow(&spin_.RightButton(), 5, 5);
  EXPECT_EQ(spin_.PageStart(), 5);
  EXPECT_EQ(spin_.GetSelected(), 9);
  std::vector<Noted> got = Take();
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const Noted& n : got)
    if (n.message == WM_LISTSPIN_SELCHANGE) seen.push_back({n.message, n.wparam});
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_LISTSPIN_SELCHANGE, 8}, {WM_LISTSPIN_SELCHANGE, 9}}));
  EXPECT_TRUE(spin_.DeleteAllItems());
  // 8 + 3 clips were added: one went with the single deletion, ten go here.
  EXPECT_EQ(deleted_, 11);
  EXPECT_EQ(Buttons(), std::make_pair(false, false));
  EXPECT_FALSE(spin_.DeleteAllItems());
}

TEST_F(ListSpinTest, ClicksAndKeysSelectAndNotifyTheParent) {
  Fill(7);
  ClickSlot(2);
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_LISTSPIN_SELCHANGE);
  EXPECT_EQ(got[0].wparam, 2u);
  EXPECT_EQ(got[1].message, WM_LIST_ITEM_SELECTED);
  ClickSlot(2);
  EXPECT_EQ(TakeMessages(), std::vector<UINT>{WM_LIST_ITEM_ACTIVATED}) << "the second click is a double click";
  // Lets the double-click time run out, so that the next click counts as a single one again.
  Advance(600);
  ClickSlot(2);
  EXPECT_EQ(TakeMessages(), std::vector<UINT>{WM_LIST_ITEM_SELECTED}) << "the selection did not change";
  ClickWindow(&spin_, 5, 5);  // outside every slot
  ClickWindow(&spin_, SlotCentre(2).x, 95);
  EXPECT_EQ(spin_.GetSelected(), 2);
  EXPECT_TRUE(Take().empty());

  // The rows run in order on one list, each starting from the state the row before left, so they
  // cannot be reordered. The page follows once the selection leaves it: item 5 in slot 4 gives
  // page 1, item 6 gives page 2, the last of seven items, where a further Right posts nothing.
  struct Case {
    UINT key;
    bool shift;
    int selected, page;
    std::vector<UINT> posted;
  } cases[] = {
      {VK_LEFT, false, 2, 0, {}},
      {VK_LEFT, true, 1, 0, {WM_LISTSPIN_SELCHANGE}},
      {VK_RIGHT, true, 2, 0, {WM_LISTSPIN_SELCHANGE}},
      {VK_RIGHT, true, 3, 0, {WM_LISTSPIN_SELCHANGE}},
      {VK_RIGHT, true, 4, 0, {WM_LISTSPIN_SELCHANGE}},
      {VK_RIGHT, true, 5, 1, {WM_LISTSPIN_SELCHANGE}},
      {VK_RIGHT, true, 6, 2, {WM_LISTSPIN_SELCHANGE}},
      {VK_RIGHT, true, 6, 2, {}},
      {VK_DOWN, true, 6, 2, {}},
      {VK_RETURN, false, 6, 2, {WM_LIST_ITEM_SELECTED, WM_LIST_ITEM_ACTIVATED}},
  };
  owner_.keys_up.clear();
  for (const Case& c : cases) {
    if (c.shift)
      ShiftKey(c.key);
    else
      PressKey(c.key);
    EXPECT_EQ(spin_.GetSelected(), c.selected) << c.key;
    EXPECT_EQ(spin_.PageStart(), c.page) << c.key;
    EXPECT_EQ(TakeMessages(), c.posted) << c.key;
  }
  // Shift comes up past the list; of the arrows only Down did.
  std::vector<UINT> passed;
  for (UINT k : owner_.keys_up)
    if (k != VK_SHIFT) passed.push_back(k);
  EXPECT_EQ(passed, std::vector<UINT>{VK_DOWN});

  // The page starts at 2 by now, so slot 1 holds item 3. The menu notice comes alone: a right
  // click posts no selection change, though item 6 was selected.
  MoveToWindow(&spin_, SlotCentre(1).x, SlotCentre(1).y);
  MouseDown(1);
  MouseUp(1);
  got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Noted{"owner", WM_LIST_ITEM_MENU, 1, owner_.m_hWnd, spin_.GetItem(3)->m_data, nullptr,
                           ItemColour(3)}));
  MoveToWindow(&spin_, 5, 5);
  MouseDown(1);
  MouseUp(1);
  EXPECT_TRUE(Take().empty()) << "a right click on no item posts nothing";

  // The notices go to the parent of the moment.
  spin_.SetParent(&target_);
  ClickWindow(&spin_, SlotCentre(0).x, SlotCentre(0).y);
  got = Take();
  // Without this an empty log would pass the loop below unchecked.
  ASSERT_FALSE(got.empty());
  for (const Noted& n : got) EXPECT_EQ(n.who, "target");
}

TEST_F(ListSpinTest, EmptySlotsShowTheFramePictureInsideTheBorder) {
  spin_.m_border = TRUE;
  spin_.m_borderColour = kBorder;
  spin_.m_borderThickness = 2;
  Fill(2, TRUE);
  vs::Bitmap px = WindowPixels(&spin_);
  EXPECT_EQ(px.GetPixel(SlotCentre(0).x, SlotCentre(0).y), ItemColour(0));
  EXPECT_EQ(px.GetPixel(SlotCentre(1).x, SlotCentre(1).y), ItemColour(1));
  for (int s : {2, 3, 4}) {
    RECT cell = spin_.SlotRect(s);
    EXPECT_EQ(px.GetPixel(cell.left, cell.top), kFrame) << s;  // stretched over the whole slot
    EXPECT_EQ(px.GetPixel(cell.right - 1, cell.bottom - 1), kFrame) << s;
  }
  // Slot 0 ends at x = 113 and slot 1 begins at 119, so x = 116 is in the gap.
  EXPECT_EQ(px.GetPixel(kLeft + kGap + kW + 2, kTop + 5), kBackground);  // between slots 0 and 1
  EXPECT_EQ(px.GetPixel(0, 100), kBorder);
  EXPECT_EQ(px.GetPixel(1, 100), kBorder);
  EXPECT_EQ(px.GetPixel(2, 100), kBackground);
  RECT cell = spin_.SlotRect(1);
  EXPECT_EQ(px.GetPixel(cell.left + 1, cell.top + 30), spin_.m_frameUnfocused);
}

// The list dresses itself from its layout section: the arrows' pictures and
// places and the item area with its frame. A section it cannot read leaves
// it bare but working, with log lines naming the file and what is missing.
TEST_F(ListSpinTest, ItsLayoutSectionDressesItAndAMissingOneLeavesItWorking) {
  files_.Write("skin/skin00/ctrl/arrow.KUB", Kub({Solid(18, 40, RGB(9, 9, 9))}));
  files_.Write("skin/skin00/def/frame.KUB", Kub({Solid(10, 10, RGB(0, 0, 200))}));
  const std::string section =
      "<SKIN_CONTROL><IDD_STRIP>"
      "<EXT_CONTROL_IMAGE><CONTROL_INFO Cid='10000' CtrlPoint='2,12' BasePath='skin/skin00/ctrl/arrow.KUB'/>"
      "<CONTROL_INFO Cid='10001' CtrlPoint='490,12' BasePath='skin/skin00/ctrl/arrow.KUB'/></EXT_CONTROL_IMAGE>"
      "<EXT_DRAW_POSITION><CONTROL_INFO Cid='10002' CtrlPoint='30,10' CtrlSize='455,63'"
      " BasePath='skin/skin00/def/frame.KUB'/></EXT_DRAW_POSITION></IDD_STRIP></SKIN_CONTROL>";
  AppContext skinned(files_.Path() + "/");
  // The file name is taken from the context's own SkinControlPath, so the section is put where the
  // list will look for it.
  files_.WriteText("skin_control/" + std::filesystem::path(skinned.SkinControlPath()).filename().string(), section);
  InstallAppContext(&skinned);
  EXPECT_TRUE(spin_.LoadLayout("//IDD_STRIP"));
  RECT right;
  spin_.RightButton().GetWindowRect(&right);
  spin_.ScreenToClient(&right);
  // The point (490, 12) comes from the section, the size 18 x 40 from the arrow picture.
  EXPECT_EQ(right, (RECT{490, 12, 508, 52}));
  EXPECT_EQ(spin_.SlotRect(0), (RECT{35, 10, 120, 73})) << "gaps of 5 in the 455-pixel area";
  // SlotPixel still uses the old geometry, but its point (71, 53) also lies inside the new slot 0.
  EXPECT_EQ(SlotPixel(0), RGB(0, 0, 200)) << "the section's frame in an empty slot";

  vs::LogCapture log;
  EXPECT_FALSE(spin_.LoadLayout("//IDD_NO_STRIP"));
  EXPECT_NE(log.Text().find(skinned.SkinControlPath()), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("item area"), std::string::npos) << log.Text();
  // skinned is a local and dies when the test body ends, before TearDown clears the installed
  // context, so the fixture's own context has to be put back here.
  InstallAppContext(&context_);
  Fill(6, TRUE);
  EXPECT_EQ(spin_.GetSelected(), 5);
  EXPECT_EQ(Buttons(), std::make_pair(true, false));
}

TEST_F(ListSpinTest, ItemsDraggedOutAreDroppedOnTheWindowUnderThePointer) {
  ASSERT_TRUE(spin_.m_dragImages.Create(kW, kH, ILC_COLORDDB | ILC_MASK, 1, 1));
  spin_.m_dragEnabled = TRUE;
  Fill(3);
  MoveToWindow(&spin_, SlotCentre(1).x, SlotCentre(1).y);
  MouseDown();
  // The target begins at (700, 100) and its child at (50, 50) inside it, so (800, 200) is the
  // middle of the child. The drop is addressed to the child, and target_ notes it because it
  // catches its children's notices.
  MoveMouse(800, 200);
  EXPECT_TRUE(spin_.Dragging());
  MouseUp();
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_LISTSPIN_SELCHANGE);
  EXPECT_EQ(got[1].message, WM_LIST_ITEM_SELECTED);
  EXPECT_EQ(got[2], (Noted{"target", WM_LIST_ITEM_DROPPED, 1, target_child_.m_hWnd, spin_.GetItem(1)->m_data, nullptr,
                           ItemColour(1)}));
  // Adding fails for the empty picture, yet the list has taken the clip over and deletes it, so
  // the caller must not.
  EXPECT_FALSE(spin_.AddItem(new CountedClip(&deleted_), "", vs::Bitmap(), TRUE));
  EXPECT_EQ(deleted_, 1);
}

}  // namespace
