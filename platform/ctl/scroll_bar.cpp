/*
 * Runs a scroll bar control: it keeps the scroll information, paints the parts and turns mouse
 * input into notices to the parent. A press or drag does not change the position itself; the
 * parent answers a notice by setting a new one, which passes through OnSetInfo. During a drag
 * geometry_.track holds the thumb's place apart from geometry_.pos. Notices are sent
 * synchronously, so a handler may destroy the bar, and code that touches members afterwards must
 * check the window first.
 */
#include "ctl/scroll_bar.h"

#include <algorithm>

#include "gfx/palette.h"

namespace {
using vs::palette::kGlyph;
using vs::palette::kTrack;
// Indexed by the Look values: normal, hover, pressed.
constexpr COLORREF kFace[3] = {vs::palette::kFaceRaised, vs::palette::kFaceHover, vs::palette::kAccent};
}  // namespace

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "SCROLLBAR", "", style | WS_CHILD, rect, parent, id);
}

const vs::MessageMap<CScrollBar>& CScrollBar::Map() {
  static const vs::MessageMap<CScrollBar> map{{
      vs::OnPaint<&CScrollBar::OnPaint>(),
      vs::OnEraseBkgnd<&CScrollBar::OnErase>(),
      vs::OnMouse<&CScrollBar::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CScrollBar::OnDoubleClick>(WM_LBUTTONDBLCLK),
      vs::OnMouse<&CScrollBar::OnButtonUp>(WM_LBUTTONUP),
      vs::OnMouse<&CScrollBar::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnSignal<&CScrollBar::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnTimer<&CScrollBar::OnTimer>(),
      vs::OnSize<&CScrollBar::OnSize>(),
      vs::OnWindowChange<&CScrollBar::OnCaptureChanged>(WM_CAPTURECHANGED),
      vs::OnMessage<&CScrollBar::OnSetInfo>(SBM_SETSCROLLINFO),
      vs::OnMessage<&CScrollBar::OnGetInfo>(SBM_GETSCROLLINFO),
      vs::OnMessage<&CScrollBar::OnSetPos>(SBM_SETPOS),
      vs::OnMessage<&CScrollBar::OnGetPos>(SBM_GETPOS),
      vs::OnMessage<&CScrollBar::OnSetRange>(SBM_SETRANGE),
  }, &CWnd::Map()};
  return map;
}

int CScrollBar::CellSize() const {
  RECT r;
  GetClientRect(&r);
  return IsVertical() ? RectWidth(r) : RectHeight(r);
}

// geometry_ carries the scroll information, while length and cell are filled in here from the
// present client area. Layout questions must therefore go to this copy, not to geometry_ directly.
ScrollGeometry CScrollBar::Geometry() const {
  ScrollGeometry g = geometry_;
  RECT r;
  GetClientRect(&r);
  g.length = IsVertical() ? RectHeight(r) : RectWidth(r);
  g.cell = CellSize();
  return g;
}

RECT CScrollBar::GetPartRect(int part) const {
  auto [begin, end] = Geometry().Part(part);
  int s = CellSize();
  return IsVertical() ? RECT{0, begin, s, end} : RECT{begin, 0, end, s};
}

int CScrollBar::HitTest(POINT p) const {
  RECT r;
  GetClientRect(&r);
  // The geometry knows only the axis, so a point beside the bar has to be refused here.
  if (!PtInRect(r, p)) return kScrollPartNone;
  return Geometry().HitTest(Along(p));
}

