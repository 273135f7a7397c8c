/*
 * Draws a colour swatch over the skinned button's face; setting the colour repaints just the
 * swatch, and an empty rectangle leaves the previous one in force.
 */
#include "ui/controls/color_btn.h"

void CColorBtn::SetSwatchRect(const RECT& rect) {
  if (RectWidth(rect) > 0 && RectHeight(rect) > 0) m_swatch = rect;
}

void CColorBtn::SetColor(COLORREF colour, BOOL none_allowed) {
  m_color = colour;
  m_noneAllowed = none_allowed;
  InvalidateRect(&m_swatch, TRUE);
}

void CColorBtn::DrawItem(DRAWITEMSTRUCT* item) {
  CKubSkinBtn::DrawItem(item);
  // The no-colour value leaves the face bare only when none is allowed; otherwise it is painted as
  // magenta.
  if (m_noneAllowed && m_color == 0xFF00FF) return;
  item->hDC->FillSolidRect(m_swatch, m_color);
}

bool CColorBtn::ApplySkin(std::string_view type, const SkinAttrs& attrs) {
  if (type != "ZRCOLOR_BTN") return CKubSkinBtn::ApplySkin(type, attrs);
  ApplyImageAndPlace(attrs);
  if (attrs.Flag("Disable")) EnableWindow(FALSE);
  ApplyToolTipAndRegion(attrs);
  if (!attrs.Empty("AddRgn")) SetSwatchRect(attrs.Rect("AddRgn"));
  return true;
}
