// The item list: rows, empty cells, overlays and the selection frame as
// pixels; selection by click, keys (acting on release, with Shift) and the
// wheel (every third message); scrolling counted in rows; the tool tip; the
// notices to the owner, the main window and the window under the pointer
// (the drag out posts the selection to the owner before the drop); and every
// item deleting its clip exactly once.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/controls/list_edit.h"
#include "ui/controls/tests/list_fixture.h"
#include "win/drag_image.h"

using namespace vs::testing;
using namespace list_fixture;
using skin_files::Kub;
using skin_files::Solid;

namespace {

constexpr int kW = 20, kH = 16;
// A 200 x 100 list with a 4 x 4 grid of 20 x 16 items: gaps 24 and 7.
constexpr int kGapX = 24, kGapY = 7, kPitch = kH + kGapY;
constexpr COLORREF kBackground = RGB(1, 2, 3), kEmptyCell = RGB(90, 90, 90), kOverlay = RGB(250, 250, 0);

COLORREF ItemColour(int i) { return RGB(40 + i * 10, 200 - i * 5, 30); }
POINT CellOrigin(int i, int first_row = 0) {
  return POINT{kGapX + (i % 4) * (kW + kGapX), kGapY + (i / 4 - first_row) * kPitch};
}

class ListEditTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    ASSERT_TRUE(list_.Create(MakeRect(10, 10, 200, 100), &owner_, 55));
    list_.m_itemWidth = kW;
    list_.m_itemHeight = kH;
    list_.m_background = kBackground;
    list_.SetGridLayout(4, 4);
    ASSERT_EQ(list_.GapX(), kGapX);
    ASSERT_EQ(list_.GapY(), kGapY);
  }
  void Fill(int n, BOOL select = FALSE) {
    for (int k = 0; k < n; ++k) {
      int i = list_.GetCount();
      ASSERT_TRUE(list_.AddItem(new CountedClip(&deleted_), "item " + std::to_string(i), Solid(kW, kH, ItemColour(i)),
                                select));
    }
  }
  CClipBase* Data(int i) const { return list_.GetItem(i)->m_data; }
  // Client point at the centre of item i's cell (as it is now scrolled).
  POINT Centre(int i) const {
    RECT r = list_.GetItemRect(i);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void ClickItem(int i) { ClickWindow(&list_, Centre(i).x, Centre(i).y); }
  SCROLLINFO Bar() const {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(list_.m_hWnd, SB_VERT, &info);
    return info;
  }
  void ShiftKey(UINT vk) {
    KeyDown(VK_SHIFT);
    PressKey(vk);
    KeyUp(VK_SHIFT);
  }
  CListEdit list_;
};

