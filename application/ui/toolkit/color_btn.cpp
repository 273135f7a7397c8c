#include "ui/toolkit/color_btn.h"

void CColorBtn::SetSwatchRect(const RECT& rect) {
  if (RectWidth(rect) > 0 && RectHeight(rect) > 0) m_swatch = rect;
}

void CColorBtn::SetColor(COLORREF colour, BOOL none_allowed) {
  m_color = colour;
  m_noneAllowed = none_allowed;
  InvalidateRect(&m_swatch, TRUE);
}

void CColorBtn::DrawItem(DRAWITEMSTRUCT* item) {
  DrawStateImage(item);
  if (ImageWidth() <= 0) return;
  if (m_noneAllowed && m_color == 0xFF00FF) return;
  item->hDC->FillSolidRect(m_swatch, m_color);
}
