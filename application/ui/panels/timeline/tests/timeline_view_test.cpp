// The detailed timeline's geometry, scrolling and painting, and the track
// header's eye buttons, on the headless window layer: pixels read back at
// every zoom from 5 to 20 pixels a second.
#include "timeline_fixture.h"
#include "ui/panels/timeline/timeline_geometry.h"

using namespace timeline_test;
using vs::testing::PumpUntilIdle;

namespace {

TEST(TimelineGeometry, TimeAndPixelsAtEveryZoomAndOrigin) {
  struct Case {
    int zoom, origin, x, time;
  } cases[] = {
      {5, 0, 0, 0},        {5, 0, 50, 10000},    {5, -13, 0, 2600},   {5, -13, 1, 2800},
      {10, 0, 7, 700},     {10, -25, 3, 2800},   {15, 0, 1, 66},      {15, -7, 1, 532},
      {20, -40, 0, 2000},  {20, -40, 13, 2650},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " origin " << c.origin << " x " << c.x);
    EXPECT_EQ(timeline::TimeAtX(c.x, c.zoom, c.origin), c.time);
  }
  // And back: a time lies at t x Z / 1000 + O.
  EXPECT_EQ(timeline::XOfTime(10000, 5, 0), 50);
  EXPECT_EQ(timeline::XOfTime(2600, 5, -13), 0);
  EXPECT_EQ(timeline::XOfTime(1999, 20, 0), 39);
  EXPECT_EQ(timeline::TimeOfPixel(200, 10), 20000);
}

TEST(TimelineGeometry, RowsEndBeforeTheirBottomLine) {
  struct Case {
    int y, row;
  } cases[] = {{0, 0},  {25, 0}, {26, -1}, {27, 1}, {49, 1},  {50, -1}, {51, 2},  {74, -1},
               {75, 3}, {98, -1}, {99, 4}, {122, -1}, {123, 5}, {145, 5}, {146, -1}, {160, -1}};
  for (const Case& c : cases) {
    int found = -1;
    for (int row = 0; row < timeline::kRowCount && found < 0; ++row) {
      const RECT r = timeline::RowRect(row, 0, 830);
      if (PtInRect(r, POINT{400, c.y})) found = row;
    }
    EXPECT_EQ(found, c.row) << "y " << c.y;
  }
  const int tracks[] = {-1, 0, 0, 1, 1, 2, -1};
  for (int kind = 0; kind <= 6; ++kind) EXPECT_EQ(timeline::ListKindToTrack(kind), tracks[kind]) << kind;
}

TEST(TimelineGeometry, RevealKeepsTwentySecondsLeftOfTheTime) {
  EXPECT_EQ(timeline::RevealOrigin(5000, 5), 0);      // near the start: the view stays at 0
  EXPECT_EQ(timeline::RevealOrigin(60000, 5), -200);  // 300 px - 100 px lead
  EXPECT_EQ(timeline::RevealOrigin(60000, 20), -800);
  const int limits[][2] = {{5, -830}, {10, -2490}, {15, -4155}, {20, -5820}, {7, 0}};
  for (const auto& l : limits) EXPECT_EQ(timeline::RescaleOriginLimit(l[0]), l[1]);
  const int follow[][2] = {{-10, 5}, {25, 5}, {26, 7}, {50, 7}, {75, 10}, {100, 20}, {101, 0}};
  for (const auto& f : follow) EXPECT_EQ(timeline::FollowTenths(f[0]), f[1]) << f[0];
}

using TimelineView = TimelineTest;