TEST_F(ListEditTest, RowsEmptyCellsOverlaysAndTheSelectionFrameAreDrawn) {
  // Empty-cell list: picture 1 is the frame to use; the overlay keys its
  // top-left pixel out.
  ASSERT_TRUE(list_.m_emptyCells.Load(
      files_.Write("none.kub", Kub({Solid(kW, kH, RGB(9, 9, 9)), Solid(kW, kH, kEmptyCell)}))));
  vs::Bitmap overlay = Solid(6, 4, kOverlay);
  overlay.SetPixel(0, 0, skin_files::kKey);
  ASSERT_TRUE(list_.m_overlay.Load(files_.Write("icon.kub", Kub({overlay}))));
  list_.m_emptyIndex = 1;
  list_.m_emptyEnabled = list_.m_overlayEnabled = TRUE;
  list_.m_overlayOffset = POINT{12, 10};
  Fill(5);
  list_.UpdateScrollRange();  // selects item 0
  vs::Bitmap px = WindowPixels(&list_);
  for (int i = 0; i < 5; ++i) {
    POINT o = CellOrigin(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(px.GetPixel(o.x + 5, o.y + 5), ItemColour(i));
    EXPECT_EQ(px.GetPixel(o.x + 13, o.y + 11), kOverlay);  // the overlay's second pixel
    EXPECT_EQ(px.GetPixel(o.x + 12, o.y + 10), ItemColour(i));  // its key pixel shows the item
    EXPECT_EQ(px.GetPixel(o.x + kW + 1, o.y + 5), kBackground);  // the gap
  }
  for (int i : {5, 9, 15}) {
    POINT o = CellOrigin(i);
    EXPECT_EQ(px.GetPixel(o.x + 5, o.y + 5), kEmptyCell) << i;
  }
  // The selection frame: two nested one-pixel rectangles inside the cell.
  POINT o = CellOrigin(0);
  EXPECT_EQ(px.GetPixel(o.x, o.y + 8), list_.m_frameUnfocused);
  EXPECT_EQ(px.GetPixel(o.x + 1, o.y + 8), list_.m_frameUnfocused);
  EXPECT_EQ(px.GetPixel(o.x + 2, o.y + 8), ItemColour(0));
  EXPECT_EQ(px.GetPixel(o.x + kW - 1, o.y + kH - 2), list_.m_frameUnfocused);
  EXPECT_EQ(CountColour(px, list_.m_frameUnfocused), 2 * (kW + kH - 2) + 2 * (kW + kH - 6));
  list_.SetFocus();
  px = WindowPixels(&list_);
  EXPECT_EQ(px.GetPixel(o.x, o.y + 8), list_.m_frameFocused);
  EXPECT_EQ(CountColour(px, list_.m_frameUnfocused), 0);
}

TEST_F(ListEditTest, ScrollingCountsRowsAndTheEmptyFramesStayInPlace) {
  ASSERT_TRUE(list_.m_emptyCells.Load(files_.Write("none.kub", Kub({Solid(kW, kH, kEmptyCell)}))));
  list_.m_emptyEnabled = TRUE;
  Fill(10);
  list_.UpdateScrollRange();
  EXPECT_EQ(Bar().nMax, 0);  // ten items fit
  Fill(7);
  list_.UpdateScrollRange();
  EXPECT_EQ(Bar().nMax, 1);  // seventeen items: one row below
  list_.UpdateScrollRange();
  EXPECT_EQ(Bar().nMax, 2) << "the range adds to the bar, which the owner resets first";
  SCROLLINFO zero{};
  zero.fMask = SIF_ALL;
  SetScrollInfo(list_.m_hWnd, SB_VERT, &zero, TRUE);
  list_.UpdateScrollRange();
  EXPECT_EQ(Bar().nMax, 1);  // seventeen items: one row below
  EXPECT_EQ(Bar().nPos, 0);
  EXPECT_EQ(list_.GetSelected(), 0);

  struct Step {
    UINT code, position;
    int pos, offset;
  } steps[] = {{SB_LINEDOWN, 0, 1, kPitch},  {SB_LINEDOWN, 0, 1, kPitch}, {SB_LINEUP, 0, 0, 0},
               {SB_LINEUP, 0, 0, 0},         {SB_PAGEDOWN, 0, 1, kPitch}, {SB_PAGEUP, 0, 0, 0},
               {SB_THUMBTRACK, 1, 1, kPitch}, {SB_THUMBPOSITION, 0, 0, 0}, {SB_ENDSCROLL, 5, 0, 0}};
  for (const Step& s : steps) {
    list_.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, s.position), 0);
    EXPECT_EQ(Bar().nPos, s.pos) << s.code;
    EXPECT_EQ(list_.ScrollOffset(), s.offset) << s.code;
  }
  // One row down: item 4 shows where item 0 was, the frames stay where they were.
  list_.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  vs::Bitmap px = WindowPixels(&list_);
  EXPECT_EQ(px.GetPixel(CellOrigin(0).x + 5, CellOrigin(0).y + 5), ItemColour(4));
  EXPECT_EQ(px.GetPixel(CellOrigin(15).x + 5, CellOrigin(15).y + 5), kEmptyCell);
  EXPECT_EQ(px.GetPixel(CellOrigin(12).x + 5, CellOrigin(12).y + 5), ItemColour(16));
  EXPECT_EQ(list_.HitTest(CellOrigin(0).x + 1, CellOrigin(0).y + 1), 4);
}

