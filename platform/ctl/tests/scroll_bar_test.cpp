// Scroll bars: the geometry table, a bar control's repeat on the manual
// clock, thumb drags, and the bars a window has in its frame.
#include <gtest/gtest.h>

#include <vector>

#include "ctl/controls.h"
#include "ctl/scroll_bar.h"
#include "win/scroll_info.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

TEST(ScrollGeometryTest, PartsFollowTheLayoutRules) {
  struct Case {
    int length, cell, min, max, page, pos, track;
    int thumb, room, arrow, thumb_begin;
  };
  // With length 100 and cell 16 the track is 100 - 2 * 16 = 68, and the room is what the thumb
  // leaves of it: 68 - 6 = 62. Without a thumb the room is the full 68 and the part starts in its
  // middle, 16 + 34 = 50. For the tiny page 68 * 1 / 1000 gives 0, which is raised to 6.
  const Case cases[] = {
      {100, 16, 0, 99, 10, 45, -1, 6, 62, 16, 47},   // 10 * 68 / 100 = 6; 16 + 62 * 45 / 90
      {100, 16, 0, 99, 10, 0, -1, 6, 62, 16, 16},
      {100, 16, 0, 99, 10, 90, -1, 6, 62, 16, 78},   // the last position puts the thumb at the end
      {20, 16, 0, 99, 10, 0, -1, 0, 0, 10, 10},      // too short: two half-length arrows, no thumb
      {100, 16, 0, 9, 10, 0, -1, 0, 68, 16, 50},     // page covers the range: no thumb, centred
      {100, 16, 0, 999, 1, 0, -1, 6, 62, 16, 16},    // tiny page: the thumb keeps 6 pixels
      {100, 16, 100, 199, 10, 145, -1, 6, 62, 16, 47},  // a range that does not start at 0
      {100, 16, 0, 99, 10, 0, 45, 6, 62, 16, 47},   // the track position wins while dragging
  };
  for (const Case& c : cases) {
    // A track of -1 means no drag is going on and the position places the thumb.
    ScrollGeometry g{c.length, c.cell, c.min, c.max, c.page, c.pos, c.track};
    SCOPED_TRACE(::testing::Message() << "L=" << c.length << " range " << c.min << ".." << c.max << " page " << c.page
                                      << " pos " << c.pos);
    EXPECT_EQ(g.ThumbLength(), c.thumb);
    EXPECT_EQ(g.Room(), c.room);
    EXPECT_EQ(g.Arrow(), c.arrow);
    EXPECT_EQ(g.Part(kScrollThumb).first, c.thumb_begin);
    // The arrows reach to both ends of the bar, and the length itself is already outside: the last
    // pixel is length - 1.
    EXPECT_EQ(g.HitTest(0), kScrollFirstArrow);
    EXPECT_EQ(g.HitTest(c.length - 1), kScrollSecondArrow);
    EXPECT_EQ(g.HitTest(c.length), kScrollPartNone);
  }
  ScrollGeometry g{100, 16, 0, 99, 10, 0, -1};
  // The arguments are the position at the start of the drag and the pixels moved since. The 62
  // pixels of room stand for 90 positions, and the fraction of 14.5 is dropped.
  EXPECT_EQ(g.DragPosition(0, 10), 14) << "90 * 10 / 62";
  EXPECT_EQ(g.DragPosition(0, 1000), 90) << "kept at max - page + 1";
  EXPECT_EQ(g.DragPosition(5, -1000), 0);
  ScrollGeometry shifted{100, 16, 100, 199, 10, 100, -1};
  // 199 - 10 + 1 = 190; leaving out the minimum, or adding it twice, would show here but not with
  // a range from 0.
  EXPECT_EQ(shifted.DragPosition(100, 1000), 190) << "the end is max - page + 1 when the range starts elsewhere";
}

