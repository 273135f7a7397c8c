/*
 * Makes and measures one caption, then draws its box band, shadow and text on the caller's
 * Graphics. The constructor fixes the font and size, and the drawing methods place everything from
 * that size, which stays zero when no font could be made or measuring failed. DrawCaption and
 * DrawCaptionFrom differ in how they place the rectangle and align the text; both go through Draw.
 * The graphics, the properties and the text behind the view are only borrowed, so they must
 * outlive the band.
 */
#include "text/caption_band.h"

#include <algorithm>

#include "base/utf.h"
#include "text/caption_rules.h"

namespace mmfx {

std::unique_ptr<Gdiplus::Font> MakeCaptionFont(const CaptionProperties& props, INT style, Gdiplus::REAL size) {
  Gdiplus::FontFamily family(vs::Utf16ToUtf8(props.font));
  const Gdiplus::FontFamily* chosen = family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
  auto font = std::make_unique<Gdiplus::Font>(chosen, size, style, Gdiplus::UnitPixel);
  // A family can be found and still give no font, for instance when it lacks the asked style, so
  // the generic family gets a try; a bad size fails again and the font is returned unavailable.
  if (!font->IsAvailable())
    font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), size, style, Gdiplus::UnitPixel);
  return font;
}

CaptionBand::CaptionBand(Gdiplus::Graphics& graphics, const CaptionProperties& props, INT style,
                         std::u16string_view text)
    : CaptionBand(graphics, props, style, text, static_cast<Gdiplus::REAL>(props.font_size)) {}

CaptionBand::CaptionBand(Gdiplus::Graphics& graphics, const CaptionProperties& props, INT style,
                         std::u16string_view text, Gdiplus::REAL font_size)
    : graphics_(graphics), props_(props), text_(text), font_(MakeCaptionFont(props, style, font_size)) {
  if (!Usable()) return;
  Gdiplus::RectF bounds;
  // The empty layout rectangle sets no limit, so the caption is measured without wrapping.
  if (graphics_.MeasureString(text_.data(), static_cast<INT>(text_.size()), font_.get(), Gdiplus::RectF(), nullptr,
                              &bounds) == Gdiplus::Ok) {
    width_ = bounds.Width;
    height_ = bounds.Height;
  }
}

void CaptionBand::DrawBox(LONG frame_width, LONG frame_height, Gdiplus::REAL centre_y) {
  if (!Usable() || props_.box_fill_color == NO_COLOR || height_ <= 0) return;
  const Gdiplus::REAL top = centre_y - height_ / 2;
  if (top + height_ < 0 || top > static_cast<Gdiplus::REAL>(frame_height)) return;
  // Transparency 55 gives alpha 200 and 300 is held to 255, giving alpha 0; unclamped, 255 - 300
  // would be masked to 211.
  const LONG transparency = std::clamp<LONG>(props_.underline, 0, 255);
  Gdiplus::SolidBrush brush(ColorFromBgr(props_.box_fill_color, 255 - transparency));
  graphics_.FillRectangle(&brush, 0.0f, top, static_cast<Gdiplus::REAL>(frame_width), height_);
}

void CaptionBand::DrawCaption(LONG frame_width, LONG frame_height, Gdiplus::REAL centre_x, Gdiplus::REAL centre_y,
                              LONG alpha) {
  Draw(frame_width, frame_height, Gdiplus::RectF(centre_x - width_ / 2, centre_y - height_ / 2, width_, height_),
       alpha, true);
}

void CaptionBand::DrawCaptionFrom(LONG frame_width, LONG frame_height, Gdiplus::REAL left, Gdiplus::REAL top,
                                  LONG alpha) {
  Draw(frame_width, frame_height, Gdiplus::RectF(left, top, width_, height_), alpha, false);
}

void CaptionBand::Draw(LONG frame_width, LONG frame_height, const Gdiplus::RectF& rect, LONG alpha, bool centred) {
  if (!Usable() || width_ <= 0) return;
  // The shadow goes first so that the caption covers it. Its shifted rectangle is tested against
  // the frame separately, so it can still show when the caption has just left at the top or left.
  if (props_.box_line_color != NO_COLOR) {
    const auto s = static_cast<Gdiplus::REAL>(ShadowOffset(height_));
    DrawTextAt(Gdiplus::RectF(rect.X + s, rect.Y + s, rect.Width, rect.Height), props_.box_line_color, alpha,
               frame_width, frame_height, centred);
  }
  DrawTextAt(rect, props_.font_color, alpha, frame_width, frame_height, centred);
}

void CaptionBand::DrawTextAt(const Gdiplus::RectF& rect, LONG colour, LONG alpha, LONG frame_width,
                             LONG frame_height, bool centred) {
  // Captions wholly outside the frame are skipped: far-off coordinates
  // would also leave the drawing library's fixed-point range.
  if (rect.GetRight() < 0 || rect.GetBottom() < 0 || rect.X > frame_width || rect.Y > frame_height) return;
  Gdiplus::SolidBrush brush(ColorFromBgr(colour, alpha));
  const auto length = static_cast<INT>(text_.size());
  if (!centred) {
    graphics_.DrawString(text_.data(), length, font_.get(), Gdiplus::PointF{rect.X, rect.Y}, nullptr, &brush);
    return;
  }
  // Centring both ways keeps the text's middle on the point DrawCaption was given.
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  graphics_.DrawString(text_.data(), length, font_.get(), rect, &format, &brush);
}

}  // namespace mmfx