TEST_F(ListEditTest, AddingAndDeletingSelectedItemsKeepsTheLastRowsInView) {
  Fill(16, TRUE);
  EXPECT_EQ(Bar().nMax, 0);
  EXPECT_EQ(list_.GetSelected(), 15);
  Fill(1, TRUE);  // the seventeenth opens a row below the visible ones
  EXPECT_EQ(Bar().nMax, 1);
  EXPECT_EQ(Bar().nPos, 1);
  EXPECT_EQ(list_.ScrollOffset(), kPitch);
  Fill(1, TRUE);  // the eighteenth shares that row
  EXPECT_EQ(Bar().nMax, 1);
  EXPECT_TRUE(list_.DeleteSelectedItem());
  EXPECT_EQ(Bar().nMax, 1) << "the last row still holds one item";
  EXPECT_EQ(list_.GetSelected(), -1);
  EXPECT_FALSE(list_.DeleteSelectedItem());
  list_.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);  // already at the bottom
  EXPECT_EQ(list_.ScrollOffset(), kPitch);
  ClickItem(16);
  EXPECT_EQ(list_.GetSelected(), 16);
  EXPECT_TRUE(list_.DeleteSelectedItem());
  EXPECT_EQ(Bar().nMax, 0);
  EXPECT_EQ(Bar().nPos, 0);
  EXPECT_EQ(list_.ScrollOffset(), 0);
  EXPECT_EQ(deleted_, 2);
  // Overflowing, the gaps come from the narrowed area.
  list_.m_rcArea.right -= 15;
  Fill(1, TRUE);
  EXPECT_EQ(list_.GapX(), (200 - 15 - 4 * kW) / 5);
  EXPECT_TRUE(list_.DeleteAllItems());
  EXPECT_EQ(list_.GapX(), kGapX);
  EXPECT_EQ(Bar().nMax, 0);
  EXPECT_FALSE(list_.DeleteAllItems());
}

TEST_F(ListEditTest, ClicksSelectAndNotifyTheOwner) {
  Fill(6);
  ClickItem(2);
  EXPECT_EQ(list_.GetSelected(), 2);
  EXPECT_TRUE(list_.HasFocusFrame());
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].who, "owner");
  EXPECT_EQ(got[0].message, WM_LIST_ITEM_SELECTED);  // released over the list itself: no drop

  ClickWindow(&list_, 2, 2);  // between cells
  EXPECT_EQ(list_.GetSelected(), 2);
  EXPECT_TRUE(TakeMessages().empty());

  MoveToWindow(&list_, Centre(4).x, Centre(4).y);
  MouseDown(1);
  MouseUp(1);
  got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Noted{"owner", WM_LIST_ITEM_MENU, 1, owner_.m_hWnd, Data(4), nullptr, ItemColour(4)}));
  EXPECT_EQ(list_.GetSelected(), 4);
  MoveToWindow(&list_, 2, 95);
  MouseDown(1);
  MouseUp(1);
  EXPECT_EQ(TakeMessages(), std::vector<UINT>{WM_LIST_EMPTY_MENU});

  // A double click: the first click selects, the second activates.
  ClickItem(1);
  ClickItem(1);
  got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_LIST_ITEM_SELECTED);
  EXPECT_EQ(got[1].message, WM_LIST_ITEM_ACTIVATED);
  EXPECT_EQ(got[1].item_data, Data(1));
}

