// The caption as the position editors preview it: the font by family name
// (the generic sans-serif family when it is not installed), its size in
// pixels and style, the text measured without a layout width, drawn centred
// in a box of that size, over its shadow moved right and down by a tenth of
// its height.
#pragma once
#include <string>

#include "gdiplus/graphics.h"
#include "win/wnd.h"

struct CaptionFont {
  std::string family = "Arial";
  int size = 10;  // pixels
  BOOL bold = FALSE, italic = FALSE, underline = FALSE;
};

// 0xFF00FF as a shadow (or box) colour means none.
constexpr COLORREF kNoCaptionColour = 0xFF00FF;

// The caption's box (width x height); 0 x 0 for an empty text.
Gdiplus::SizeF MeasureCaption(Gdiplus::Graphics& graphics, const std::string& text, const CaptionFont& font);
// Shadow (unless kNoCaptionColour) and text, opaque, in the box at (x, y).
void DrawCaption(Gdiplus::Graphics& graphics, const std::string& text, const CaptionFont& font, COLORREF text_colour,
                 COLORREF shadow_colour, float x, float y);
Gdiplus::Color GdiplusColour(COLORREF colour, BYTE alpha = 255);
