// The drawing rules the caption painters share: the colour conversion, the
// style nibbles, the fade ramp, the typewriter count and the ticker shift.
// All arithmetic is integer and truncating, in 64 bits so that long effects
// do not overflow.
#pragma once
#include <string_view>

#include "gdiplus/types.h"

namespace mmfx {

// 0x00BBGGRR to a colour; alpha's low byte replaces the opaque 255.
Gdiplus::Color ColorFromBgr(LONG bgr, LONG alpha = 255);

// Font-style bits (1 bold, 2 italic, 4 underline) of the packed word: bold
// when bits 0-3 hold 1, italic when bits 4-7 hold 1, underline when bits 8-11
// hold 1.
INT StyleFromNibbles(LONG word);

// e = D * t / 1000: the elapsed milliseconds at frame time t.
LONGLONG Elapsed(LONG duration, LONG t);

// Fade alpha of the ramp rule: rising over the first L ms (L = 1500 when D >
// 3000, else D / 3), holding at 255, falling over the last part. A duration of
// 0 or less means no animation (255); the result is kept within 0..255, which
// short durations not divisible by 3 would otherwise overshoot.
LONG RampAlpha(LONG duration, LONG t);

// Alpha rising over the whole duration: e * 255 / D (255 without duration).
LONG FadeInAlpha(LONG duration, LONG t);

// Horizontal shift of the ticker: n - n * e * 2 / D with n = max(W, trunc(w)):
// n pixels right of the centred place at t = 0, centred at half time, n
// pixels left at the end. No duration: no movement.
LONGLONG TickerShift(LONG duration, LONG t, LONG frame_width, Gdiplus::REAL text_width);

// UTF-16 units the typewriter shows at t: min(L, L * t / 1000 + 1), moved on
// past the second half of a surrogate pair so no character is cut.
std::size_t TypewriterLength(std::u16string_view text, LONG t);

// Shadow offset: a tenth of the caption height, truncated.
inline LONG ShadowOffset(Gdiplus::REAL height) { return static_cast<LONG>(0.1f * height); }

}  // namespace mmfx