TEST_F(ListEditTest, KeysActOnReleaseAndArrowsOnlyWithShift) {
  Fill(10);
  list_.SetFocus();
  Take();
  // Without a selection an arrow selects the first item.
  ShiftKey(VK_DOWN);
  EXPECT_EQ(list_.GetSelected(), 0);
  struct Case {
    int from;
    UINT key;
    int to;
  } cases[] = {
      {0, VK_LEFT, 0},  {4, VK_LEFT, 4},   {5, VK_LEFT, 4},  {3, VK_RIGHT, 3}, {8, VK_RIGHT, 9},
      {9, VK_RIGHT, 9}, {1, VK_DOWN, 5},   {6, VK_DOWN, 6},  {5, VK_DOWN, 9},  {5, VK_UP, 1},
      {2, VK_UP, 2},
  };
  for (const Case& c : cases) {
    list_.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(Centre(c.from).x, Centre(c.from).y));
    list_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(Centre(c.from).x, Centre(c.from).y));
    ASSERT_EQ(list_.GetSelected(), c.from);
    ShiftKey(c.key);
    EXPECT_EQ(list_.GetSelected(), c.to) << c.from << " key " << c.key;
  }
  Take();
  // The press alone does nothing; the release acts.
  KeyDown(VK_SHIFT);
  KeyDown(VK_LEFT);
  EXPECT_EQ(list_.GetSelected(), 2);
  KeyUp(VK_LEFT);
  EXPECT_EQ(list_.GetSelected(), 1);
  KeyUp(VK_SHIFT);
  PressKey(VK_RIGHT);  // no Shift: nothing
  EXPECT_EQ(list_.GetSelected(), 1);
  EXPECT_TRUE(TakeMessages().empty()) << "moving the selection posts nothing";
  PressKey(VK_RETURN);
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_LIST_ITEM_SELECTED);
  EXPECT_EQ(got[1].message, WM_LIST_ITEM_ACTIVATED);
  EXPECT_EQ(got[1].item_data, Data(1));
}

TEST_F(ListEditTest, UpAndDownScrollOneRowAtTheVisibleEdges) {
  Fill(24);
  SCROLLINFO zero{};
  SetScrollInfo(list_.m_hWnd, SB_VERT, &zero, TRUE);
  list_.UpdateScrollRange();
  ASSERT_EQ(Bar().nMax, 2);
  list_.SetFocus();
  for (int i : {0, 4, 8, 12}) ShiftKey(VK_DOWN), (void)i;
  EXPECT_EQ(list_.GetSelected(), 16);
  EXPECT_EQ(list_.ScrollOffset(), kPitch);
  ShiftKey(VK_DOWN);
  EXPECT_EQ(list_.GetSelected(), 20);
  EXPECT_EQ(list_.ScrollOffset(), 2 * kPitch);
  ShiftKey(VK_DOWN);  // the last row of the list: no scroll, no move
  EXPECT_EQ(list_.GetSelected(), 20);
  EXPECT_EQ(list_.ScrollOffset(), 2 * kPitch);
  EXPECT_EQ(Bar().nPos, 2);
  for (int i = 0; i < 3; ++i) ShiftKey(VK_UP);
  EXPECT_EQ(list_.GetSelected(), 8);  // on the top visible row now
  EXPECT_EQ(list_.ScrollOffset(), 2 * kPitch);
  ShiftKey(VK_UP);
  EXPECT_EQ(list_.GetSelected(), 4);
  EXPECT_EQ(list_.ScrollOffset(), kPitch);
  EXPECT_EQ(Bar().nPos, 1);
  vs::Bitmap px = WindowPixels(&list_);
  EXPECT_EQ(px.GetPixel(CellOrigin(0).x + 5, CellOrigin(0).y + 5), ItemColour(4));
}

TEST_F(ListEditTest, TheWheelActsOnEveryThirdMessage) {
  Fill(16);
  list_.SetFocus();
  ShiftKey(VK_RIGHT);  // selects item 0
  MoveToWindow(&list_, 5, 5);
  std::vector<int> moved;
  for (int n = 0; n < 7; ++n) {
    int before = list_.GetSelected();
    Wheel(-120);
    if (list_.GetSelected() != before) moved.push_back(n);
  }
  // The count is shared by every list, so where it stands is unknown here:
  // the steps taken are three messages apart.
  ASSERT_GE(moved.size(), 2u);
  for (std::size_t i = 1; i < moved.size(); ++i) EXPECT_EQ(moved[i] - moved[i - 1], 3);
  int at = list_.GetSelected();
  for (int n = 0; n < 3; ++n) Wheel(120);
  EXPECT_EQ(list_.GetSelected(), at - 4) << "a positive turn moves up";
}

