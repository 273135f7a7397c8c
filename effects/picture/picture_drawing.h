// Pictures drawn the way the effects draw them: the whole picture stretched
// onto a rectangle or a parallelogram through a colour matrix that only
// scales (red, green, blue and alpha factors of 0 to 1).
#pragma once
#include "gdiplus/graphics.h"

namespace pictures {

struct ColorScale {
  Gdiplus::REAL red = 1, green = 1, blue = 1, alpha = 1;
};

// The alpha factor of a transparency in percent, 1 - p / 100, with p kept
// within 0..100 (0 opaque, 100 invisible).
Gdiplus::REAL AlphaOfTransparency(LONG percent);

// Red, green and blue factors from the bytes of a 0x00BBGGRR colour divided
// by 255 (white leaves the picture's colours as they are).
ColorScale TintOf(LONG bgr, Gdiplus::REAL alpha);

// corners: upper-left, upper-right and lower-left. A degenerate
// parallelogram or an alpha of 0 draws nothing.
void DrawPicture(Gdiplus::Graphics& graphics, Gdiplus::Image& picture, const Gdiplus::PointF corners[3],
                 const ColorScale& scale);
void DrawPicture(Gdiplus::Graphics& graphics, Gdiplus::Image& picture, const Gdiplus::RectF& target,
                 const ColorScale& scale);

}  // namespace pictures