// The first tick at view x -(S mod Z) carries second floor(S / Z), with S = -O.
TEST_F(TimelineView, RulerTicksAndLabelsAtEveryZoom) {
  for (int zoom : {5, 10, 15, 20}) {
    for (int scrolledSeconds : {0, 7}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scrolled " << scrolledSeconds << " s");
      Zoom(zoom);
      // Scroll by whole seconds through the bar, as the user does.
      View().ResetView();
      for (int i = 0; i < scrolledSeconds; ++i)
        View().SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(View().GetDlgItem(518)->m_hWnd));
      PumpUntilIdle();
      ASSERT_EQ(View().Origin(), -zoom * scrolledSeconds);
      const vs::Bitmap b = Pixels();
      for (int second = scrolledSeconds; second < scrolledSeconds + 40; ++second) {
        const int x = (second - scrolledSeconds) * zoom;
        if (x >= 830) break;
        if (x < kCursorW) continue;  // under the play cursor at 0
        const int top = second % 10 == 0 ? 13 : second % 2 == 0 ? 16 : 18;
        SCOPED_TRACE(testing::Message() << "second " << second << " at x " << x);
        EXPECT_EQ(b.GetPixel(x, 24), kTick);
        EXPECT_EQ(b.GetPixel(x, top + 1), kTick);
        if (top > 13) {
          EXPECT_NE(b.GetPixel(x, top - 1), kTick) << "tick too long";
        }
        // Between ticks the ruler is bare.
        if (zoom > 5) {
          EXPECT_EQ(b.GetPixel(x + zoom / 2, 22), kBackground);
        }
      }
      // Labels: dark text above each ten-second tick, nothing above the others.
      auto inked = [&](int x) {
        int n = 0;
        for (int y = 1; y < 13; ++y)
          for (int dx = -3; dx <= 3; ++dx)
            if (x + dx >= 0 && b.GetPixel(x + dx, y) != kBackground) ++n;
        return n;
      };
      const int firstLabel = (scrolledSeconds + 9) / 10 * 10;
      EXPECT_GT(inked((firstLabel - scrolledSeconds) * zoom), 3);
      if (zoom >= 15) {
        EXPECT_EQ(inked((firstLabel + 5 - scrolledSeconds) * zoom), 0);
      }
    }
  }
}

// The label of second 0 stands whole inside the view, starting at its left
// edge, where a centred label would lose its left half; the later labels stay
// centred on their ticks.
TEST_F(TimelineView, FirstRulerLabelIsWholeAtTheLeftEdge) {
  for (int zoom : {10, 20}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    Zoom(zoom);
    View().ResetView();
    PumpUntilIdle();
    const vs::Bitmap b = Pixels();
    // The rightmost inked column of the label band in [from, to).
    auto lastInk = [&](int from, int to) {
      int last = -1;
      for (int x = from; x < to; ++x)
        for (int y = 1; y < 13; ++y)
          if (b.GetPixel(x, y) != kBackground) last = x;
      return last;
    };
    const int tick10 = 10 * zoom;
    const int firstRight = lastInk(0, tick10 / 2);
    const int halfWidth = lastInk(tick10, tick10 + tick10 / 2) - tick10;
    ASSERT_GT(halfWidth, 5);
    EXPECT_NEAR(firstRight, 2 * halfWidth, 3) << "the label at 0 s spans a whole label's width from x 0";
  }
}

TEST_F(TimelineView, ClipBarsAndCursorAtEveryZoom) {
  struct Bar {
    int type, row, start, length;
    COLORREF edge;
  };
  auto* movie = Add<CClipMovie>(0, 12000);
  Add<CClipPhoto>(12000, 5000);
  Add<CClipImage>(3000, 4000);
  Add<CClipText>(9000, 6000);
  Add<CClipBgm>(1500, 20000);
  (void)movie;
  const Bar bars[] = {{0, 25, 0, 12000, RGB(0xCD, 0x9F, 0x02)},
                      {1, 25, 12000, 5000, RGB(0xCD, 0x9F, 0x02)},
                      {4, 73, 3000, 4000, RGB(0x0A, 0x66, 0xCC)},
                      {5, 97, 9000, 6000, RGB(0x99, 0x05, 0xD2)},
                      {6, 121, 1500, 20000, RGB(0xC4, 0x09, 0x74)}};
  for (int zoom : {5, 10, 15, 20}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    Zoom(zoom);
    View().ResetView();
    View().AutoScrollToPlayPosition(6000, 0);  // the play cursor at 6 s
    PumpUntilIdle();
    const vs::Bitmap b = Pixels();
    const int cursorX = 6000 * zoom / 1000;
    for (const Bar& bar : bars) {
      SCOPED_TRACE(testing::Message() << "type " << bar.type);
      const int left = bar.start * zoom / 1000, right = (bar.start + bar.length) * zoom / 1000, y = bar.row + 12;
      EXPECT_EQ(b.GetPixel(left, y), bar.edge) << "left edge";
      EXPECT_EQ(b.GetPixel(right - 1, y), RGB(255, 255, 255)) << "right edge";
      if (bar.type != 0) {
        EXPECT_EQ(b.GetPixel(right, y), kBackground) << "after the bar";
      }
      if (left > 0 && bar.type != 1) {
        EXPECT_EQ(b.GetPixel(left - 1, y), kBackground) << "before the bar";
      }
    }
    // The cursor image sits at x = cursor position + origin, y 7, its key
    // corner left out.
    EXPECT_EQ(View().CursorPosition(), cursorX);
    EXPECT_EQ(b.GetPixel(cursorX + 5, 7), kCursorColour);
    EXPECT_EQ(b.GetPixel(cursorX + kCursorW - 1, 7 + kCursorH - 1), kCursorColour);
    EXPECT_NE(b.GetPixel(cursorX, 7 + kCursorH - 1), skin_files::kKey);
    EXPECT_NE(b.GetPixel(cursorX - 1, 10), kCursorColour);
    EXPECT_NE(b.GetPixel(cursorX + kCursorW, 10), kCursorColour);
    EXPECT_NE(b.GetPixel(cursorX + 5, 6), kCursorColour);
  }
}

