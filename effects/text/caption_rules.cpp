/*
 * Turns stored properties and the frame time into the colours, alphas, shifts and lengths the
 * painters use. The functions keep no state, and their integer divisions drop the fraction. The
 * fades and the ticker take their milliseconds from Elapsed, and a duration of 0 or less gives
 * full alpha and no shift.
 */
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
  // A nibble counts only when it is exactly 1: 0x101 gives bold and underline, 0x2 gives neither.
  if ((word & 0xF) == 1) style |= Gdiplus::FontStyleBold;
  if (((word >> 4) & 0xF) == 1) style |= Gdiplus::FontStyleItalic;
  if (((word >> 8) & 0xF) == 1) style |= Gdiplus::FontStyleUnderline;
  return style;
}

LONGLONG Elapsed(LONG duration, LONG t) { return LONGLONG(duration) * t / 1000; }

Ramp RampAt(LONG duration, LONG t) {
  Ramp ramp;
  if (duration <= 0) return ramp;
  const LONGLONG d = duration, e = Elapsed(duration, t);
  ramp.duration = d;
  ramp.elapsed = e;
  // The floor of 1 keeps RampAlpha from dividing by zero when the duration is 1 or 2 ms.
  ramp.length = std::max<LONGLONG>(1, d > 3000 ? 1500 : d / 3);
  const LONGLONG leaving_from = d > 3000 ? d - 1500 : 2 * ramp.length;
  if (e <= ramp.length)
    ramp.phase = RampPhase::Entering;
  else if (e >= leaving_from)
    ramp.phase = RampPhase::Leaving;
  return ramp;
}

LONG RampAlpha(LONG duration, LONG t) {
  const Ramp ramp = RampAt(duration, t);
  LONGLONG alpha = 255;
  if (ramp.phase == RampPhase::Entering)
    alpha = ramp.elapsed * 255 / ramp.length;
  else if (ramp.phase == RampPhase::Leaving)
    alpha = (ramp.duration - ramp.elapsed) * 255 / ramp.length;
  // Rounded-down thirds can overshoot: 5 ms gives a ramp of 1, so 2 ms in, alpha is 765 before the
  // clamp.
  return static_cast<LONG>(std::clamp<LONGLONG>(alpha, 0, 255));
}

LONG FadeInAlpha(LONG duration, LONG t) {
  if (duration <= 0) return 255;
  return static_cast<LONG>(std::clamp<LONGLONG>(Elapsed(duration, t) * 255 / duration, 0, 255));
}

LONG FadeOutAlpha(LONG duration, LONG t) { return duration <= 0 ? 255 : 255 - FadeInAlpha(duration, t); }

LONG RowOffset(LONG vert_align, LONG frame_height, Gdiplus::REAL text_height) {
  const auto half_text = static_cast<LONG>(text_height / 2);
  const LONG margin = frame_height / 25, half_frame = frame_height / 2;
  switch (vert_align) {
    // Offsets count from the frame's middle: height 500 and text 40 give -210 here and 210 for
    // case 2.
    case 0: return margin + half_text - half_frame;
    case 2: return half_frame - margin - half_text;
    default: return vert_align;
  }
}

LONGLONG TickerShift(LONG duration, LONG t, LONG frame_width, Gdiplus::REAL text_width) {
  if (duration <= 0) return 0;
  const LONGLONG n = std::max<LONGLONG>(frame_width, static_cast<LONGLONG>(text_width));
  // Runs from n to -n: with n = 640 it is 640 at the start, 0 halfway and -640 at the end.
  return n - n * Elapsed(duration, t) * 2 / duration;
}

std::size_t TypewriterLength(std::u16string_view text, LONG t) {
  const LONGLONG length = static_cast<LONGLONG>(text.size());
  std::size_t n = static_cast<std::size_t>(std::clamp<LONGLONG>(length * t / 1000 + 1, 0, length));
  // A cut after a high surrogate takes the next unit too, so a pair is never split.
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) ++n;
  return n;
}

}  // namespace mmfx