TEST_F(ListEditTest, TheToolTipShowsTheTextOfTheItemUnderThePointer) {
  Fill(3);
  ASSERT_TRUE(list_.EnableToolTip());
  MoveToWindow(&list_, Centre(1).x, Centre(1).y);
  MoveToWindow(&list_, Centre(1).x + 1, Centre(1).y);
  Advance(CToolTipCtrl::kInitialDelayMs + 100);
  EXPECT_EQ(list_.ToolTip()->ShownText(), "item 1");
  MoveToWindow(&list_, Centre(2).x, Centre(2).y);
  Advance(CToolTipCtrl::kInitialDelayMs + 100);
  EXPECT_EQ(list_.ToolTip()->ShownText(), "item 2");
}

// The item's tip goes when the item is dragged away: it neither follows the
// drag nor stays up after the drop elsewhere.
TEST_F(ListEditTest, ADragTakesTheToolTipDown) {
  ASSERT_TRUE(list_.m_dragImages.Create(kW, kH, ILC_COLORDDB | ILC_MASK, 1, 1));
  list_.m_dragEnabled = TRUE;
  Fill(3);
  ASSERT_TRUE(list_.EnableToolTip());
  MoveToWindow(&list_, Centre(1).x, Centre(1).y);
  MoveToWindow(&list_, Centre(1).x + 1, Centre(1).y);
  Advance(CToolTipCtrl::kInitialDelayMs + 100);
  ASSERT_TRUE(list_.ToolTip()->IsShown());
  MouseDown();
  MoveToWindow(&list_, Centre(2).x, Centre(2).y);  // over another item, dragging
  ASSERT_TRUE(list_.Dragging());
  Advance(CToolTipCtrl::kInitialDelayMs + 100);
  EXPECT_FALSE(list_.ToolTip()->IsShown()) << "the tip follows the drag";
  MoveMouse(800, 200);
  MouseUp();
  Advance(CToolTipCtrl::kInitialDelayMs + 100);
  EXPECT_FALSE(list_.ToolTip()->IsShown()) << "the tip stays up after the drop";
}

TEST_F(ListEditTest, FocusIsReportedToTheMainWindow) {
  Fill(2);
  list_.m_reportFocus = TRUE;
  ClickItem(0);
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].who, "main");
  EXPECT_EQ(got[0].message, WM_LIST_FOCUSED);
  MoveToWindow(&list_, 5, 5);
  MoveMouse(5, 5);  // out of the list
  got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].who, "main");
  EXPECT_EQ(got[0].message, WM_LIST_UNFOCUSED);
}

