// A label with an icon beside its text (icon left, or right with
// `iconRight`), both vertically centred, the window sized to them.
#pragma once
#include <string>

#include "ctl/static_text.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_layout.h"

class CZRStaticEx : public CStatic, public SkinLayoutTarget {
 public:
  static constexpr COLORREF kKeepColour = 0xFFFFFFFF;
  void SetTextIcon(const std::string& text, vs::Bitmap icon, COLORREF colour, BOOL icon_right);
  void SetTextIconFont(const std::string& text, vs::Bitmap icon, int size, COLORREF colour, BOOL bold, BOOL icon_right);
  void MoveTo(int x, int y);
  RECT TextRect() const { return text_rect_; }
  RECT IconRect() const { return icon_rect_; }
  const std::string& Text() const { return text_; }
  // ZRSTATICEX: icon, text (with font), place.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRSTATICEX"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRStaticEx>& Map();

 private:
  void OnPaint(CDC& dc);
  std::string text_ = "Zentaril";
  COLORREF colour_ = 0;
  RECT text_rect_{}, icon_rect_{};
  SkinFace icon_{{0}};
};
