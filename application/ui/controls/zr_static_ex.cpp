/*
 * Lays out a single line of text and an icon side by side and draws both. SetTextIcon does all the
 * measuring, stores the two rectangles and resizes the window; OnPaint only draws into them. The
 * text is kept in text_ and not in the window's own text. ApplySkin feeds the same path and then
 * moves the finished label.
 */
#include "ui/controls/zr_static_ex.h"

#include "ui/toolkit/skin_face.h"

const vs::MessageMap<CZRStaticEx>& CZRStaticEx::Map() {
  static const vs::MessageMap<CZRStaticEx> map{{vs::OnPaint<&CZRStaticEx::OnPaint>()}, &CStatic::Map()};
  return map;
}

void CZRStaticEx::SetTextIcon(const std::string& text, vs::Bitmap icon, COLORREF colour, BOOL icon_right) {
  if (colour != kKeepColour) colour_ = colour;
  text_ = text;
  if (icon.IsNull()) icon_.Clear();
  else icon_.SetPicture(std::move(icon));
  vs::DC measure;
  measure.SelectFont(GetFont());
  SIZE t = measure.GetTextExtent(text_);
  SIZE i = icon_.ImageSize();
  // The taller part sets the height and the other is centred in it. A 60 x 14 text with a 16 x 16
  // icon on the left gives a 76 x 16 window, the icon at (0, 0) and the text at (16, 1).
  int height = std::max<int>(t.cy, i.cy);
  int icon_x = icon_right ? t.cx : 0, text_x = icon_right ? 0 : i.cx;
  icon_rect_ = MakeRect(icon_x, (height - i.cy) / 2, i.cx, i.cy);
  text_rect_ = MakeRect(text_x, (height - t.cy) / 2, t.cx, t.cy);
  SetWindowPos(nullptr, 0, 0, t.cx + i.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

void CZRStaticEx::SetTextIconFont(const std::string& text, vs::Bitmap icon, int size, COLORREF colour, BOOL bold,
                                  BOOL icon_right) {
  vs::LogFont font = GetFont();
  if (size > 0) font = vs::PointFont(size * 10, font.face, bold);
  font.weight = bold ? 700 : 400;
  // Has to come before SetTextIcon, which measures with the window's font.
  SetFont(font, TRUE);
  SetTextIcon(text, std::move(icon), colour, icon_right);
}

void CZRStaticEx::MoveTo(int x, int y) {
  RECT r;
  GetClientRect(&r);
  MoveWindow(x, y, RectWidth(r), RectHeight(r), TRUE);
}

void CZRStaticEx::OnPaint(CDC& dc) {
  // The font must be the one the text was measured with; a wider one would not fit text_rect_ and
  // would end in an ellipsis.
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour_);
  RECT t = text_rect_;
  dc.DrawText(text_, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (icon_.Loaded()) icon_.DrawTransparent(dc, 0, icon_rect_.left, icon_rect_.top);
}

bool CZRStaticEx::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  const vs::Bitmap icon = FirstSkinImage(attrs.Path("BasePath"));
  if (!attrs.Flag("TextBold") && attrs.Int("TextSize") == 0)
    SetTextIcon(attrs.Text("Text"), icon, attrs.Colour("TextClr"), attrs.Flag("IconRight"));
  else
    SetTextIconFont(attrs.Text("Text"), icon, attrs.Int("TextSize"), attrs.Colour("TextClr"), attrs.Flag("TextBold"),
                    attrs.Flag("IconRight"));
  POINT at = attrs.Pair("CtrlPoint");
  // Comes last, because MoveTo keeps the size that the text and icon have just given the window.
  MoveTo(at.x, at.y);
  return true;
}
