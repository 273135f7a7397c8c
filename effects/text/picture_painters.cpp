// The picture styles 4000 to 4005: a picture stretched into the rectangle
// (`left`, `top`) to (`right`, `bottom`) or over the whole frame, with the
// captions that belong to it. The picture path and captions come from the
// renderer's split of `Text` (4002 splits it itself). A picture that cannot
// be read draws nothing at all, its captions included.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "picture/picture_drawing.h"
#include "text/caption_band.h"
#include "text/caption_painter.h"
#include "text/caption_picture.h"
#include "text/caption_rules.h"

namespace mmfx {
namespace {

using Format = CaptionPicture::Format;

Gdiplus::RectF PictureRect(const CaptionProperties& p) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(p.left), static_cast<Gdiplus::REAL>(p.top),
                        static_cast<Gdiplus::REAL>(LONGLONG(p.right) - p.left),
                        static_cast<Gdiplus::REAL>(LONGLONG(p.bottom) - p.top));
}

// A percentage of the picture rectangle's height, truncated.
LONGLONG PercentOfHeight(const CaptionProperties& p, LONG percent) {
  return (LONGLONG(p.bottom) - p.top) * percent / 100;
}

// The picture is still for the whole span: it is scaled to its rectangle once.
void DrawStill(const PaintContext& c, Gdiplus::Image& picture, const Gdiplus::RectF& target,
               const pictures::ColorScale& scale) {
  c.picture.Scaled().Draw(c.graphics, c.width, c.height, picture, target, scale);
}

void DrawCentred(const PaintContext& c, std::u16string_view text, INT style, LONGLONG x, LONGLONG y) {
  CaptionBand band(c.graphics, c.props, style, text);
  band.DrawCaption(c.width, c.height, static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), 255);
}

// A caption anchored at a point, aligned on it horizontally by `HorzAlign`
// (0 starting there, 1 centred on it, 2 ending there) with its top there.
void DrawAnchored(const PaintContext& c, std::u16string_view text, INT style, LONG colour, Gdiplus::PointF at) {
  auto font = MakeCaptionFont(c.props, style, static_cast<Gdiplus::REAL>(c.props.font_size));
  if (!font->IsAvailable() || text.empty()) return;
  Gdiplus::StringFormat format;
  switch (c.props.horz_align) {
    case 1: format.SetAlignment(Gdiplus::StringAlignmentCenter); break;
    case 2: format.SetAlignment(Gdiplus::StringAlignmentFar); break;
    default: format.SetAlignment(Gdiplus::StringAlignmentNear); break;
  }
  Gdiplus::SolidBrush brush(ColorFromBgr(colour));
  c.graphics.DrawString(text.data(), static_cast<INT>(text.size()), font.get(), at, &format, &brush);
}

}  // namespace

// A plain picture file (a logo or image decoration), not a .epn file; its
// transparency in percent is `BoxFillColor`.
void PaintPicture(const PaintContext& c) {
  Gdiplus::Image* picture = c.picture.Get(c.texts[0], Format::Plain);
  if (!picture) return;
  DrawStill(c, *picture, PictureRect(c.props), {1, 1, 1, pictures::AlphaOfTransparency(c.props.box_fill_color)});
}

// A full-frame picture with two captions on the frame's middle line: caption
// 1 in `FontColor` with its top at `top`, caption 2 in the colour
// `BoxFillColor` and the style of `BoxLineColor` with its top at `bottom`.
void PaintPictureTwoCaptions(const PaintContext& c) {
  Gdiplus::Image* picture = c.picture.Get(c.texts[0], Format::Scrambled);
  if (!picture) return;
  DrawStill(c, *picture,
            Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(c.width), static_cast<Gdiplus::REAL>(c.height)),
            {1, 1, 1, pictures::AlphaOfTransparency(c.props.underline)});
  const Gdiplus::REAL middle = static_cast<Gdiplus::REAL>(c.width) * 0.5f;
  DrawAnchored(c, c.texts[1], c.style1, c.props.font_color, {middle, static_cast<Gdiplus::REAL>(c.props.top)});
  DrawAnchored(c, c.texts[2], c.style2, c.props.box_fill_color,
               {middle, static_cast<Gdiplus::REAL>(c.props.bottom)});
}

// A picture with a caption centred on it. The text is split here again, and
// the caption's style follows the current `Bold` alone.
void PaintPictureCaption(const PaintContext& c) {
  constexpr std::size_t kBufferUnits = 1023;
  const std::u16string_view text = std::u16string_view(c.props.text).substr(0, kBufferUnits);
  const std::size_t at = text.find(TEXT_PARAM_SEPARATOR);
  if (at == std::u16string_view::npos) return;
  Gdiplus::Image* picture = c.picture.Get(text.substr(0, at), Format::Scrambled);
  if (!picture) return;
  DrawStill(c, *picture, PictureRect(c.props), {1, 1, 1, pictures::AlphaOfTransparency(c.props.underline)});
  const CaptionProperties& p = c.props;
  DrawCentred(c, text.substr(at + TEXT_PARAM_SEPARATOR.size()), StyleFromNibbles(p.bold),
              (LONGLONG(p.left) + p.right) / 2, (LONGLONG(p.top) + p.bottom) / 2);
}

// A picture tinted by `BoxFillColor` with a caption on its middle line,
// moved down by `VertAlign` percent of the picture's height (halved).
void PaintPictureCaptionAtRow(const PaintContext& c) {
  Gdiplus::Image* picture = c.picture.Get(c.texts[0], Format::Scrambled);
  if (!picture) return;
  const CaptionProperties& p = c.props;
  DrawStill(c, *picture, PictureRect(p),
            pictures::TintOf(p.box_fill_color, pictures::AlphaOfTransparency(p.underline)));
  DrawCentred(c, c.texts[1], c.style1, (LONGLONG(p.left) + p.right) / 2,
              (LONGLONG(p.top) + p.bottom + PercentOfHeight(p, p.vert_align)) / 2);
}

void PaintNothing(const PaintContext&) {}

// A picture with a caption beside it: the caption starts `HorzAlign` percent
// of the picture's height right of its right edge, and its middle line lies
// `VertAlign` percent (halved) below the picture's.
void PaintPictureCaptionAt(const PaintContext& c) {
  Gdiplus::Image* picture = c.picture.Get(c.texts[0], Format::Scrambled);
  if (!picture) return;
  const CaptionProperties& p = c.props;
  DrawStill(c, *picture, PictureRect(p), {1, 1, 1, pictures::AlphaOfTransparency(p.underline)});
  CaptionBand band(c.graphics, p, c.style1, c.texts[1]);
  const LONGLONG left = p.right + PercentOfHeight(p, p.horz_align);
  const LONGLONG middle = (LONGLONG(p.top) + p.bottom + PercentOfHeight(p, p.vert_align)) / 2;
  band.DrawCaption(c.width, c.height, static_cast<Gdiplus::REAL>(left) + band.Width() / 2,
                   static_cast<Gdiplus::REAL>(middle), 255);
}

}  // namespace mmfx
