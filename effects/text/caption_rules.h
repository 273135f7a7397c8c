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

// Where an animated caption stands at frame time t by the ramp rule: entering
// while e <= L (L = 1500 when D > 3000, else D / 3, at least 1), leaving from
// D - 1500 (D > 3000) or from 2L, holding in between. A duration of 0 or less
// means no animation: always holding.
enum class RampPhase { Entering, Holding, Leaving };
struct Ramp {
  RampPhase phase = RampPhase::Holding;
  LONGLONG elapsed = 0;   // e
  LONGLONG length = 1;    // L
  LONGLONG duration = 0;  // D
};
Ramp RampAt(LONG duration, LONG t);

// Fade alpha of the ramp rule: rising over the first L ms (L = 1500 when D >
// 3000, else D / 3), holding at 255, falling over the last part. A duration of
// 0 or less means no animation (255); the result is kept within 0..255, which
// short durations not divisible by 3 would otherwise overshoot.
LONG RampAlpha(LONG duration, LONG t);

// Alpha rising over the whole duration: e * 255 / D (255 without duration).
LONG FadeInAlpha(LONG duration, LONG t);
// Its mirror, 255 - e * 255 / D, falling to 0 (255 without duration).
LONG FadeOutAlpha(LONG duration, LONG t);

// Vertical offset of a row caption's centre from the frame's middle by
// `VertAlign`: 0 puts the caption's top edge at H / 25, 2 its bottom edge at
// H - H / 25, any other value v moves it v pixels down.
LONG RowOffset(LONG vert_align, LONG frame_height, Gdiplus::REAL text_height);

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
