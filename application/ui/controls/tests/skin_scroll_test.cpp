// Skinned scroll bars: the cells they draw from the skin, repeat on the
// manual clock at 500 ms then every 100 ms, thumb drags, and a list with its
// own bars wrapped in skinned ones, kept in step by the three paths.
#include <gtest/gtest.h>

#include "ctl/list_box.h"
#include "ui/controls/skin_scroll_wnd.h"
#include "ui/toolkit/tests/ui_fixture.h"

using namespace vs::testing;

namespace {

constexpr int kCell = 15;

// A 9 x 3 grid of 15-pixel cells: column c, row r is RGB(20 c + 10, 60 r + 10, 200).
vs::Bitmap Skin() {
  vs::Bitmap skin = vs::Bitmap::Create(9 * kCell, 3 * kCell);
  vs::DC dc(skin);
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 3; ++r) dc.FillSolidRect(c * kCell, r * kCell, kCell, kCell, RGB(20 * c + 10, 60 * r + 10, 200));
  return skin;
}
COLORREF Cell(int column, int row) { return RGB(20 * column + 10, 60 * row + 10, 200); }

class Owner : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Owner>& Map() {
    static const vs::MessageMap<Owner> map{{vs::OnScroll<&Owner::OnScroll>(WM_VSCROLL)}, &CWnd::Map()};
    return map;
  }
  void OnScroll(UINT code, UINT pos, HWND) { notices.push_back({code, vs::UiNowMs()}); }
  std::vector<std::pair<UINT, std::uint64_t>> notices;
};

class SkinScrollTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(owner_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr, 0));
  }
  Owner owner_;
};

TEST_F(SkinScrollTest, DrawsItsPartsFromTheSkinCells) {
  CSkinscrollbar bar;
  ASSERT_TRUE(bar.Create(SBS_VERT | WS_VISIBLE, RECT{10, 10, 40, 110}, &owner_, 1150));
  bar.SetBitmap(Skin());
  RECT r;
  bar.GetClientRect(&r);
  EXPECT_EQ(RectWidth(r), kCell) << "as thick as a cell";
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
  si.nMax = 99, si.nPage = 10, si.nPos = 0;
  EXPECT_EQ(bar.SetScrollInfo(&si), 1);
  vs::Bitmap pixels = WindowPixels(&bar);
  EXPECT_EQ(pixels.GetPixel(7, 2), Cell(0, 0)) << "up arrow";
  EXPECT_EQ(pixels.GetPixel(7, 97), Cell(1, 0)) << "down arrow";
  RECT thumb = bar.GetPartRect(kScrollThumb);
  EXPECT_EQ(pixels.GetPixel(7, thumb.top + 1), Cell(2, 0)) << "thumb";
  EXPECT_EQ(pixels.GetPixel(7, 60), Cell(3, 0)) << "track";
  // Hover and pressed looks are the rows below.
  MoveToWindow(&bar, 7, 2);
  EXPECT_EQ(WindowPixels(&bar).GetPixel(7, 2), Cell(0, 1));
  MouseDown();
  EXPECT_EQ(WindowPixels(&bar).GetPixel(7, 2), Cell(0, 2));
  MouseUp();
  EXPECT_EQ(owner_.notices.size(), 1u) << "no SB_ENDSCROLL from the skinned bar";
  // A horizontal bar takes the columns from 4.
  CSkinscrollbar flat;
  ASSERT_TRUE(flat.Create(SBS_HORZ | WS_VISIBLE, RECT{50, 10, 150, 40}, &owner_, 518));
  flat.SetBitmap(Skin());
  flat.SetScrollInfo(&si);
  EXPECT_EQ(WindowPixels(&flat).GetPixel(2, 7), Cell(4, 0));
  // Without a skin the bar draws nothing of its own.
  CSkinscrollbar bare;
  ASSERT_TRUE(bare.Create(SBS_VERT | WS_VISIBLE, RECT{200, 10, 215, 110}, &owner_, 7));
  EXPECT_EQ(WindowPixels(&bare).GetPixel(7, 2), WindowPixels(&owner_).GetPixel(207, 12));
}

