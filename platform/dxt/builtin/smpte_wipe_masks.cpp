/*
 * Computes, for every pixel of a frame, the moment in 0..1 at which a wipe reaches it.
 * MakeSmpteWipeMask turns pixel positions into fractions of the frame, and MaskValue maps them to
 * a time by a formula chosen by the code.
 */
#include "dxt/builtin/smpte_wipe_masks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vs::dxt {
namespace {

// u, v: pixel centre in 0..1 across and down; aspect: width / height.
float MaskValue(LONG code, double u, double v, double aspect) {
  // Taking the larger of two such distances gives box shapes, adding them gives diamonds.
  const double cu = std::abs(2 * u - 1), cv = std::abs(2 * v - 1);  // 0 at the centre, 1 at the edges
  switch (code) {
    case 2: return float(v);
    case 3: return float(std::max(u, v));
    case 4: return float(std::max(1 - u, v));
    case 5: return float(std::max(1 - u, 1 - v));
    case 6: return float(std::max(u, 1 - v));
    case 7: return float(std::max(1 - cu, 1 - cv));
    case 8: {
      // Doubling and dropping the whole part repeats the centre distance inside each quadrant.
      double qu = std::abs(2 * std::fmod(2 * u, 1.0) - 1), qv = std::abs(2 * std::fmod(2 * v, 1.0) - 1);
      return float(std::max(qu, qv));
    }
    case 21: return float(cu);
    case 22: return float(cv);
    case 23: return float(std::max(cu, v));
    case 24: return float(std::max(cv, 1 - u));
    case 25: return float(std::max(cu, 1 - v));
    case 26: return float(std::max(cv, u));
    case 41: return float((u + v) / 2);
    case 42: return float((1 - u + v) / 2);
    case 45: return float(std::abs(u + v - 1));
    case 46: return float(std::abs(u - v));
    // The sum reaches 1.5 at most, so the division brings it back to 0..1.
    case 61: return float((v + cu / 2) / 1.5);
    case 62: return float((1 - u + cv / 2) / 1.5);
    case 63: return float((1 - v + cu / 2) / 1.5);
    case 64: return float((u + cv / 2) / 1.5);
    case 101: return float(std::max(cu, cv));
    case 102: return float((cu + cv) / 2);
    case 123: {  // a true circle in pixels, reaching the corners at the end
      double x = (2 * u - 1) * aspect, y = 2 * v - 1;
      return float(std::hypot(x, y) / std::hypot(aspect, 1.0));
    }
    // Dividing by the distance to the corner makes the last pixels end near 1.
    case 124: return float(std::hypot(cu, cv * 2) / std::hypot(1.0, 2.0));
    case 125: return float(std::hypot(cu * 2, cv) / std::hypot(2.0, 1.0));
    case 201: case 202: case 203: case 204: {
      // Clockwise angle from the starting hand, in turns.
      double x = (2 * u - 1) * aspect, y = 2 * v - 1;
      double turns = std::atan2(x, -y) / (2 * std::numbers::pi);  // 0 at twelve, growing clockwise
      // Each code starts a quarter turn later: for 202, three o'clock (0.25) becomes 0.
      turns -= 0.25 * (code - 201);
      // Wraps negative angles: twelve o'clock under 202 goes from -0.25 to 0.75.
      turns -= std::floor(turns);
      return float(turns);
    }
    default: return float(u);
  }
}

}  // namespace

// The list has to be kept in step with the cases of MaskValue, where code 1 is served by the
// default.
bool IsKnownSmpteWipe(LONG code) {
  static constexpr LONG kCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 41, 42, 45, 46,
                                    61, 62, 63, 64, 101, 102, 123, 124, 125, 201, 202, 203, 204};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

std::vector<float> MakeSmpteWipeMask(LONG code, LONG width, LONG height) {
  // A negative size counts as zero and gives an empty mask.
  std::vector<float> mask(std::size_t(std::max<LONG>(width, 0)) * std::size_t(std::max<LONG>(height, 0)));
  const double aspect = height > 0 ? double(width) / height : 1.0;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      mask[std::size_t(y) * width + x] = MaskValue(code, (x + 0.5) / width, (y + 0.5) / height, aspect);
  return mask;
}

}  // namespace vs::dxt
