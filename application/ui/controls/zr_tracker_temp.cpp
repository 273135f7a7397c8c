/*
 * Outlines the tracker from a copy of m_rect with crossed edges swapped, then fills the eight
 * handles if a resize style is set.
 */
#include "ui/controls/zr_tracker_temp.h"

void CZRTrackerTemp::Draw(CDC* dc) const {
  if (!dc) return;
  RECT r = m_rect;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  dc->FrameRect(RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, m_color);
  if (m_nStyle & (resizeInside | resizeOutside))
    for (int hit = hitTopLeft; hit <= hitLeft; ++hit) dc->FillSolidRect(GetHandleRect(hit), m_color);
}
