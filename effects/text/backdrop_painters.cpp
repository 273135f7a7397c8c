// The full-frame title styles 3000 to 3006: the whole frame is covered with
// `BoxFillColor` (whatever its value: the video is hidden), then the caption
// is shown on it faded, crawling across, rolling up, typed out or moving as a
// ticker. No box band.
#include "text/caption_band.h"
#include "text/caption_painter.h"
#include "text/caption_rules.h"

namespace mmfx {
namespace {

void FillBackdrop(const PaintContext& c) {
  Gdiplus::SolidBrush brush(ColorFromBgr(c.props.box_fill_color));
  c.graphics.FillRectangle(&brush, 0.0f, 0.0f, static_cast<Gdiplus::REAL>(c.width),
                           static_cast<Gdiplus::REAL>(c.height));
}

// The caption (or its first units) centred on (`left` + dx, `top`).
void PaintCentred(const PaintContext& c, std::u16string_view text, LONG alpha, bool ticker = false) {
  FillBackdrop(c);
  if (text.empty()) return;
  CaptionBand band(c.graphics, c.props, c.style1, text);
  const LONGLONG dx = ticker ? TickerShift(c.props.duration, c.t, c.width, band.Width()) : 0;
  band.DrawCaption(c.width, c.height, static_cast<Gdiplus::REAL>(c.props.left + dx),
                   static_cast<Gdiplus::REAL>(c.props.top), alpha);
}

}  // namespace

void PaintBackdropFadeInOut(const PaintContext& c) {
  PaintCentred(c, c.props.text, RampAlpha(c.props.duration, c.t));
}

// A caption half the frame high crawls from just right of the frame to just
// left of it, vertically centred; placed by its top-left corner.
void PaintBackdropCrawl(const PaintContext& c) {
  FillBackdrop(c);
  CaptionBand band(c.graphics, c.props, c.style1, c.props.text, static_cast<Gdiplus::REAL>(c.height) * 0.5f);
  if (!band.Usable()) return;
  const auto wi = static_cast<LONGLONG>(band.Width()), hi = static_cast<LONGLONG>(band.Height());
  const LONGLONG x = c.width - (c.width + wi) * c.t / 1000;
  const LONGLONG y = hi / 2 + c.height / 2 - hi;
  band.DrawCaptionFrom(c.width, c.height, static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), 255);
}

// The caption rolls up from just below the frame to just above it, centred
// on `left`.
void PaintBackdropRollUp(const PaintContext& c) {
  FillBackdrop(c);
  CaptionBand band(c.graphics, c.props, c.style1, c.props.text);
  if (!band.Usable()) return;
  const LONGLONG top = c.height - c.t * (c.height + static_cast<LONGLONG>(band.Height())) / 1000;
  band.DrawCaption(c.width, c.height, static_cast<Gdiplus::REAL>(c.props.left),
                   static_cast<Gdiplus::REAL>(top) + band.Height() / 2, 255);
}

void PaintBackdropFadeIn(const PaintContext& c) { PaintCentred(c, c.props.text, FadeInAlpha(c.props.duration, c.t)); }

void PaintBackdropFadeOut(const PaintContext& c) {
  PaintCentred(c, c.props.text, FadeOutAlpha(c.props.duration, c.t));
}

void PaintBackdropTypewriter(const PaintContext& c) {
  PaintCentred(c, std::u16string_view(c.props.text).substr(0, TypewriterLength(c.props.text, c.t)), 255);
}

void PaintBackdropTicker(const PaintContext& c) { PaintCentred(c, c.props.text, 255, true); }

}  // namespace mmfx
