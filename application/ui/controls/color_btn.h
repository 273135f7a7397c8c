// A skinned push button that also shows a colour swatch (font, shadow and
// fill colours of captions). With "none allowed", 0xFF00FF means no colour.
#pragma once
#include "ui/controls/kub_skin_btn.h"

class CColorBtn : public CKubSkinBtn {
 public:
  void SetSwatchRect(const RECT& rect);
  void SetColor(COLORREF colour, BOOL none_allowed);
  void DrawItem(DRAWITEMSTRUCT* item) override;
  // ZRCOLOR_BTN: image, place, Disable, ToolTip, region, AddRgn (the
  // swatch); KUB_SKIN_BTN entries apply as to any skinned push button.
  bool AcceptsSkinType(std::string_view type) const override {
    return type == "ZRCOLOR_BTN" || CKubSkinBtn::AcceptsSkinType(type);
  }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  RECT m_swatch{5, 14, 15, 17};
  COLORREF m_color = 0xFFFFFF;
  BOOL m_noneAllowed = FALSE;
};