TEST_F(TimelineView, ScrolledViewDrawsFromTheOrigin) {
  // O = -13 at zoom 5: the first tick at x -3 is second 2, so second 10 lies at x 37.
  View().AutoScrollToPlayPosition(180000, 0);  // far right: the view jumps to the cursor
  View().AutoScrollToPlayPosition(2600, 0);    // back left of the view: O := -cursor = -13
  PumpUntilIdle();
  ASSERT_EQ(View().Origin(), -13);
  Add<CClipImage>(4000, 2000);
  Add<CClipText>(0, 4000);     // straddles the left edge: x -13 to 7
  Add<CClipBgm>(0, 2000);      // wholly left of the view: x -13 to -3
  Add<CClipMovie>(170000, 5000);  // starts at the right edge: x 837
  View().Invalidate(FALSE);
  const vs::Bitmap b = Pixels();
  EXPECT_EQ(b.GetPixel(37, 14), kTick) << "ten-second tick";
  EXPECT_EQ(b.GetPixel(12, 19), kTick) << "second 5";
  EXPECT_NE(b.GetPixel(12, 17), kTick) << "second 5 is odd: short tick";
  EXPECT_EQ(b.GetPixel(17, 17), kTick) << "second 6 is even: longer";
  EXPECT_NE(b.GetPixel(17, 15), kTick);
  EXPECT_EQ(b.GetPixel(20 - 13, 73 + 12), RGB(0x0A, 0x66, 0xCC)) << "image bar's left edge at 4 s";
  EXPECT_EQ(b.GetPixel(0, 7), kCursorColour) << "cursor at the left edge";
  EXPECT_EQ(b.GetPixel(6, 97 + 12), RGB(255, 255, 255)) << "the caption's right edge is drawn";
  EXPECT_NE(b.GetPixel(3, 97 + 12), kBackground) << "and the rest of its visible part";
  EXPECT_EQ(b.GetPixel(3, 121 + 12), kBackground) << "nothing of the music left of the view";
}

TEST_F(TimelineView, ScrollRangeInWholeSecondsAndClamping) {
  // 830 pixels at zoom 5: page 166 s; a 3-second project keeps the total at the page.
  Add<CClipMovie>(0, 3000);
  View().ResetView();
  PumpUntilIdle();
  CWnd* bar = View().GetDlgItem(CEditDetailCtrl::kScrollBarId);
  ASSERT_NE(bar, nullptr);
  SCROLLINFO si{};
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar->m_hWnd, SB_CTL, &si));
  EXPECT_EQ(View().PageLength(), 166);
  EXPECT_EQ(View().TotalLength(), 166);
  EXPECT_EQ(si.nMax, 331);
  EXPECT_EQ(si.nPage, 166u);
  EXPECT_EQ(si.nPos, 0);
  const auto scroll = [&](UINT code) {
    View().SendMessage(WM_HSCROLL, code, reinterpret_cast<LPARAM>(bar->m_hWnd));
    return View().Origin();
  };
  struct Step {
    UINT code;
    int origin;
  } steps[] = {{SB_LINELEFT, 0},    {SB_LINERIGHT, -5},  {SB_LINERIGHT, -10}, {SB_PAGERIGHT, -830},
               {SB_PAGERIGHT, -830}, {SB_LINERIGHT, -830}, {SB_PAGELEFT, 0},    {SB_PAGELEFT, 0}};
  for (const Step& s : steps) EXPECT_EQ(scroll(s.code), s.origin) << "code " << s.code;
  // Another control's scroll leaves the view alone.
  View().SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(View().Origin(), 0);
  // A longer project widens the range one page beyond its end.
  Add<CClipBgm>(0, 400000);
  View().Rescale();
  ASSERT_TRUE(GetScrollInfo(bar->m_hWnd, SB_CTL, &si));
  EXPECT_EQ(View().TotalLength(), 400);
  EXPECT_EQ(si.nMax, 400 + 166 - 1);
}

