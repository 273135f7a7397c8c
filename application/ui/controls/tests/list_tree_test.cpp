// The two-level list: groups as rows and their children as cells, scrolled
// by rows and by columns as groups and children come and go; keys moving
// between groups only where the entry exists; cell pictures and overlays
// for group items and children; the record naming the group's clip; and
// every entry deleting its clip once.
#include <gtest/gtest.h>

#include "ui/controls/list_tree.h"
#include "ui/controls/tests/list_fixture.h"

using namespace vs::testing;
using namespace list_fixture;
using skin_files::Kub;
using skin_files::Solid;

namespace {

// Runs a CListTree of four columns by four rows through scrolling, keys, drawing, dragging and
// deletion, and checks it by its getters, its pixels and the notices in the shared log. Entry 0 of
// a group is the group's own item and its children follow from 1, so a group with four children
// has five entries. Group builds such a row, and Data, Centre and Press then address a cell by
// group and entry. Colours are derived from the same two numbers, which lets a pixel identify the
// entry drawn there.
constexpr int kW = 40, kH = 30;
// A 260 x 220 list: gaps of 20 both ways.
constexpr int kGap = 20;
constexpr COLORREF kFirstCell = RGB(60, 60, 60), kOtherCell = RGB(80, 80, 80), kGroupMark = RGB(250, 0, 0),
                   kChildMark = RGB(0, 0, 250);

COLORREF Colour(int g, int e) { return RGB(20 + g * 40, 30 + e * 30, 200); }
// Takes the visible column and row, not the entry, so what it points at changes with scrolling.
// Cells repeat every 60 pixels across and 50 down: column 3 starts at x = 200.
POINT CellOrigin(int column, int row) { return POINT{kGap + column * (kW + kGap), kGap + row * (kH + kGap)}; }

class ListTreeTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    ASSERT_TRUE(tree_.Create(MakeRect(10, 10, 260, 220), &owner_, 60));
    // The cell size is set before SetGridLayout so that the gaps follow from it: four cells of 40
    // leave 100 of 260 pixels for five gaps, four of 30 leave 100 of 220, so both gaps are 20.
    tree_.m_itemWidth = kW;
    tree_.m_itemHeight = kH;
    tree_.SetGridLayout();
    ASSERT_EQ(tree_.GapX(), kGap);
    ASSERT_EQ(tree_.GapY(), kGap);
  }
  // A group with `children` children; returns the group's clip.
  CClipBase* Group(int children) {
    int g = tree_.GetGroupCount();
    // The tree owns the clip once it is added, but its address is still needed: AddChild finds the
    // group by it.
    auto* clip = new CountedClip(&deleted_);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(tree_.AddGroup(clip, Solid(kW, kH, Colour(g, 0)), "file " + std::to_string(g)));
    for (int e = 1; e <= children; ++e)
      EXPECT_TRUE(tree_.AddChild(new CountedClip(&deleted_), clip, Solid(kW, kH, Colour(g, e)),
                                 "cell " + std::to_string(g) + "." + std::to_string(e)));
    return clip;
  }
  CClipBase* Data(int g, int e) const { return tree_.GetGroup(g)->GetEntry(e)->m_data; }
  // Uses the list's own rectangle, so it follows the scroll position, and it also gives a point
  // for a cell with no entry, as the empty-cell menu check needs.
  POINT Centre(int g, int e) const {
    RECT r = tree_.GetEntryRect(g, e);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Sent straight to the window as plain button messages, so repeated presses on one cell never
  // arrive as WM_LBUTTONDBLCLK.
  void Press(int g, int e) {
    tree_.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(Centre(g, e).x, Centre(g, e).y));
    tree_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(Centre(g, e).x, Centre(g, e).y));
  }
  void ShiftKey(UINT vk) {
    KeyDown(VK_SHIFT);
    PressKey(vk);
    KeyUp(VK_SHIFT);
  }
  CListTree tree_;
};