TEST_F(SkinScrollTest, PagesRepeatOnTheClockAndTheThumbDrags) {
  CSkinscrollbar bar;
  ASSERT_TRUE(bar.Create(SBS_VERT | WS_VISIBLE, RECT{10, 10, 40, 110}, &owner_, 1150));
  bar.SetBitmap(vs::Bitmap::Create(9 * 16, 48));  // cells of 16: the thumb layout of the examples
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
  si.nMax = 99, si.nPage = 10, si.nPos = 0;
  bar.SetScrollInfo(&si);
  MoveToWindow(&bar, 8, 70);  // the track below the thumb
  std::uint64_t pressed = vs::UiNowMs();
  MouseDown();
  Advance(800, 10);
  MouseUp();
  ASSERT_EQ(owner_.notices.size(), 5u) << "at once, at 500, then every 100 ms";
  for (const auto& n : owner_.notices) EXPECT_EQ(n.first, static_cast<UINT>(SB_PAGEDOWN));
  EXPECT_EQ(owner_.notices[1].second - pressed, 500u);
  EXPECT_EQ(owner_.notices[2].second - owner_.notices[1].second, 100u);
  owner_.notices.clear();
  // Thumb: 10 pixels with room 62 and span 90 track by 14.
  MoveToWindow(&bar, 8, 18);
  MouseDown();
  MoveToWindow(&bar, 8, 28);
  MouseUp();
  ASSERT_EQ(owner_.notices.size(), 2u);
  EXPECT_EQ(owner_.notices[0].first, static_cast<UINT>(SB_THUMBTRACK));
  EXPECT_EQ(owner_.notices[1].first, static_cast<UINT>(SB_THUMBPOSITION));
  EXPECT_EQ(bar.GetPartRect(kScrollThumb).top, 16) << "the owner ignored it: the thumb goes back";
}

TEST_F(SkinScrollTest, AWrappedListStaysInStepByAllThreePaths) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_VSCROLL, RECT{20, 20, 220, 220}, &owner_, 1300));
  for (int i = 0; i < 40; ++i) list.AddString("item " + std::to_string(i));
  CSkinScrollWnd* frame = WrapWithSkinScrollBars(&list, Skin());
  ASSERT_NE(frame, nullptr);
  PumpUntilIdle();
  EXPECT_EQ(list.GetParent(), &frame->Limit());
  EXPECT_EQ(frame->GetDlgCtrlID(), 1300) << "the frame takes the list's place and id";
  RECT outer;
  frame->GetWindowRect(&outer);
  owner_.ScreenToClient(&outer);
  EXPECT_EQ(outer, (RECT{20, 20, 220, 220}));
  // The skinned bar replaces the list's own at the right edge.
  CSkinscrollbar& bar = frame->VerticalBar();
  ASSERT_TRUE(bar.GetStyle() & WS_VISIBLE);
  RECT b;
  bar.GetWindowRect(&b);
  EXPECT_EQ(b.right, outer.right + 100) << "flush with the frame's right edge (the owner sits at x 100)";
  EXPECT_EQ(RectWidth(b), kCell);
  vs::Bitmap pixels = WindowPixels(frame);
  EXPECT_EQ(pixels.GetPixel(200 - 7, 3), Cell(0, 0)) << "the skinned up arrow shows, not the list's own bar";
  auto info = [&] {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL};
    bar.GetScrollInfo(&si);
    return si;
  };
  // Path 1, erase: the list repaints after it changed.
  for (int i = 40; i < 60; ++i) list.AddString("more " + std::to_string(i));
  PumpUntilIdle();
  EXPECT_EQ(info().nMax, 59);
  // Path 2, forwarded notices: the skinned arrow scrolls the list.
  ClickWindow(&bar, 7, RectHeight(b) - 3);
  EXPECT_EQ(list.GetTopIndex(), 1);
  EXPECT_EQ(info().nPos, 1) << "copied back after the notice";
  // Path 3, the timer: a change that paints nothing is caught within 500 ms.
  SCROLLINFO quiet{sizeof(SCROLLINFO), SIF_POS};
  quiet.nPos = 7;
  SetScrollInfo(list.m_hWnd, SB_VERT, &quiet, FALSE);
  EXPECT_EQ(info().nPos, 1);
  Advance(500, 50);
  EXPECT_EQ(info().nPos, 7);
  // The frame goes with the list.
  HWND frame_handle = frame->m_hWnd;
  list.DestroyWindow();
  EXPECT_FALSE(IsWindow(frame_handle));
}

}  // namespace