// Sent as a message rather than calling OnSetInfo, so a derived bar that handles the message
// itself is reached too.
BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL redraw) {
  return static_cast<BOOL>(SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)) != 0);
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
  if (!info) return FALSE;
  info->fMask = mask;
  return static_cast<BOOL>(const_cast<CScrollBar*>(this)->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

// Changes only the fields named in the mask, then limits the position even if just the range or
// page changed. With range 0 to 99 and page 10, a requested 95 becomes 90. A null pointer changes
// nothing.
LRESULT CScrollBar::OnSetInfo(WPARAM redraw, LPARAM lparam) {
  const auto* info = reinterpret_cast<const SCROLLINFO*>(lparam);
  if (!info) return geometry_.pos;
  if (info->fMask & SIF_RANGE) {
    geometry_.min = info->nMin;
    // A reversed range such as 10 to 5 becomes 10 to 10, which keeps the bounds of the clamp below
    // in order.
    geometry_.max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) geometry_.page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
  if (info->fMask & SIF_POS) geometry_.pos = info->nPos;
  // The position stays where the thumb can be.
  geometry_.pos = std::clamp(geometry_.pos, geometry_.min, std::max(geometry_.min, geometry_.max - std::max(geometry_.page, 1) + 1));
  if (redraw) Invalidate(FALSE);
  return geometry_.pos;
}

LRESULT CScrollBar::OnGetInfo(WPARAM, LPARAM lparam) {
  auto* info = reinterpret_cast<SCROLLINFO*>(lparam);
  if (!info) return FALSE;
  if (info->fMask & SIF_RANGE) info->nMin = geometry_.min, info->nMax = geometry_.max;
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(geometry_.page);
  if (info->fMask & SIF_POS) info->nPos = geometry_.pos;
  // Outside a drag track is -1 and the normal position is given.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = geometry_.track >= 0 ? geometry_.track : geometry_.pos;
  return TRUE;
}

// Shares the limiting in OnSetInfo, but answers the position from before the change.
LRESULT CScrollBar::OnSetPos(WPARAM pos, LPARAM redraw) {
  int old = geometry_.pos;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS};
  si.nPos = static_cast<int>(pos);
  OnSetInfo(redraw, reinterpret_cast<LPARAM>(&si));
  return old;
}

LRESULT CScrollBar::OnSetRange(WPARAM min, LPARAM max) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE};
  si.nMin = static_cast<int>(min);
  si.nMax = static_cast<int>(max);
  OnSetInfo(FALSE, reinterpret_cast<LPARAM>(&si));
  return TRUE;
}

void CScrollBar::Notify(UINT code, int position) {
  CWnd* parent = GetParent();
  if (!parent) return;
  bool own = vs::IsWindowScrollBar(m_hWnd);
  // The high word holds 16 bits, so position 70000 arrives as 4464; a parent with a larger range
  // can read the full value with SIF_TRACKPOS, also during SB_THUMBPOSITION.
  WPARAM w = MAKEWPARAM(static_cast<int>(code), (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ? position : 0);
  parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL, w, own ? 0 : reinterpret_cast<LPARAM>(m_hWnd));
}

// The hover look is held back while something is pressed or dragged, and a pressed arrow looks
// normal while the pointer is off it. The track areas have only the normal look.
int CScrollBar::LookOf(int part) const {
  if (part == kScrollThumb && dragging_) return kPressedLook;
  if (part == pressed_ && !outside_ && (part == kScrollFirstArrow || part == kScrollSecondArrow)) return kPressedLook;
  if (part == hovered_ && pressed_ == kScrollPartNone && !dragging_ &&
      (part == kScrollFirstArrow || part == kScrollSecondArrow || part == kScrollThumb))
    return kHoverLook;
  return kNormalLook;
}

// Only invalidates the part: OnPaint asks LookOf again, so the state must be updated by the time
// the paint comes.
void CScrollBar::RedrawPart(int part, int look) {
  if (part == kScrollPartNone) return;
  RECT r = GetPartRect(part);
  if (IsRectEmpty(r)) return;
  InvalidateRect(&r, FALSE);
}

// The five parts together cover the length of the bar, which is why OnErase can skip the
// background.
void CScrollBar::OnPaint(CDC& dc) {
  for (int part : {kScrollFirstArrow, kScrollSecondArrow, kScrollThumb, kScrollTrackBefore, kScrollTrackAfter})
    DrawPart(dc, part, LookOf(part));
}