TEST_F(ListTreeTest, ChildrenAndGroupsScrollTheColumnsAndRowsIntoView) {
  CClipBase* first = Group(4);  // five entries: column 1
  // Five entries in four columns: the new last one shows when the first visible column is 5 - 4 =
  // 1, which is also the scroll maximum.
  EXPECT_EQ(tree_.FirstColumn(), 1);
  EXPECT_EQ(tree_.HorzScroll().nMax, 1);
  ASSERT_TRUE(tree_.AddChild(new CountedClip(&deleted_), first, Solid(kW, kH, Colour(0, 5)), "cell 0.5"));
  EXPECT_EQ(tree_.FirstColumn(), 2);
  EXPECT_EQ(tree_.HorzScroll().nMax, 2);
  EXPECT_EQ(tree_.HorzScroll().nPos, 2);
  EXPECT_EQ(tree_.SelectedEntry(), 5);
  EXPECT_TRUE(tree_.DeleteSelectedItem());
  EXPECT_EQ(tree_.FirstColumn(), 1);
  EXPECT_EQ(tree_.HorzScroll().nMax, 1) << "no other group has six entries";
  EXPECT_EQ(deleted_, 1);

  for (int g = 1; g < 4; ++g) Group(0);
  EXPECT_EQ(tree_.FirstRow(), 0);
  EXPECT_EQ(tree_.FirstColumn(), 0) << "a new group shows the first column";
  Group(0);  // the fifth group in four rows
  EXPECT_EQ(tree_.FirstRow(), 1);
  EXPECT_EQ(tree_.VertScroll().nMax, 1);
  EXPECT_EQ(tree_.SelectedGroup(), 4);
  // The selected entry is the group's own item, so the whole group goes, not just one cell.
  EXPECT_TRUE(tree_.DeleteSelectedItem());
  EXPECT_EQ(tree_.FirstRow(), 0);
  EXPECT_EQ(tree_.VertScroll().nMax, 0);
  EXPECT_EQ(tree_.GetGroupCount(), 4);
  EXPECT_FALSE(tree_.DeleteSelectedItem()) << "nothing selected";

  // The bars move the first visible column and row.
  struct Step {
    UINT message, code, position;
    int column, row;
  } steps[] = {{WM_HSCROLL, SB_LINERIGHT, 0, 1, 0}, {WM_HSCROLL, SB_LINERIGHT, 0, 1, 0},
               {WM_HSCROLL, SB_LINELEFT, 0, 0, 0},  {WM_HSCROLL, SB_THUMBTRACK, 1, 1, 0},
               {WM_HSCROLL, SB_PAGELEFT, 0, 0, 0},  {WM_VSCROLL, SB_LINEDOWN, 0, 0, 0}};
  // Each step starts where the one before ended. Group 0 has five entries, so column 1 is the
  // limit and the second line right changes nothing; four groups fill the four rows, so line down
  // has nowhere to go.
  for (const Step& s : steps) {
    tree_.SendMessage(s.message, MAKEWPARAM(s.code, s.position), 0);
    EXPECT_EQ(tree_.FirstColumn(), s.column) << s.code;
    EXPECT_EQ(tree_.FirstRow(), s.row) << s.code;
  }
  tree_.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  vs::Bitmap px = WindowPixels(&tree_);
  EXPECT_EQ(px.GetPixel(CellOrigin(0, 0).x + 5, CellOrigin(0, 0).y + 5), Colour(0, 1));
  EXPECT_EQ(px.GetPixel(CellOrigin(3, 0).x + 5, CellOrigin(3, 0).y + 5), Colour(0, 4));
  int g, e;
  // With the first column at 1, visible column 1 is entry 2.
  EXPECT_TRUE(tree_.HitTest(POINT{CellOrigin(1, 0).x + 1, CellOrigin(1, 0).y + 1}, &g, &e));
  EXPECT_EQ(std::make_pair(g, e), std::make_pair(0, 2));
  EXPECT_FALSE(tree_.HitTest(POINT{CellOrigin(1, 1).x + 1, CellOrigin(1, 1).y + 1}, &g, &e)) << "group 1 has one entry";
  EXPECT_EQ(std::make_pair(g, e), std::make_pair(-1, -1));

  EXPECT_TRUE(tree_.DeleteAllItems());
  // Cell 0.5, the fifth group, the five entries of group 0 and the three groups without children.
  EXPECT_EQ(deleted_, 1 + 1 + 5 + 3);
  EXPECT_EQ(tree_.HorzScroll().nMax, 0);
  EXPECT_EQ(tree_.FirstColumn(), 0);
}

