// The plain caption styles 1000 to 1004: a caption centred on (`left`, `top`)
// over an optional box band, with an optional shadow, shown still, typed out,
// faded or moving across the frame.
#include "text/caption_band.h"
#include "text/caption_painter.h"
#include "text/caption_rules.h"

namespace mmfx {
namespace {

// Box, shadow and caption around (`left` + dx, `top`) with the given alpha;
// the ticker's dx follows the caption's width.
void PaintBand(const PaintContext& c, std::u16string_view text, LONG alpha, bool ticker) {
  CaptionBand band(c.graphics, c.props, c.style1, text);
  if (!band.Usable()) return;
  const auto centre_y = static_cast<Gdiplus::REAL>(c.props.top);
  band.DrawBox(c.width, c.height, centre_y);
  const LONGLONG dx = ticker ? TickerShift(c.props.duration, c.t, c.width, band.Width()) : 0;
  band.DrawCaption(c.width, c.height, static_cast<Gdiplus::REAL>(c.props.left + dx), centre_y, alpha);
}

}  // namespace

void PaintCaption(const PaintContext& c) { PaintBand(c, c.props.text, 255, false); }

void PaintTypewriter(const PaintContext& c) {
  const std::size_t shown = TypewriterLength(c.props.text, c.t);
  if (shown == 0) return;
  PaintBand(c, std::u16string_view(c.props.text).substr(0, shown), 255, false);
}

void PaintFadeInOut(const PaintContext& c) { PaintBand(c, c.props.text, RampAlpha(c.props.duration, c.t), false); }

void PaintFadeIn(const PaintContext& c) { PaintBand(c, c.props.text, FadeInAlpha(c.props.duration, c.t), false); }

void PaintTicker(const PaintContext& c) { PaintBand(c, c.props.text, 255, true); }

}  // namespace mmfx
