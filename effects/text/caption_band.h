// One caption as the band painters draw it: the font made by the font rule,
// the caption measured, then the box band, the shadow and the caption itself,
// placed by the caption's centre.
#pragma once
#include <memory>
#include <string_view>

#include "gdiplus/graphics.h"
#include "text/caption_properties.h"

namespace mmfx {

// Font rule: the face of `Font`, else the generic sans-serif family; the size
// in pixels with the given style bits, else the generic family. The font may
// still be unavailable (a size of 0 or out of range).
std::unique_ptr<Gdiplus::Font> MakeCaptionFont(const CaptionProperties& props, INT style, Gdiplus::REAL size);

class CaptionBand {
 public:
  // The caption in a font of `FontSize` pixels (font rule), measured.
  CaptionBand(Gdiplus::Graphics& graphics, const CaptionProperties& props, INT style, std::u16string_view text);
  // The same with a font size of its own.
  CaptionBand(Gdiplus::Graphics& graphics, const CaptionProperties& props, INT style, std::u16string_view text,
              Gdiplus::REAL font_size);

  // False when no font could be made (a size of 0 or out of range): the
  // caption then draws nothing at all.
  bool Usable() const { return font_ && font_->IsAvailable(); }
  Gdiplus::REAL Width() const { return width_; }
  Gdiplus::REAL Height() const { return height_; }

  // Box rule: unless `BoxFillColor` is 0xFF00FF, a band across the whole
  // frame width at the caption's top edge and height, in `BoxFillColor` with
  // alpha 255 - `Underline` (the transparency kept within 0..255).
  void DrawBox(LONG frame_width, LONG frame_height, Gdiplus::REAL centre_y);

  // Shadow rule and caption: the caption centred on (centre_x, centre_y),
  // first in `BoxLineColor` shifted right and down by a tenth of its height
  // (unless that colour is 0xFF00FF), then in `FontColor`, both with alpha.
  void DrawCaption(LONG frame_width, LONG frame_height, Gdiplus::REAL centre_x, Gdiplus::REAL centre_y, LONG alpha);

  // The same, placed by the text's top-left corner with no string format.
  void DrawCaptionFrom(LONG frame_width, LONG frame_height, Gdiplus::REAL left, Gdiplus::REAL top, LONG alpha);

 private:
  void Draw(LONG frame_width, LONG frame_height, const Gdiplus::RectF& rect, LONG alpha, bool centred);
  void DrawTextAt(const Gdiplus::RectF& rect, LONG colour, LONG alpha, LONG frame_width, LONG frame_height,
                  bool centred);

  Gdiplus::Graphics& graphics_;
  const CaptionProperties& props_;
  std::u16string_view text_;
  std::unique_ptr<Gdiplus::Font> font_;
  Gdiplus::REAL width_ = 0;
  Gdiplus::REAL height_ = 0;
};

}  // namespace mmfx