void CScrollBar::DrawPart(CDC& dc, int part, int look) {
  RECT r = GetPartRect(part);
  if (IsRectEmpty(r)) return;
  // With nothing to scroll, as when the page covers the whole range, the arrows are drawn as if
  // disabled.
  bool enabled = IsWindowEnabled() && Geometry().Span() > 0;
  if (part == kScrollTrackBefore || part == kScrollTrackAfter) {
    dc.FillSolidRect(r, kTrack);
    return;
  }
  dc.FillSolidRect(r, enabled ? kFace[look] : kTrack);
  dc.FrameRect(r, kTrack);
  if (part == kScrollThumb) return;
  // A small triangle pointing along the axis.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, k = std::max(2, CellSize() / 5);
  bool first = part == kScrollFirstArrow;
  // For the first arrow of a vertical bar 17 wide, k is 3 and the centre (8, 8): the base runs
  // from (5, 9) to (11, 9) and the tip is at (8, 6).
  std::vector<POINT> tri = IsVertical()
      ? std::vector<POINT>{{cx - k, first ? cy + k / 2 : cy - k / 2}, {cx + k, first ? cy + k / 2 : cy - k / 2},
                           {cx, first ? cy - k / 2 - 1 : cy + k / 2 + 1}}
      : std::vector<POINT>{{first ? cx + k / 2 : cx - k / 2, cy - k}, {first ? cx + k / 2 : cx - k / 2, cy + k},
                           {first ? cx - k / 2 - 1 : cx + k / 2 + 1, cy}};
  COLORREF glyph = enabled ? kGlyph : kFace[0];
  dc.SetPenColor(glyph);
  dc.SetBrushColor(glyph);
  dc.Polygon(tri);
}

void CScrollBar::OnButtonDown(UINT, POINT point) {
  if (!IsWindowEnabled()) return;
  int part = HitTest(point);
  if (part == kScrollPartNone) return;
  SetCapture();
  if (part == kScrollThumb) {
    dragging_ = true;
    drag_start_point_ = Along(point);
    geometry_.track = drag_start_pos_ = geometry_.pos;
    RedrawPart(kScrollThumb, kPressedLook);
    return;
  }
  pressed_ = part;
  outside_ = false;
  repeating_ = false;
  HWND self = m_hWnd;
  // Part numbers equal the notification codes, so the part is sent as it is.
  Notify(static_cast<UINT>(part));
  if (!IsWindow(self)) return;
  SetTimer(kFirstRepeatTimer, kFirstRepeatMs);
  RedrawPart(part, kPressedLook);
}

// The first timer fires once and hands over to the faster one, so notices go out at about 0, 500,
// 600 and 700 ms.
void CScrollBar::OnTimer(UINT_PTR id) {
  if (id == kFirstRepeatTimer) {
    repeating_ = true;
    KillTimer(kFirstRepeatTimer);
    SetTimer(kRepeatTimer, kRepeatMs);
    Repeat();
  } else if (id == kRepeatTimer) {
    Repeat();
  }
}

void CScrollBar::Repeat() {
  // The timer keeps running while the pointer is off the part, so repeating resumes when it
  // returns.
  if (pressed_ == kScrollPartNone || outside_) return;
  ScrollGeometry g = Geometry();
  if (pressed_ == kScrollFirstArrow && g.pos <= g.min) {
    KillTimer(kRepeatTimer);
    return;
  }
  if (pressed_ == kScrollSecondArrow && g.pos >= g.LastPosition()) {
    KillTimer(kRepeatTimer);
    return;
  }
  if (pressed_ == kScrollTrackBefore || pressed_ == kScrollTrackAfter) {
    POINT p;
    // The pointer may rest while the thumb moves towards it, so its position is read here, not
    // taken from a mouse move.
    GetCursorPos(&p);
    ScreenToClient(&p);
    if (PtInRect(GetPartRect(kScrollThumb), p)) {
      KillTimer(kRepeatTimer);  // the thumb has reached the pointer
      return;
    }
  }
  Notify(static_cast<UINT>(pressed_));
}