// A parent that records the notices and scrolls like a list would.
class Scrolled : public CWnd {
 public:
  struct Notice {
    UINT code;
    UINT pos;
    bool from_control;
    // Time on the manual clock, which lets a test check the gaps between repeats exactly.
    std::uint64_t at;
  };
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Scrolled>& Map() {
    // Only vertical scrolling is mapped; what isn't WM_VSCROLL goes on to CWnd.
    static const vs::MessageMap<Scrolled> map{{vs::OnScroll<&Scrolled::OnVScroll>(WM_VSCROLL)}, &CWnd::Map()};
    return map;
  }
  void OnVScroll(UINT code, UINT pos, HWND bar) {
    // Recorded before the check of `follow`, so a parent that ignores the notices still shows
    // which ones came.
    notices.push_back({code, pos, bar != nullptr, vs::UiNowMs()});
    if (!follow) return;
    // A null handle means the bar in the window's own frame, which is addressed by the window and
    // SB_VERT; a bar control is addressed by its own handle and SB_CTL.
    HWND target = bar ? bar : m_hWnd;
    int which = bar ? SB_CTL : SB_VERT;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL};
    GetScrollInfo(target, which, &si);
    int next = si.nPos;
    if (code == SB_LINEUP) next -= 1;
    if (code == SB_LINEDOWN) next += 1;
    if (code == SB_PAGEUP) next -= static_cast<int>(si.nPage);
    if (code == SB_PAGEDOWN) next += static_cast<int>(si.nPage);
    // The drag position comes from nTrackPos, which holds a full int, while the message carries 16
    // bits. SB_ENDSCROLL matches none of these codes and leaves the position as it is.
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) next = si.nTrackPos;
    // `next` may lie outside the range here, as with a line up at 0; SetScrollPos brings it back
    // inside.
    SetScrollPos(target, which, next, TRUE);
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const auto& n : notices) out.push_back(n.code);
    return out;
  }
  std::vector<Notice> notices;
  // Set to false to act as a parent that hears the notices but doesn't move the bar.
  bool follow = true;
};

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = &StartHeadlessUi();
    vs::RegisterStandardControls();
    ASSERT_TRUE(parent_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300}, nullptr, 0));
    // 16 wide and 100 long, with the range set below: the same bar as in the first row of the
    // geometry table. Its arrows are at y 0-16 and 84-100, the thumb starts at 16 and the last
    // position is 90.
    ASSERT_TRUE(bar_.Create(SBS_VERT | WS_VISIBLE, RECT{10, 10, 26, 110}, &parent_, 77));
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
    si.nMin = 0, si.nMax = 99, si.nPage = 10, si.nPos = 0;
    bar_.SetScrollInfo(&si);
  }
  void TearDown() override { StopHeadlessUi(); }
  vs::ManualClock* clock_ = nullptr;
  Scrolled parent_;
  CScrollBar bar_;
};

TEST_F(ScrollBarTest, ArrowRepeatsAfterHalfASecondThenEveryTenthAndStopsAtTheEnd) {
  MoveToWindow(&bar_, 8, 95);  // second arrow
  std::uint64_t pressed_at = vs::UiNowMs();
  MouseDown();
  ASSERT_EQ(parent_.Codes(), std::vector<UINT>{SB_LINEDOWN}) << "the first step comes at once";
  // Small steps let the timer fire close to its due time; 490 ms is just short of the first repeat
  // and the next 20 ms cross it.
  Advance(490, 10);
  EXPECT_EQ(parent_.notices.size(), 1u);
  Advance(20, 10);
  ASSERT_EQ(parent_.notices.size(), 2u);
  EXPECT_EQ(parent_.notices[1].at - pressed_at, 500u);
  // The clock goes from 510 to 810 ms after the press, past the repeats at 600, 700 and 800: three
  // more notices, five in all.
  Advance(300, 10);
  ASSERT_EQ(parent_.notices.size(), 5u);
  EXPECT_EQ(parent_.notices[4].at - parent_.notices[3].at, 100u);
  EXPECT_EQ(bar_.GetScrollPos(), 5);
  // Pointer off the arrow: the repeat pauses; back on: it goes on.
  MoveToWindow(&bar_, 8, 50);
  Advance(300, 10);
  EXPECT_EQ(parent_.notices.size(), 5u);
  MoveToWindow(&bar_, 8, 95);
  Advance(200, 10);
  EXPECT_EQ(parent_.notices.size(), 7u);
  // At the last position the repeat stops by itself.
  Advance(20000, 100);
  EXPECT_EQ(bar_.GetScrollPos(), 90);
  // The button is still held here; an unchanged count shows that no more notices are sent, not
  // merely that the position is held at 90.
  std::size_t at_end = parent_.notices.size();
  Advance(1000, 100);
  EXPECT_EQ(parent_.notices.size(), at_end);
  MouseUp();
  EXPECT_EQ(parent_.notices.back().code, SB_ENDSCROLL);
  EXPECT_TRUE(parent_.notices.back().from_control);
}

TEST_F(ScrollBarTest, PageRepeatStopsWhenTheThumbReachesThePointer) {
  MoveToWindow(&bar_, 8, 80);  // track below the thumb (thumb at 16..22)
  MouseDown();
  Advance(3000, 50);
  MouseUp();
  std::vector<UINT> codes = parent_.Codes();
  ASSERT_GE(codes.size(), 3u);
  // The last code is left out, as it is the end notice sent on release.
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], SB_PAGEDOWN);
  RECT thumb = bar_.GetPartRect(kScrollThumb);
  // At position 80 the thumb covers 71 to 77, still above the pointer; at 90 it starts at 78 and
  // covers y 80. That is why the ninth page is the last.
  EXPECT_TRUE(PtInRect(thumb, POINT{8, 80}) || thumb.top > 80) << "stopped at the pointer";
  EXPECT_EQ(codes.size(), 10u) << "pos 0 -> 90: the thumb reaches y 80 after 9 pages, plus the end";
}

