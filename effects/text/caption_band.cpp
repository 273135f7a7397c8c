#include "text/caption_band.h"

#include <algorithm>

#include "base/utf.h"
#include "text/caption_rules.h"

namespace mmfx {
namespace {

std::unique_ptr<Gdiplus::Font> MakeFont(const CaptionProperties& props, INT style) {
  Gdiplus::FontFamily family(vs::Utf16ToUtf8(props.font));
  const Gdiplus::FontFamily* chosen = family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
  const auto size = static_cast<Gdiplus::REAL>(props.font_size);
  auto font = std::make_unique<Gdiplus::Font>(chosen, size, style, Gdiplus::UnitPixel);
  if (!font->IsAvailable())
    font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), size, style, Gdiplus::UnitPixel);
  return font;
}

}  // namespace

CaptionBand::CaptionBand(Gdiplus::Graphics& graphics, const CaptionProperties& props, INT style,
                         std::u16string_view text)
    : graphics_(graphics), props_(props), text_(text), font_(MakeFont(props, style)) {
  if (!Usable()) return;
  Gdiplus::RectF bounds;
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
  const LONG transparency = std::clamp<LONG>(props_.underline, 0, 255);
  Gdiplus::SolidBrush brush(ColorFromBgr(props_.box_fill_color, 255 - transparency));
  graphics_.FillRectangle(&brush, 0.0f, top, static_cast<Gdiplus::REAL>(frame_width), height_);
}

void CaptionBand::DrawCaption(LONG frame_width, LONG frame_height, Gdiplus::REAL centre_x, Gdiplus::REAL centre_y,
                              LONG alpha) {
  if (!Usable() || width_ <= 0) return;
  const Gdiplus::RectF rect(centre_x - width_ / 2, centre_y - height_ / 2, width_, height_);
  if (props_.box_line_color != NO_COLOR) {
    const auto s = static_cast<Gdiplus::REAL>(ShadowOffset(height_));
    DrawTextAt(Gdiplus::RectF(rect.X + s, rect.Y + s, rect.Width, rect.Height), props_.box_line_color, alpha,
               frame_width, frame_height);
  }
  DrawTextAt(rect, props_.font_color, alpha, frame_width, frame_height);
}

void CaptionBand::DrawTextAt(const Gdiplus::RectF& rect, LONG colour, LONG alpha, LONG frame_width,
                             LONG frame_height) {
  // Captions wholly outside the frame are skipped: far-off coordinates
  // would also leave the drawing library's fixed-point range.
  if (rect.GetRight() < 0 || rect.GetBottom() < 0 || rect.X > frame_width || rect.Y > frame_height) return;
  Gdiplus::StringFormat centred;
  centred.SetAlignment(Gdiplus::StringAlignmentCenter);
  centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush brush(ColorFromBgr(colour, alpha));
  graphics_.DrawString(text_.data(), static_cast<INT>(text_.size()), font_.get(), rect, &centred, &brush);
}

}  // namespace mmfx