void CScrollBar::OnMouseMove(UINT, POINT point) {
  if (dragging_) {
    ScrollGeometry g = Geometry();
    int next = g.DragPosition(drag_start_pos_, Along(point) - drag_start_point_);
    if (next != geometry_.track) {
      // Taken before track changes, as the thumb's rectangle depends on it.
      RECT old = GetPartRect(kScrollThumb);
      geometry_.track = next;
      InvalidateRect(&old, FALSE);
      RedrawPart(kScrollThumb, kPressedLook);
      Notify(SB_THUMBTRACK, next);
    }
    return;
  }
  if (pressed_ != kScrollPartNone) {
    bool outside = !PtInRect(GetPartRect(pressed_), point);
    if (outside != outside_) {
      outside_ = outside;
      RedrawPart(pressed_, outside ? kNormalLook : kPressedLook);
    }
    return;
  }
  int part = HitTest(point);
  if (part != hovered_) {
    int old = hovered_;
    hovered_ = part;
    RedrawPart(old, kNormalLook);
    RedrawPart(part, kHoverLook);
  }
  // The leave request is used up by each WM_MOUSELEAVE and must be made again. The negative point
  // passed by OnMouseLeave must not renew it.
  if (!tracking_ && point.x >= 0) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    tracking_ = TrackMouseEvent(&tme);
  }
}

void CScrollBar::OnMouseLeave() {
  tracking_ = false;
  bool was_tracking = tracking_;
  // With nothing held, a point off the bar makes HitTest answer none, which clears the hover.
  OnMouseMove(0, POINT{-1, -1});
  tracking_ = was_tracking;
}

void CScrollBar::EndPress() {
  KillTimer(kFirstRepeatTimer);
  KillTimer(kRepeatTimer);
  int part = pressed_;
  pressed_ = kScrollPartNone;
  repeating_ = false;
  RedrawPart(part, kNormalLook);
}

// ReleaseCapture sends WM_CAPTURECHANGED before it returns, and OnCaptureChanged would take that
// for a lost drag. The flags are therefore cleared first, and pressed_ is put back afterwards for
// EndPress to redraw.
void CScrollBar::OnButtonUp(UINT, POINT point) {
  if (!dragging_ && pressed_ == kScrollPartNone) return;
  HWND self = m_hWnd;
  bool was_dragging = dragging_;
  dragging_ = false;
  int track = geometry_.track;
  int pressed = pressed_;
  pressed_ = kScrollPartNone;  // our own release is no lost capture
  if (GetCapture() == self) ReleaseCapture();
  if (!IsWindow(self)) return;
  pressed_ = pressed;
  if (was_dragging) {
    Notify(SB_THUMBPOSITION, track);
    if (!IsWindow(self)) return;
    // The parent may have set another position than the dragged one, so the thumb's old place is
    // invalidated while track still gives it.
    if (geometry_.track != geometry_.pos) {
      RECT at_track = GetPartRect(kScrollThumb);
      InvalidateRect(&at_track, FALSE);
    }
    geometry_.track = -1;
    hovered_ = HitTest(point);
    RedrawPart(kScrollThumb, LookOf(kScrollThumb));
  } else {
    EndPress();
  }
  if (SendsEndScroll()) Notify(SB_ENDSCROLL);
}

// Losing the capture drops the drag without SB_THUMBPOSITION, and the thumb returns to
// geometry_.pos.
void CScrollBar::OnCaptureChanged(HWND taker) {
  if (taker == m_hWnd) return;
  if (dragging_) {
    dragging_ = false;
    geometry_.track = -1;
    Invalidate(FALSE);
  }
  if (pressed_ != kScrollPartNone) EndPress();
}

// The place of the parts depends on the length, so the whole bar is repainted.
void CScrollBar::OnSize(UINT, int, int) { Invalidate(FALSE); }