TEST_F(ScrollBarTest, ThumbDragTracksAndAParentThatIgnoresItPutsTheThumbBack) {
  // Inside the thumb, which covers 16 to 22. The 10 pixels moved next give position 90 * 10 / 62 =
  // 14.
  MoveToWindow(&bar_, 8, 18);
  MouseDown();
  MoveToWindow(&bar_, 8, 28);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS};
  bar_.GetScrollInfo(&si, SIF_TRACKPOS | SIF_POS);
  EXPECT_EQ(si.nTrackPos, 14);
  ASSERT_FALSE(parent_.notices.empty());
  EXPECT_EQ(parent_.notices.back().code, SB_THUMBTRACK);
  EXPECT_EQ(parent_.notices.back().pos, 14u);
  // Turned off after the parent has already followed SB_THUMBTRACK to 14. The drop is ignored, yet
  // the thumb stays where it was dragged, at 16 + 9 = 25.
  parent_.follow = false;
  MouseUp();
  std::vector<UINT> codes = parent_.Codes();
  ASSERT_GE(codes.size(), 2u);
  // The release sends the final position first and SB_ENDSCROLL after it, so the former is second
  // from the end.
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(bar_.GetPartRect(kScrollThumb).top, 16 + 62 * 14 / 90) << "the parent took the track position";
  // Now a parent that ignores the drop: the thumb goes back.
  MoveToWindow(&bar_, 8, bar_.GetPartRect(kScrollThumb).top + 2);
  MouseDown();
  // With `follow` still off, the track notices of this drag don't move the position either. It
  // remains 14, and on release the thumb returns from the pointer to 25.
  MoveToWindow(&bar_, 8, 70);
  MouseUp();
  EXPECT_EQ(bar_.GetPartRect(kScrollThumb).top, 16 + 62 * 14 / 90);
  EXPECT_EQ(parent_.notices.back().code, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, DoubleClickOnAnArrowStepsOnce) {
  CScrollBar fast;
  ASSERT_TRUE(fast.Create(SBS_VERT | WS_VISIBLE, RECT{40, 10, 56, 110}, &parent_, 78));
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE};
  // The minimum is 0 from the initializer, and the position isn't in the mask, so it keeps the new
  // bar's starting value.
  si.nMax = 99, si.nPage = 10;
  fast.SetScrollInfo(&si);
  parent_.notices.clear();
  ClickWindow(&fast, 8, 95);
  // No clock advance and no change of place since the first click, so this press arrives as a
  // double click and must not add a step.
  ClickWindow(&fast, 8, 95);
  int steps = 0;
  // Counts line steps alone, since other notices such as SB_ENDSCROLL are recorded too.
  for (UINT c : parent_.Codes()) steps += c == SB_LINEDOWN;
  EXPECT_EQ(steps, 1);
}

TEST_F(ScrollBarTest, AWindowsOwnBarsTakeTheirWidthFromTheClientArea) {
  Scrolled list;
  ASSERT_TRUE(list.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{50, 20, 150, 120}, &parent_, 5));
  RECT client;
  list.GetClientRect(&client);
  // The client area still starts at 0,0 and loses the bar's width on the right; the outer size
  // below stays 100.
  EXPECT_EQ(client, (RECT{0, 0, 100 - GetSystemMetrics(SM_CXVSCROLL), 100}));
  RECT outer;
  list.GetWindowRect(&outer);
  EXPECT_EQ(RectWidth(outer), 100);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
  si.nMax = 49, si.nPage = 10, si.nPos = 3;
  // SetScrollInfo returns the resulting position, here the 3 just set, as it lies inside 0 to 40.
  EXPECT_EQ(SetScrollInfo(list.m_hWnd, SB_VERT, &si, TRUE), 3);
  SCROLLINFO back{sizeof(SCROLLINFO), SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(list.m_hWnd, SB_VERT, &back));
  EXPECT_EQ(back.nMax, 49);
  EXPECT_EQ(back.nPos, 3);
  // A click on the bar reaches the window as WM_VSCROLL with no bar handle;
  // a click in the client area is the window's own.
  ClickWindow(&list, 100 - GetSystemMetrics(SM_CXVSCROLL) + 8, 95);  // the bar's second arrow
  ASSERT_FALSE(list.notices.empty());
  EXPECT_EQ(list.notices.front().code, SB_LINEDOWN);
  EXPECT_FALSE(list.notices.front().from_control);
  // One line down from 3, set by the handler through the window's own handle and SB_VERT.
  EXPECT_EQ(GetScrollPos(list.m_hWnd, SB_VERT), 4);
  POINT inside{10, 10};
  list.ClientToScreen(&inside);
  EXPECT_EQ(WindowFromPoint(inside), list.m_hWnd);
  // The bar paints in the frame; hiding it gives the width back.
  vs::Bitmap pixels = WindowPixels(&list);
  // WindowPixels covers the frame too: x 95 is on the bar and x 40 in the client area.
  EXPECT_NE(pixels.GetPixel(95, 50), pixels.GetPixel(40, 50));
  ShowScrollBar(list.m_hWnd, SB_VERT, FALSE);
  list.GetClientRect(&client);
  EXPECT_EQ(RectWidth(client), 100);
  EXPECT_EQ(list.GetWindow(GW_CHILD), nullptr) << "the window's own bar is no control of it";
}

}  // namespace
