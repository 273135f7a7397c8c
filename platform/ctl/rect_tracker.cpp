/*
 * Lets the user move a rectangle by its inside or resize it by eight handles, and draws it. Hit
 * testing and drawing both take the handle squares from GetHandleRect, so the two agree. A drag
 * runs in a nested message loop behind a filter, which recomputes m_rect from the starting
 * rectangle at each mouse move; tracking_hit_ tells SetCursor meanwhile which part is held.
 */
#include "ctl/rect_tracker.h"

#include <algorithm>
#include <utility>

namespace {

RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

RECT Inflated(RECT r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Which edges each handle moves: -1 the left / top one, 1 the right / bottom
// one, 0 none (in hit order).
constexpr struct {
  // The entries follow the hit codes, hitTopLeft = 0 to hitLeft = 7, so a code indexes the table
  // directly. hitMiddle = 8 is past its end and must be handled before a lookup.
  int x, y;
} kHandleEdges[8] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};

}  // namespace

RECT CRectTracker::GetHandleRect(int hit) const {
  if (hit < hitTopLeft || hit > hitLeft) return RECT{};
  const RECT r = Normalized(m_rect);
  const int size = m_nHandleSize;
  const bool outside = (m_nStyle & resizeOutside) != 0;
  // For an edge pair 0 and 100 and size 7, the low handle starts at 0 (outside: -7), the high one
  // at 93 (outside: 100) and the middle one at 46.
  auto along = [&](int edge, LONG low, LONG high) -> LONG {
    if (edge < 0) return outside ? low - size : low;
    if (edge > 0) return outside ? high : high - size;
    return low + (high - low - size) / 2;
  };
  const LONG x = along(kHandleEdges[hit].x, r.left, r.right), y = along(kHandleEdges[hit].y, r.top, r.bottom);
  return RECT{x, y, x + size, y + size};
}

// Handles are tried before the inside, corners first, so a corner wins where the handles of a
// small rectangle overlap.
int CRectTracker::HitTest(POINT point) const {
  if (m_nStyle & (resizeInside | resizeOutside))
    for (int hit = hitTopLeft; hit <= hitLeft; ++hit)
      if (PtInRect(GetHandleRect(hit), point)) return hit;
  RECT inside = Normalized(m_rect);
  if (m_nStyle & hatchedBorder) inside = Inflated(inside, m_nHandleSize);
  return PtInRect(inside, point) ? hitMiddle : hitNothing;
}

RECT CRectTracker::Dragged(const RECT& from, int hit, int dx, int dy, bool allow_invert) const {
  if (hit == hitMiddle) return RECT{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy};
  RECT r = from;
  const int ex = kHandleEdges[hit].x, ey = kHandleEdges[hit].y;
  if (ex < 0) r.left += dx;
  if (ex > 0) r.right += dx;
  if (ey < 0) r.top += dy;
  if (ey > 0) r.bottom += dy;
  // Only the dragged edge is held back; the opposite one stays put. With edges 0 and 100 and a
  // minimum of 14, dragging the left edge by 95 stops it at 86.
  if (!allow_invert) {
    if (ex < 0) r.left = std::min<LONG>(r.left, r.right - m_sizeMin.cx);
    if (ex > 0) r.right = std::max<LONG>(r.right, r.left + m_sizeMin.cx);
    if (ey < 0) r.top = std::min<LONG>(r.top, r.bottom - m_sizeMin.cy);
    if (ey > 0) r.bottom = std::max<LONG>(r.bottom, r.top + m_sizeMin.cy);
  }
  return r;
}

