/*
 * Converts dialog units to pixels by measuring the font and scaling each edge of the rectangle on
 * its own.
 */
#include "gfx/dialog_units.h"

#include <cstdlib>

#include "gfx/text_layout.h"

namespace vs {

namespace {

// value * numerator / denominator, rounded half away from zero.
LONG Scale(LONG value, LONG numerator, LONG denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  // Negatives are rounded on their magnitude: -3 units with a base of 6 over 4 are -4.5, giving
  // -5.
  return static_cast<LONG>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

}  // namespace

SIZE DialogBaseUnits(const LogFont& font) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  constexpr LONG kCount = sizeof(kLetters) - 1;
  const SIZE letters = TextLayout(kLetters, font).Size();
  // Rounds to the nearest pixel: 320 over 52 letters gives 6.
  return SIZE{(letters.cx + kCount / 2) / kCount, letters.cy};
}

RECT DialogUnitsToPixels(const RECT& units, const LogFont& font) {
  const SIZE base = DialogBaseUnits(font);
  return RECT{Scale(units.left, base.cx, 4), Scale(units.top, base.cy, 8), Scale(units.right, base.cx, 4),
              Scale(units.bottom, base.cy, 8)};
}

}  // namespace vs