TEST_F(TimelineView, ScrollRangeOfAShortProjectInANarrowView) {
  // 400 pixels at zoom 5: page length 80, total length 80, maximum 159.
  Add<CClipMovie>(0, 3000);
  View().MoveWindow(0, 0, 400, 163);
  PumpUntilIdle();
  SCROLLINFO si{};
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(View().GetDlgItem(CEditDetailCtrl::kScrollBarId)->m_hWnd, SB_CTL, &si));
  EXPECT_EQ(View().PageLength(), 80);
  EXPECT_EQ(View().TotalLength(), 80);
  EXPECT_EQ(si.nMax, 159);
}

TEST_F(TimelineView, RescaleKeepsTheCursorInPlaceWithinTheLimits) {
  // Cursor at content pixel 100 (20 s) with O = -40 at zoom 5.
  View().AutoScrollToPlayPosition(180000, 0);
  View().AutoScrollToPlayPosition(8000, 0);  // O := -40, cursor 40
  View().AutoScrollToPlayPosition(20000, 0);  // cursor 100, inside: O stays
  ASSERT_EQ(View().Origin(), -40);
  ASSERT_EQ(View().CursorPosition(), 100);
  Zoom(10);
  EXPECT_EQ(View().CursorPosition(), 200);
  EXPECT_EQ(View().Origin(), -140);
  // At zoom 20 a rescale never goes below -5820.
  Zoom(5);
  View().AutoScrollToPlayPosition(2000000, 0);  // cursor 10000 px, O := -10000
  ASSERT_EQ(View().Origin(), -10000);
  Zoom(20);
  EXPECT_EQ(View().Origin(), -5820);
  EXPECT_EQ(View().CursorPosition(), 40000);
  Zoom(5);
  EXPECT_EQ(View().CursorPosition(), 10000);
  EXPECT_EQ(View().Origin(), 0) << "the cursor moved left of the start: back to 0";
}

TEST_F(TimelineView, RescaleNeverShrinksTheTotalLength) {
  auto* music = Add<CClipBgm>(0, 600000);
  View().Rescale();
  ASSERT_EQ(View().TotalLength(), 600);
  clips_->DeleteClip(CLIP_TRACK_AUDIO, music);
  Zoom(10);
  EXPECT_EQ(View().TotalLength(), 600);
  View().ResetView();  // a new project starts from the page again
  EXPECT_EQ(View().TotalLength(), View().PageLength());
}

TEST_F(TimelineView, PageLayoutAndReanchoringWhenShown) {
  RECT header, view;
  page_->Header().GetWindowRect(&header);
  View().GetWindowRect(&view);
  page_->ScreenToClient(&header);
  page_->ScreenToClient(&view);
  EXPECT_EQ(header.left, 2);
  EXPECT_EQ(header.top, 2);
  EXPECT_EQ(RectWidth(header), 102);
  EXPECT_EQ(RectHeight(header), 163);
  EXPECT_EQ(view.left, 105);
  EXPECT_EQ(view.top, 2);
  EXPECT_EQ(RectWidth(view), 830);
  EXPECT_EQ(RectHeight(view), 163);
  // The zoom changes while the page is hidden; showing it re-anchors.
  View().AutoScrollToPlayPosition(30000, 0);
  page_->ShowWindow(SW_HIDE);
  config_->m_nZoom = 15;
  EXPECT_EQ(View().CursorPosition(), 150);
  page_->ShowWindow(SW_SHOW);
  EXPECT_EQ(View().CursorPosition(), 450);
}

using TrackHeader = TimelineTest;

