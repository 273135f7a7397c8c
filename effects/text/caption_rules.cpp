#include "text/caption_rules.h"

#include <algorithm>

namespace mmfx {

Gdiplus::Color ColorFromBgr(LONG bgr, LONG alpha) {
  const auto value = static_cast<std::uint32_t>(bgr);
  return Gdiplus::Color(static_cast<BYTE>(alpha & 0xFF), static_cast<BYTE>(value & 0xFF),
                        static_cast<BYTE>((value >> 8) & 0xFF), static_cast<BYTE>((value >> 16) & 0xFF));
}

INT StyleFromNibbles(LONG word) {
  INT style = Gdiplus::FontStyleRegular;
  if ((word & 0xF) == 1) style |= Gdiplus::FontStyleBold;
  if (((word >> 4) & 0xF) == 1) style |= Gdiplus::FontStyleItalic;
  if (((word >> 8) & 0xF) == 1) style |= Gdiplus::FontStyleUnderline;
  return style;
}

LONGLONG Elapsed(LONG duration, LONG t) { return LONGLONG(duration) * t / 1000; }

LONG RampAlpha(LONG duration, LONG t) {
  if (duration <= 0) return 255;
  const LONGLONG d = duration, e = Elapsed(duration, t);
  const LONGLONG ramp = std::max<LONGLONG>(1, d > 3000 ? 1500 : d / 3);
  const LONGLONG leaving_from = d > 3000 ? d - 1500 : 2 * ramp;
  LONGLONG alpha = 255;
  if (e <= ramp)
    alpha = e * 255 / ramp;
  else if (e >= leaving_from)
    alpha = (d - e) * 255 / ramp;
  return static_cast<LONG>(std::clamp<LONGLONG>(alpha, 0, 255));
}

LONG FadeInAlpha(LONG duration, LONG t) {
  if (duration <= 0) return 255;
  return static_cast<LONG>(std::clamp<LONGLONG>(Elapsed(duration, t) * 255 / duration, 0, 255));
}

LONGLONG TickerShift(LONG duration, LONG t, LONG frame_width, Gdiplus::REAL text_width) {
  if (duration <= 0) return 0;
  const LONGLONG n = std::max<LONGLONG>(frame_width, static_cast<LONGLONG>(text_width));
  return n - n * Elapsed(duration, t) * 2 / duration;
}

std::size_t TypewriterLength(std::u16string_view text, LONG t) {
  const LONGLONG length = static_cast<LONGLONG>(text.size());
  std::size_t n = static_cast<std::size_t>(std::clamp<LONGLONG>(length * t / 1000 + 1, 0, length));
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) ++n;
  return n;
}

}  // namespace mmfx
