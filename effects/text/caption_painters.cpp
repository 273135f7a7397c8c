// The plain caption styles 1000 to 1004: a caption centred on (`left`, `top`)
// over an optional box band, with an optional shadow, shown still, typed out,
// faded or moving across the frame.
#include "text/caption_band.h"
#include "text/caption_rules.h"
#include "text/mm_effect.h"
#include "text/standard_renderer.h"

void CStandardRenderer::PaintBand(Gdiplus::Graphics& g, LONG width, LONG height, std::u16string_view text,
                                  LONG alpha, bool ticker, LONG t) {
  const mmfx::CaptionProperties& props = host_->Properties();
  mmfx::CaptionBand band(g, props, style1_, text);
  if (!band.Usable()) return;
  const auto centre_y = static_cast<Gdiplus::REAL>(props.top);
  band.DrawBox(width, height, centre_y);
  const LONGLONG dx = ticker ? mmfx::TickerShift(props.duration, t, width, band.Width()) : 0;
  band.DrawCaption(width, height, static_cast<Gdiplus::REAL>(props.left + dx), centre_y, alpha);
}

void CStandardRenderer::PaintCaption(Gdiplus::Graphics& g, LONG width, LONG height, LONG t) {
  PaintBand(g, width, height, host_->Properties().text, 255, false, t);
}

void CStandardRenderer::PaintTypewriter(Gdiplus::Graphics& g, LONG width, LONG height, LONG t) {
  const std::u16string& text = host_->Properties().text;
  const std::size_t shown = mmfx::TypewriterLength(text, t);
  if (shown == 0) return;
  PaintBand(g, width, height, std::u16string_view(text).substr(0, shown), 255, false, t);
}

void CStandardRenderer::PaintFadeInOut(Gdiplus::Graphics& g, LONG width, LONG height, LONG t) {
  const mmfx::CaptionProperties& props = host_->Properties();
  PaintBand(g, width, height, props.text, mmfx::RampAlpha(props.duration, t), false, t);
}

void CStandardRenderer::PaintFadeIn(Gdiplus::Graphics& g, LONG width, LONG height, LONG t) {
  const mmfx::CaptionProperties& props = host_->Properties();
  PaintBand(g, width, height, props.text, mmfx::FadeInAlpha(props.duration, t), false, t);
}

void CStandardRenderer::PaintTicker(Gdiplus::Graphics& g, LONG width, LONG height, LONG t) {
  PaintBand(g, width, height, host_->Properties().text, 255, true, t);
}
