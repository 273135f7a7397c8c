// The picture editor's rectangle tracker: the outline one pixel outside the
// rectangle and the handles filled, both in the tracker's own colour.
#pragma once
#include "ctl/rect_tracker.h"

class CZRTrackerTemp : public CRectTracker {
 public:
  CZRTrackerTemp(const RECT& rect, UINT style, COLORREF colour) : CRectTracker(rect, style), m_color(colour) {}
  void Draw(CDC* dc) const override;
  COLORREF m_color;
};