TEST_F(ListEditTest, ADragOutPostsTheSelectionToTheOwnerBeforeTheDropReachesTheWindowUnderThePointer) {
  ASSERT_TRUE(list_.m_dragImages.Create(kW, kH, ILC_COLORDDB | ILC_MASK, 1, 1));
  list_.m_dragEnabled = TRUE;
  Fill(3);
  MoveToWindow(&list_, Centre(2).x, Centre(2).y);
  MouseDown();
  EXPECT_EQ(list_.GetSelected(), 2);
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr) << "no picture before the pointer moves";
  // Over the target's child: the picture follows, centred on the pointer,
  // and the pointer still finds the child under it.
  MoveMouse(800, 200);
  ASSERT_TRUE(list_.Dragging());
  HWND picture = vs::ProgramDrag().Window();
  ASSERT_NE(picture, nullptr);
  RECT at;
  CWnd::FromHandle(picture)->GetWindowRect(&at);
  EXPECT_EQ(at.left, 800 - kW / 2);
  EXPECT_EQ(at.top, 200 - kH / 2);
  EXPECT_EQ(Screenshot().GetPixel(800, 200), ItemColour(2));
  EXPECT_EQ(WindowFromPoint(POINT{800, 200}), target_child_.m_hWnd);
  MouseUp();
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr);
  EXPECT_EQ(list_.m_dragImages.GetImageCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].who, "owner");
  EXPECT_EQ(got[0].message, WM_LIST_ITEM_SELECTED);
  EXPECT_EQ(got[1], (Noted{"target", WM_LIST_ITEM_DROPPED, 1, target_child_.m_hWnd, Data(2), nullptr, ItemColour(2)}));
  EXPECT_NE(Screenshot().GetPixel(800, 200), ItemColour(2)) << "the picture is gone";

  // Without drag pictures the release over another window drops all the same.
  list_.m_dragEnabled = FALSE;
  MoveToWindow(&list_, Centre(0).x, Centre(0).y);
  MouseDown();
  MoveMouse(750, 120);
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr);
  MouseUp();
  got = Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], (Noted{"target", WM_LIST_ITEM_DROPPED, 1, target_.m_hWnd, Data(0), nullptr, ItemColour(0)}));
}

TEST_F(ListEditTest, EveryItemDeletesItsClipOnce) {
  Fill(5);
  list_.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(Centre(3).x, Centre(3).y));
  list_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(Centre(3).x, Centre(3).y));
  EXPECT_TRUE(list_.DeleteSelectedItem());
  EXPECT_EQ(deleted_, 1);
  EXPECT_EQ(list_.GetCount(), 4);
  EXPECT_EQ(list_.GetItem(3)->m_text, "item 4");
  EXPECT_TRUE(list_.DeleteAllItems());
  EXPECT_EQ(deleted_, 5);
  // Refused items delete the clip they were given too.
  EXPECT_FALSE(list_.AddItem(new CountedClip(&deleted_), "none", vs::Bitmap(), TRUE));
  EXPECT_EQ(deleted_, 6);
  EXPECT_EQ(list_.GetCount(), 0);
  // A list that does not own its pictures leaves them to their keeper.
  vs::Bitmap kept = Solid(kW, kH, ItemColour(7));
  list_.m_ownsPictures = FALSE;
  ASSERT_TRUE(list_.AddItem(new CountedClip(&deleted_), "kept", kept, TRUE));
  EXPECT_FALSE(list_.GetItem(0)->m_ownsPicture);
  {
    auto* doomed = new CListEdit;
    ASSERT_TRUE(doomed->Create(MakeRect(10, 150, 200, 100), &owner_, 56));
    ASSERT_TRUE(doomed->AddItem(new CountedClip(&deleted_), "a", kept, FALSE));
    ASSERT_TRUE(doomed->AddItem(new CountedClip(&deleted_), "b", kept, TRUE));
    delete doomed;
  }
  EXPECT_EQ(deleted_, 8);
  EXPECT_EQ(kept.GetPixel(0, 0), ItemColour(7));
  EXPECT_TRUE(list_.DeleteSelectedItem());
  EXPECT_EQ(deleted_, 9);
  EXPECT_EQ(kept.GetPixel(0, 0), ItemColour(7));
}

TEST_F(ListEditTest, AnEmptyListOnlyAnswersTheRightButton) {
  list_.SetFocus();
  ClickWindow(&list_, 50, 50);
  PressKey(VK_RETURN);
  ShiftKey(VK_DOWN);
  Wheel(-120);
  Wheel(-120);
  Wheel(-120);
  EXPECT_EQ(list_.GetSelected(), -1);
  EXPECT_TRUE(TakeMessages().empty());
  MoveToWindow(&list_, 50, 50);
  MouseDown(1);
  MouseUp(1);
  EXPECT_EQ(TakeMessages(), std::vector<UINT>{WM_LIST_EMPTY_MENU});
}

}  // namespace