TEST_F(ListTreeTest, KeysMoveOnlyWhereTheEntryExists) {
  // The groups get 4, 2 and 3 entries, which fit the four columns, so no key test depends on
  // scrolling.
  Group(3);
  Group(1);
  Group(2);
  tree_.SetFocus();
  struct Case {
    int g, e;
    UINT key;
    int to_g, to_e;
  } cases[] = {
      {0, 3, VK_DOWN, 0, 3},  // group 1 has only 2 entries
      {0, 3, VK_UP, 0, 3},    {2, 2, VK_UP, 2, 2},  {2, 1, VK_UP, 1, 1}, {0, 1, VK_DOWN, 1, 1},
      {0, 0, VK_LEFT, 0, 0},  {0, 2, VK_RIGHT, 0, 3}, {0, 3, VK_RIGHT, 0, 3}, {1, 1, VK_LEFT, 1, 0},
  };
  for (const Case& c : cases) {
    Press(c.g, c.e);
    // Confirms the starting cell, since a missed press could make the rows that expect no move
    // pass by accident.
    ASSERT_EQ(std::make_pair(tree_.SelectedGroup(), tree_.SelectedEntry()), std::make_pair(c.g, c.e));
    ShiftKey(c.key);
    EXPECT_EQ(std::make_pair(tree_.SelectedGroup(), tree_.SelectedEntry()), std::make_pair(c.to_g, c.to_e))
        << c.g << "." << c.e << " key " << c.key;
  }
  Take();
  PressKey(VK_DOWN);  // without Shift: nothing
  EXPECT_EQ(tree_.SelectedGroup(), 1);
  PressKey(VK_RETURN);
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 1u) << "Enter posts only the activation";
  // The last row left the group's own item selected, so item and group name the same clip.
  EXPECT_EQ(got[0], (Noted{"owner", WM_LIST_ITEM_ACTIVATED, 1, owner_.m_hWnd, Data(1, 0), Data(1, 0), Colour(1, 0)}));
}

TEST_F(ListTreeTest, DrawsCellPicturesOverlaysAndTheSelection) {
  ASSERT_TRUE(tree_.m_cellPictures.Load(
      files_.Write("none.kub", Kub({Solid(kW, kH, kFirstCell), Solid(kW, kH, kOtherCell)}))));
  tree_.m_cellPicturesEnabled = TRUE;
  vs::Bitmap group_mark = Solid(4, 4, kGroupMark), child_mark = Solid(4, 4, kChildMark);
  // One pixel of the mark takes the key colour, and the item must show through it at the overlay's
  // offset (30, 20).
  group_mark.SetPixel(0, 0, skin_files::kKey);
  ASSERT_TRUE(tree_.m_overlay.Load(files_.Write("icon.kub", Kub({group_mark, child_mark}))));
  tree_.m_overlayEnabled = TRUE;
  tree_.m_overlayOffset = POINT{30, 20};
  Group(1);
  vs::Bitmap px = WindowPixels(&tree_);
  EXPECT_EQ(px.GetPixel(CellOrigin(0, 0).x + 5, CellOrigin(0, 0).y + 5), Colour(0, 0));
  EXPECT_EQ(px.GetPixel(CellOrigin(1, 0).x + 5, CellOrigin(1, 0).y + 5), Colour(0, 1));
  EXPECT_EQ(px.GetPixel(CellOrigin(0, 0).x + 31, CellOrigin(0, 0).y + 21), kGroupMark);
  EXPECT_EQ(px.GetPixel(CellOrigin(0, 0).x + 30, CellOrigin(0, 0).y + 20), Colour(0, 0)) << "the key pixel";
  EXPECT_EQ(px.GetPixel(CellOrigin(1, 0).x + 31, CellOrigin(1, 0).y + 21), kChildMark);
  EXPECT_EQ(px.GetPixel(CellOrigin(0, 1).x + 5, CellOrigin(0, 1).y + 5), kFirstCell);
  EXPECT_EQ(px.GetPixel(CellOrigin(2, 1).x + 5, CellOrigin(2, 1).y + 5), kOtherCell);
  EXPECT_EQ(px.GetPixel(CellOrigin(1, 0).x, CellOrigin(1, 0).y + 10), tree_.m_frameUnfocused) << "the new child";
  // Scrolled sideways, the first column shows picture 1 too.
  tree_.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1), 0);
  // Column 0 now stands for entry 1. Picture 0 belongs to entry 0 and not to the leftmost visible
  // cell, so the empty cell changes to the second picture.
  px = WindowPixels(&tree_);
  EXPECT_EQ(px.GetPixel(CellOrigin(0, 1).x + 5, CellOrigin(0, 1).y + 5), kOtherCell);
  EXPECT_EQ(px.GetPixel(CellOrigin(0, 0).x + 5, CellOrigin(0, 0).y + 5), Colour(0, 1));
}

