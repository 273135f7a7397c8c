/*
 * Turns a transparency or a packed colour into factors and draws a whole picture with them. The
 * rectangle overload only works out three corners and hands over to the parallelogram overload,
 * which holds the alpha test, the matrix and the GDI+ call. Nothing is kept between calls.
 */
#include "picture/picture_drawing.h"

#include <algorithm>

namespace pictures {

Gdiplus::REAL AlphaOfTransparency(LONG percent) {
  return 1.0f - static_cast<Gdiplus::REAL>(std::clamp<LONG>(percent, 0, 100)) * 0.01f;
}

ColorScale TintOf(LONG bgr, Gdiplus::REAL alpha) {
  // Unsigned, so the shifts bring in no sign bits; the top byte is ignored. 0x000080FF gives red
  // 1, green 128/255 (about 0.502) and blue 0.
  const auto value = static_cast<std::uint32_t>(bgr);
  auto byte = [value](int shift) { return static_cast<Gdiplus::REAL>((value >> shift) & 0xFF) / 255.0f; };
  return ColorScale{byte(0), byte(8), byte(16), alpha};
}

void DrawPicture(Gdiplus::Graphics& graphics, Gdiplus::Image& picture, const Gdiplus::PointF corners[3],
                 const ColorScale& scale) {
  if (scale.alpha <= 0) return;
  const auto width = static_cast<Gdiplus::REAL>(picture.GetWidth());
  const auto height = static_cast<Gdiplus::REAL>(picture.GetHeight());
  // Only factors of exactly 1 skip the matrix; other values are clamped below, so a factor of 1.5
  // draws as 1.
  const bool plain = scale.red == 1 && scale.green == 1 && scale.blue == 1 && scale.alpha == 1;
  Gdiplus::ImageAttributes attributes;
  if (!plain) {
    Gdiplus::ColorMatrix matrix{};
    matrix.m[0][0] = std::clamp(scale.red, 0.0f, 1.0f);
    matrix.m[1][1] = std::clamp(scale.green, 0.0f, 1.0f);
    matrix.m[2][2] = std::clamp(scale.blue, 0.0f, 1.0f);
    matrix.m[3][3] = std::clamp(scale.alpha, 0.0f, 1.0f);
    matrix.m[4][4] = 1;
    attributes.SetColorMatrix(&matrix);
  }
  graphics.DrawImage(&picture, corners, 3, 0, 0, width, height, Gdiplus::UnitPixel, plain ? nullptr : &attributes);
}

void DrawPicture(Gdiplus::Graphics& graphics, Gdiplus::Image& picture, const Gdiplus::RectF& target,
                 const ColorScale& scale) {
  const Gdiplus::PointF corners[3] = {
      {target.X, target.Y}, {target.X + target.Width, target.Y}, {target.X, target.Y + target.Height}};
  DrawPicture(graphics, picture, corners, scale);
}

}  // namespace pictures
