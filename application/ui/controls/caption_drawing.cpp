/*
 * Measures and paints a caption with GDI+. Both steps build the same font from the CaptionFont and
 * convert the UTF-8 text to UTF-16; drawing first measures, then uses that size as the layout box
 * for the shadow and the text. Nothing is kept between calls.
 */
#include "ui/controls/caption_drawing.h"

#include <memory>

#include "base/utf.h"

namespace {

// UnitPixel keeps the size independent of the display's resolution. The generic family is a shared
// object of the library, so it is used by pointer and not freed here.
std::unique_ptr<Gdiplus::Font> MakeFont(const CaptionFont& look) {
  Gdiplus::FontFamily family(look.family);
  const Gdiplus::FontFamily* use = family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
  int style = (look.bold ? Gdiplus::FontStyleBold : 0) | (look.italic ? Gdiplus::FontStyleItalic : 0) |
              (look.underline ? Gdiplus::FontStyleUnderline : 0);
  return std::make_unique<Gdiplus::Font>(use, static_cast<Gdiplus::REAL>(look.size), style, Gdiplus::UnitPixel);
}

}  // namespace

// A COLORREF holds red in its low byte, while GDI+ takes alpha, red, green, blue, so the channels
// are passed one by one.
Gdiplus::Color GdiplusColour(COLORREF colour, BYTE alpha) {
  return Gdiplus::Color(alpha, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

Gdiplus::SizeF MeasureCaption(Gdiplus::Graphics& graphics, const std::string& text, const CaptionFont& look) {
  if (text.empty()) return {};
  auto font = MakeFont(look);
  const std::u16string wide = vs::Utf8ToUtf16(text);
  Gdiplus::RectF bounds;
  // The length is in UTF-16 units, not in bytes of text. A failed measurement gives 0 x 0, which
  // DrawCaption treats as nothing to draw.
  if (graphics.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), font.get(), Gdiplus::PointF{}, &bounds) !=
      Gdiplus::Ok)
    return {};
  return Gdiplus::SizeF{bounds.Width, bounds.Height};
}

void DrawCaption(Gdiplus::Graphics& graphics, const std::string& text, const CaptionFont& look, COLORREF text_colour,
                 COLORREF shadow_colour, float x, float y) {
  Gdiplus::SizeF size = MeasureCaption(graphics, text, look);
  if (size.Width <= 0) return;
  auto font = MakeFont(look);
  const std::u16string wide = vs::Utf8ToUtf16(text);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  if (shadow_colour != kNoCaptionColour) {
    // Cut to whole pixels: a height of 27 gives 2, and one below 10 gives 0, which puts the shadow
    // exactly under the text. The shadow is drawn first so that the text covers it.
    const float offset = static_cast<float>(static_cast<int>(size.Height / 10));
    Gdiplus::SolidBrush shadow(GdiplusColour(shadow_colour));
    graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), font.get(),
                        Gdiplus::RectF(x + offset, y + offset, size.Width, size.Height), &format, &shadow);
  }
  Gdiplus::SolidBrush brush(GdiplusColour(text_colour));
  graphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), font.get(), Gdiplus::RectF(x, y, size.Width, size.Height),
                      &format, &brush);
}