TEST_F(TrackHeader, EyeButtonsHideAndShowTheirTrack) {
  struct Case {
    int eye;
    int track, list;
    std::int32_t CAppConfig::*flag;
    int type;
  } cases[] = {{0, CLIP_TRACK_MAIN, CLIP_LIST_TRANS, &CAppConfig::m_bBuildTrans, CLIP_TYPE_TRANS},
               {1, CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE, &CAppConfig::m_bBuildImage, CLIP_TYPE_IMAGE},
               {2, CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, &CAppConfig::m_bBuildText, CLIP_TYPE_TEXT},
               {3, CLIP_TRACK_AUDIO, CLIP_LIST_BGM, &CAppConfig::m_bBuildBgm, CLIP_TYPE_BGM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "eye " << c.eye);
    CZRCheckButton& eye = page_->Header().EyeButton(c.eye);
    // An empty track: only the flag changes, nothing is reported.
    main_.sent.clear();
    vs::testing::ClickWindow(&eye, 12, 10);
    PumpUntilIdle();
    EXPECT_EQ((*config_).*c.flag, 0);
    EXPECT_TRUE(main_.sent.empty());
    vs::testing::ClickWindow(&eye, 12, 10);
    PumpUntilIdle();
    EXPECT_EQ((*config_).*c.flag, 1);
    // With clips: every clip of the track takes the hidden look, the preview
    // is rebuilt in place, and showing again restores them.
    CClipBase* a;
    CClipBase* b;
    if (c.type == CLIP_TYPE_TRANS) {
      a = Attach(Add<CClipMovie>(0, 5000), 0);
      b = Attach(Add<CClipMovie>(5000, 5000), 4000);
    } else {
      a = c.type == CLIP_TYPE_IMAGE ? static_cast<CClipBase*>(Add<CClipImage>(0, 3000))
          : c.type == CLIP_TYPE_TEXT ? static_cast<CClipBase*>(Add<CClipText>(0, 3000))
                                      : static_cast<CClipBase*>(Add<CClipBgm>(0, 3000));
      b = c.type == CLIP_TYPE_IMAGE ? static_cast<CClipBase*>(Add<CClipImage>(4000, 3000))
          : c.type == CLIP_TYPE_TEXT ? static_cast<CClipBase*>(Add<CClipText>(4000, 3000))
                                      : static_cast<CClipBase*>(Add<CClipBgm>(4000, 3000));
    }
    ASSERT_EQ(clips_->GetCount(c.track, c.list), 2);
    main_.sent.clear();
    vs::testing::ClickWindow(&eye, 12, 10);
    PumpUntilIdle();
    EXPECT_EQ((*config_).*c.flag, 0);
    EXPECT_EQ(a->m_nClipState, CLIP_STATE_MARKED);
    EXPECT_EQ(b->m_nClipState, CLIP_STATE_MARKED);
    EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 0, 1}}));
    // Other tracks keep their look.
    for (const Case& other : cases)
      if (other.eye != c.eye) {
        EXPECT_EQ((*config_).*other.flag, 1);
      }
    vs::testing::ClickWindow(&eye, 12, 10);
    PumpUntilIdle();
    EXPECT_EQ((*config_).*c.flag, 1);
    EXPECT_EQ(a->m_nClipState, CLIP_STATE_NORMAL);
    EXPECT_EQ(b->m_nClipState, CLIP_STATE_NORMAL);
    clips_->ClearProject();
  }
}

TEST_F(TrackHeader, AHiddenTrackIsRepaintedGreyed) {
  Add<CClipMovie>(0, 8000);
  Attach(Add<CClipMovie>(8000, 8000), 7000);
  PumpUntilIdle();
  const COLORREF before = Pixels().GetPixel(7000 * 5 / 1000 + 3, 49 + 12);
  vs::testing::ClickWindow(&page_->Header().EyeButton(0), 12, 10);
  PumpUntilIdle();
  const COLORREF after = Pixels().GetPixel(7000 * 5 / 1000 + 3, 49 + 12);
  EXPECT_NE(before, after);
  // The marked look: grey at alpha 100 over the background.
  auto mix = [](int c, int bg) { return (c * 100 + bg * 155 + 127) / 255; };
  EXPECT_NEAR(static_cast<int>(after & 0xFF), mix(0xA5, 200), 2);
  EXPECT_NEAR(static_cast<int>(after >> 8 & 0xFF), mix(0x9B, 200), 2);
}

}  // namespace
