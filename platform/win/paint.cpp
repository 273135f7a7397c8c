// Painting: dirty regions per top-level, the paint pass (erase and paint in
// tree order, parents first, each clipped to what is dirty and visible of
// it), and the device contexts handed to painters.
#include <map>

#include "gfx/palette.h"
#include "win/layer_state.h"


namespace vs::layer {

namespace {
// The part of each window's client area now being painted, in top-level coordinates. An entry
// exists only while that window's WM_ERASEBKGND and WM_PAINT run; CPaintDC takes its clip from it.
std::map<HWND, Region>& PaintAreas() {
  static std::map<HWND, Region> areas;
  return areas;
}

// `dirty` is in top-level coordinates and goes unchanged to the children, as each window cuts it
// down to its own visible part. A hidden window, or one with nothing dirty, ends the descent for
// its whole subtree.
void PaintTree(WindowData* w, const Region& dirty) {
  if (!(w->style & WS_VISIBLE)) return;
  HWND self = w->handle;
  Region area = VisibleArea(w);
  area.Intersect(dirty);
  if (area.IsEmpty()) return;
  WindowData* top = TopLevelOf(w);
  Region client = VisibleClientArea(w);
  client.Intersect(dirty);
  if (w->nc != RECT{}) {
    // The frame around the client area shows the face colour where the
    // window's own bars leave it (the corner between two bars).
    Region frame = area;
    frame.Subtract(client);
    if (!frame.IsEmpty()) {
      DC dc(top->back_buffer, {}, frame);
      dc.FillSolidRect(frame.Bounds(), vs::palette::kWindow);
    }
  }
  if (!client.IsEmpty()) {
    PaintAreas()[self] = client;
    {
      DC erase(top->back_buffer, OffsetInTopLevel(w), client);
      Call(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&erase), 0);
    }
    if (Resolve(self)) Call(w, WM_PAINT, 0, 0);
    PaintAreas().erase(self);
  }
  // The handlers may have destroyed the window, so it is looked up again by handle. The child list
  // is copied for the same reason: a child's painter may change it during the loop.
  w = Resolve(self);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND c : children)
    if (WindowData* cw = Resolve(c)) PaintTree(cw, dirty);
}
}  // namespace

void AddDirty(WindowData* top, const Region& area) {
  if (!top || area.IsEmpty()) return;
  top->dirty.Union(area);
}

// The new bitmap holds nothing of the old picture, so the whole top-level becomes dirty.
void ResizeBackBuffer(WindowData* top) {
  top->back_buffer = Bitmap::Create(RectWidth(top->rect), RectHeight(top->rect));
  top->dirty = Region::FromRect(RECT{0, 0, RectWidth(top->rect), RectHeight(top->rect)});
}

void PresentTopLevel(WindowData* top) {
  State& s = S();
  Region what = top->present_dirty;
  top->present_dirty = Region();
  if (s.backend && top->backend_id >= 0 && (top->style & WS_VISIBLE) && !top->back_buffer.IsNull())
    s.backend->Present(top->backend_id, top->back_buffer, what);
}

void PaintPending() {
  State& s = S();
  // A painter that calls UpdateWindow comes back here and returns at once; what it invalidated
  // waits for a later pass.
  if (s.paint_depth > 0) return;
  ++s.paint_depth;
  std::vector<HWND> tops = s.top_levels;
  for (HWND h : tops) {
    WindowData* top = Resolve(h);
    if (!top || !(top->style & WS_VISIBLE) || top->back_buffer.IsNull()) continue;
    if (!top->dirty.IsEmpty()) {
      Region dirty = std::move(top->dirty);
      // Emptied before painting, so that areas invalidated by the painters collect here for the
      // next pass.
      top->dirty = Region();
      PaintTree(top, dirty);
      top = Resolve(h);
      if (!top) continue;
      top->present_dirty.Union(dirty);
    }
    // Also true without a repaint: drawing through a CClientDC adds to this region directly.
    if (!top->present_dirty.IsEmpty()) PresentTopLevel(top);
  }
  --s.paint_depth;
}

}  // namespace vs::layer

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!IsUi()) {
    // Worker threads hand the request to the user-interface thread.
    std::optional<RECT> copy;
    // The caller's rectangle may be gone when the task runs, so its value travels along. An empty
    // optional keeps the meaning of null: the whole client area.
    if (rect) copy = *rect;
    if (!IsWindow(hwnd)) return FALSE;
    return vs::PostThreadTask([hwnd, copy, erase] { InvalidateRect(hwnd, copy ? &*copy : nullptr, erase); });
  }
  WindowData* w = Resolve(hwnd);
  if (!w) return FALSE;
  WindowData* top = TopLevelOf(w);
  Region area = VisibleClientArea(w);
  if (rect) {
    POINT off = OffsetInTopLevel(w);
    // From client to top-level coordinates: with the client area at (50, 40), {0, 0, 10, 10}
    // becomes {50, 40, 60, 50}.
    area.Intersect(Region::FromRect(OffsetRectBy(*rect, off.x, off.y)));
  }
  AddDirty(top, area);
  return TRUE;
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }

void CWnd::UpdateWindow() {
  if (IsUi()) PaintPending();
}

CPaintDC::CPaintDC(CWnd* wnd) : hwnd_(wnd ? wnd->m_hWnd : nullptr) {
  WindowData* w = Resolve(hwnd_);
  WindowData* top = TopLevelOf(w);
  if (!top) return;
  auto it = PaintAreas().find(hwnd_);
  // Outside a paint pass there is no entry, and the whole visible client area is used.
  Region used = it == PaintAreas().end() ? VisibleClientArea(w) : it->second;
  POINT off = OffsetInTopLevel(w);
  m_rcPaint = OffsetRectBy(used.Bounds(), -off.x, -off.y);
  Retarget(top->back_buffer, off, std::move(used));
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* wnd) : hwnd_(wnd ? wnd->m_hWnd : nullptr) {
  WindowData* w = Resolve(hwnd_);
  WindowData* top = TopLevelOf(w);
  if (top) Retarget(top->back_buffer, OffsetInTopLevel(w), VisibleClientArea(w));
}

// Where the caller drew is not tracked, so the whole visible client area is marked for presenting.
CClientDC::~CClientDC() {
  WindowData* w = Resolve(hwnd_);
  WindowData* top = TopLevelOf(w);
  if (top) top->present_dirty.Union(VisibleClientArea(w));
}
