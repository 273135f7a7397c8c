// Positions that the position editors exchange with their owners are in
// 1/10000 of the control's width and height: the owners keep them as the
// same fractions of the output frame, whatever size the editor has.
// Conversions truncate toward zero; a control without width or height
// gives 0 instead of dividing by zero.
#pragma once
#include <cstdint>

#include "win/wnd.h"

namespace position_units {

constexpr int kWhole = 10000;

inline int ToUnits(int pixels, int size) {
  return size > 0 ? static_cast<int>(static_cast<std::int64_t>(pixels) * kWhole / size) : 0;
}
inline int ToPixels(int units, int size) {
  return static_cast<int>(static_cast<std::int64_t>(size) * units / kWhole);
}
inline RECT RectToUnits(const RECT& pixels, SIZE size) {
  return RECT{ToUnits(pixels.left, size.cx), ToUnits(pixels.top, size.cy), ToUnits(pixels.right, size.cx),
              ToUnits(pixels.bottom, size.cy)};
}
inline RECT RectToPixels(const RECT& units, SIZE size) {
  return RECT{ToPixels(units.left, size.cx), ToPixels(units.top, size.cy), ToPixels(units.right, size.cx),
              ToPixels(units.bottom, size.cy)};
}

}  // namespace position_units