BOOL CRectTracker::Track(CWnd* wnd, POINT point, BOOL allow_invert, CWnd*) {
  const int hit = HitTest(point);
  if (!wnd || !wnd->m_hWnd || hit == hitNothing) return FALSE;
  // The handle is kept, not the pointer, because the window may be destroyed while the loop runs.
  const HWND handle = wnd->m_hWnd;
  const RECT original = m_rect;
  bool released = false, cancelled = false;
  // The shape of the dragged part stays while the pointer leads or lags it.
  tracking_hit_ = hit;
  ::SetCursor(CursorOfHit(hit));
  // Must come before the loop, which ends as soon as this window does not hold the capture.
  wnd->SetCapture();
  int token = vs::PushMessageFilter([&](MSG* msg) {
    if (released || cancelled) return false;  // over: the rest goes on as usual
    switch (msg->message) {
      case WM_MOUSEMOVE: {
        CWnd* w = CWnd::FromHandle(handle);
        if (!w) return true;
        POINT at = msg->pt;
        w->ScreenToClient(&at);
        // The offset is taken from the press point and the original rectangle, so limits and
        // rounding do not add up over many moves.
        m_rect = Dragged(original, hit, at.x - point.x, at.y - point.y, allow_invert);
        w->Invalidate(FALSE);
        return true;
      }
      case WM_LBUTTONUP:
        released = true;
        return true;
      case WM_RBUTTONDOWN:
        cancelled = true;
        return true;
      case WM_KEYDOWN:
        if (msg->wParam == VK_ESCAPE) cancelled = true;
        return true;
      default:
        return false;
    }
  });
  vs::RunModalLoop([&] { return released || cancelled || !IsWindow(handle) || GetCapture() != handle; });
  // The filter refers to local variables of this call, so it has to be removed before returning.
  vs::PopMessageFilter(token);
  tracking_hit_ = hitNothing;
  if (IsWindow(handle) && GetCapture() == handle) ReleaseCapture();
  if (cancelled || !released) {
    // Cancelled, or the capture was taken away: nothing changes.
    m_rect = original;
    if (CWnd* w = CWnd::FromHandle(handle)) w->Invalidate(FALSE);
    return FALSE;
  }
  if (!allow_invert) m_rect = Normalized(m_rect);
  // A click without movement ends normally but answers FALSE, since the rectangle is the same.
  return m_rect != original;
}

void CRectTracker::Draw(CDC* dc) const {
  if (!dc) return;
  const RECT r = Normalized(m_rect);
  constexpr COLORREF kBlack = 0;
  if (m_nStyle & solidLine) dc->FrameRect(r, kBlack);
  // Right and bottom are exclusive, so the last row and column drawn are one less.
  if (m_nStyle & dottedLine)
    for (int x = r.left; x < r.right; x += 2) dc->SetPixel(x, r.top, kBlack), dc->SetPixel(x, r.bottom - 1, kBlack);
  if (m_nStyle & dottedLine)
    for (int y = r.top; y < r.bottom; y += 2) dc->SetPixel(r.left, y, kBlack), dc->SetPixel(r.right - 1, y, kBlack);
  // Points whose x + y is a multiple of 4, such as (0, 4), (1, 3) and (2, 2), form the diagonals;
  // those inside the rectangle are left alone.
  if (m_nStyle & hatchedBorder) {
    // Diagonal hatching in the band of one handle size around the rectangle,
    // only where the context can draw: a rectangle far beyond the window
    // must not cost a pixel test for each of its points.
    const RECT band = Inflated(r, m_nHandleSize);
    const RECT visible = IntersectRects(band, dc->GetClipBox());
    if (!IsRectEmpty(visible))
      for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x)
          if (!PtInRect(r, POINT{x, y}) && (x + y) % 4 == 0) dc->SetPixel(x, y, kBlack);
  }
  if (m_nStyle & (resizeInside | resizeOutside))
    for (int hit = hitTopLeft; hit <= hitLeft; ++hit) dc->FillSolidRect(GetHandleRect(hit), kBlack);
}

HCURSOR CRectTracker::CursorOfHit(int hit) {
  switch (hit) {
    case hitTopLeft: case hitBottomRight: return LoadCursor(nullptr, IDC_SIZENWSE);
    case hitTopRight: case hitBottomLeft: return LoadCursor(nullptr, IDC_SIZENESW);
    case hitTop: case hitBottom: return LoadCursor(nullptr, IDC_SIZENS);
    case hitLeft: case hitRight: return LoadCursor(nullptr, IDC_SIZEWE);
    case hitMiddle: return LoadCursor(nullptr, IDC_SIZEALL);
    default: return LoadCursor(nullptr, IDC_ARROW);
  }
}

BOOL CRectTracker::SetCursor(CWnd* wnd, UINT) const {
  if (!wnd || !wnd->m_hWnd) return FALSE;
  int hit = tracking_hit_;
  // Outside a drag the part is found from the current pointer position.
  if (hit == hitNothing) {
    POINT at;
    GetCursorPos(&at);
    wnd->ScreenToClient(&at);
    hit = HitTest(at);
  }
  if (hit == hitNothing) return FALSE;
  ::SetCursor(CursorOfHit(hit));
  return TRUE;
}
