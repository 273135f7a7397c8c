// A rectangle, in a window's client coordinates, that the user moves by its
// inside and resizes by its eight handles. Track runs a nested message loop
// while the left button is held; Escape, the right button or losing the
// mouse capture cancel it and put the rectangle back. Without inversion a
// dragged edge stops at the minimum size instead of crossing the opposite
// one.
#pragma once
#include "win/wnd.h"

class CRectTracker {
 public:
  enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16, hatchInside = 32 };
  enum TrackerHit {
    hitNothing = -1, hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
    hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8
  };

  CRectTracker() = default;
  CRectTracker(const RECT& rect, UINT style) : m_rect(rect), m_nStyle(style) {}
  virtual ~CRectTracker() = default;

  // A handle (resize styles only), then the inside (with a hatched border,
  // the border too); hitNothing elsewhere.
  int HitTest(POINT point) const;
  // With the point on the rectangle: follows the pointer until the left
  // button is released; TRUE when the rectangle changed.
  BOOL Track(CWnd* wnd, POINT point, BOOL allow_invert = FALSE, CWnd* clip_wnd = nullptr);
  // The outline (solid or dotted), the hatched border and the handles, in black.
  virtual void Draw(CDC* dc) const;
  // The square of a handle (hitTopLeft .. hitLeft), inside or outside the
  // rectangle as the style says.
  RECT GetHandleRect(int hit) const;
  // The pointer over the rectangle (WM_SETCURSOR): shows the shape of the
  // part under it (the part being dragged while Track runs) and answers
  // TRUE; FALSE, showing nothing, when the pointer is off the rectangle.
  BOOL SetCursor(CWnd* wnd, UINT hit_test) const;
  // The pointer shape of a part.
  static HCURSOR CursorOfHit(int hit);

  RECT m_rect{};
  UINT m_nStyle = 0;
  int m_nHandleSize = 7;
  SIZE m_sizeMin{14, 14};

 protected:
  // The rectangle after a move of (dx, dy) from `from` by the part `hit`.
  RECT Dragged(const RECT& from, int hit, int dx, int dy, bool allow_invert) const;

 private:
  int tracking_hit_ = hitNothing;  // the part Track drags
};