TEST_F(ListTreeTest, NoticesCarryTheGroupsClip) {
  ASSERT_TRUE(tree_.m_dragImages.Create(kW, kH, ILC_COLORDDB | ILC_MASK, 1, 1));
  tree_.m_dragEnabled = TRUE;
  Group(2);
  Group(0);
  ClickWindow(&tree_, Centre(0, 2).x, Centre(0, 2).y);
  // The log has not been taken since the set-up, so this also shows that adding groups and
  // children posts nothing.
  EXPECT_TRUE(Take().empty()) << "released over the list: nothing";
  MoveToWindow(&tree_, Centre(0, 1).x, Centre(0, 1).y);
  MouseDown();
  MoveMouse(800, 200);
  EXPECT_TRUE(tree_.Dragging());
  MouseUp();
  std::vector<Noted> got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Noted{"target", WM_LIST_ITEM_DROPPED, 1, target_child_.m_hWnd, Data(0, 1), Data(0, 0),
                           Colour(0, 1)}));
  MoveToWindow(&tree_, Centre(1, 0).x, Centre(1, 0).y);
  MouseDown(1);
  MouseUp(1);
  got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Noted{"owner", WM_LIST_ITEM_MENU, 1, owner_.m_hWnd, Data(1, 0), Data(1, 0), Colour(1, 0)}));
  // Group 1 has just entry 0, so this point lies in an empty cell of its row.
  MoveToWindow(&tree_, Centre(1, 2).x, Centre(1, 2).y);
  MouseDown(1);
  MouseUp(1);
  EXPECT_EQ(TakeMessages(), std::vector<UINT>{WM_LIST_EMPTY_MENU});
  // Keeps the pair of clicks below apart from the earlier ones; the first posts nothing and the
  // second activates.
  Advance(600);
  ClickWindow(&tree_, Centre(0, 2).x, Centre(0, 2).y);
  ClickWindow(&tree_, Centre(0, 2).x, Centre(0, 2).y);
  got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Noted{"owner", WM_LIST_ITEM_ACTIVATED, 1, owner_.m_hWnd, Data(0, 2), Data(0, 0), Colour(0, 2)}));
}

TEST_F(ListTreeTest, EveryEntryDeletesItsClipOnce) {
  CClipBase* first = Group(2);
  int before = deleted_;
  // Never added to the tree, so its address matches no group. It lives on the stack and counts its
  // own deletion after the last check.
  CountedClip stranger(&deleted_);
  EXPECT_FALSE(tree_.AddChild(new CountedClip(&deleted_), &stranger, Solid(kW, kH, 0), "lost"));
  EXPECT_EQ(deleted_, before + 1) << "a child of no group is deleted";
  EXPECT_FALSE(tree_.AddChild(new CountedClip(&deleted_), first, vs::Bitmap(), "no picture"));
  EXPECT_EQ(deleted_, before + 2);
  // The failed child left no entry behind: the group's item and two children make three, and index
  // 3 is past the end.
  EXPECT_EQ(tree_.GetGroup(0)->GetCount(), 3);
  EXPECT_EQ(tree_.GetGroup(0)->GetEntry(3), nullptr);
  EXPECT_EQ(tree_.GetMaxEntries(), 3);
  Group(4);
  // Leaves out group 1 with its five entries, so the three of group 0 are the most.
  EXPECT_EQ(tree_.GetMaxEntriesExcept(1), 3);
  tree_.SendMessage(WM_HSCROLL, SB_LINELEFT, 0);  // back to the groups' own items
  Press(0, 0);
  EXPECT_TRUE(tree_.DeleteSelectedItem());  // the whole group
  EXPECT_EQ(deleted_, before + 2 + 3);
  {
    // Made on the heap so that its destructor can run inside the test and the two clips it still
    // holds can be counted.
    auto* doomed = new CListTree;
    ASSERT_TRUE(doomed->Create(MakeRect(10, 250, 260, 100), &owner_, 61));
    auto* clip = new CountedClip(&deleted_);
    ASSERT_TRUE(doomed->AddGroup(clip, Solid(kW, kH, 0), "g"));
    ASSERT_TRUE(doomed->AddChild(new CountedClip(&deleted_), clip, Solid(kW, kH, 0), "c"));
    delete doomed;
  }
  EXPECT_EQ(deleted_, before + 2 + 3 + 2);
}

}  // namespace
