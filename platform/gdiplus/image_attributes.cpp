/*
 * Keeps a colour matrix and applies it to a surface's pixels. AlphaScale tells a caller when the
 * matrix amounts to plain opacity; Apply builds a new surface, with integer arithmetic if the
 * matrix only scales channels down and in floating point otherwise. Apply does not look at
 * has_matrix_, and the matrix starts as all zeros, so callers should ask HasColorMatrix first.
 */
#include "gdiplus/image_attributes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gdiplus {
namespace {

// The off-diagonal test also covers the offsets in row 4. m[4][4] is not tested, since Apply never
// uses it. The 0 to 1 range keeps the fixed-point factors non-negative and at most 65536.
bool IsScaleOnly(const ColorMatrix& m) {
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      if (r != c && m.m[r][c] != 0) return false;
  for (int i = 0; i < 4; ++i)
    if (m.m[i][i] < 0 || m.m[i][i] > 1) return false;
  return true;
}

std::uint32_t ToByte(REAL value) {
  value = std::clamp(value, 0.0f, 1.0f);
  return static_cast<std::uint32_t>(std::lround(value * 255.0f));
}

}  // namespace

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags, ColorAdjustType) {
  if (!matrix) return InvalidParameter;
  // A NaN on the diagonal would pass both range comparisons in IsScaleOnly and reach lround. A
  // refused matrix leaves the previous one in force.
  for (const auto& row : matrix->m)
    for (REAL v : row)
      if (!std::isfinite(v)) return InvalidParameter;
  matrix_ = *matrix;
  has_matrix_ = true;
  return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
  // The old values stay in matrix_; only the flag says whether they count.
  has_matrix_ = false;
  return Ok;
}

bool ImageAttributes::AlphaScale(double* alpha) const {
  if (!has_matrix_) return false;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      if (r == 3 && c == 3) continue;
      // The comparison is exact and includes m[4][4], which must be 1. Only m[3][3] is free, and a
      // value such as 1.5 is reported as 1.
      if (matrix_.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    }
  *alpha = std::clamp(static_cast<double>(matrix_.m[3][3]), 0.0, 1.0);
  return true;
}

cairo_surface_t* ImageAttributes::Apply(cairo_surface_t* source) const {
  const int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target);
    return nullptr;
  }
  cairo_surface_flush(source);
  cairo_surface_flush(target);
  const unsigned char* in_data = cairo_image_surface_get_data(source);
  unsigned char* out_data = cairo_image_surface_get_data(target);
  const int in_stride = cairo_image_surface_get_stride(source), out_stride = cairo_image_surface_get_stride(target);
  const auto& m = matrix_.m;
  const bool scale_only = IsScaleOnly(matrix_);
  // Scale factors in 1/65536 for the fast path: on premultiplied pixels
  // c' = c * k * ka and a' = a * ka, exact for factors within 0..1.
  const std::uint32_t ka = static_cast<std::uint32_t>(std::lround(m[3][3] * 65536.0f));
  // A product of two factors with 16 fraction bits has 32, hence the shift by 32 below. Two
  // factors of 0.5 give 32768 * 32768 = 2^30, a quarter of 2^32.
  const std::uint64_t kr = static_cast<std::uint64_t>(std::lround(m[0][0] * 65536.0f)) * ka;
  const std::uint64_t kg = static_cast<std::uint64_t>(std::lround(m[1][1] * 65536.0f)) * ka;
  const std::uint64_t kb = static_cast<std::uint64_t>(std::lround(m[2][2] * 65536.0f)) * ka;
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(in_data + static_cast<std::ptrdiff_t>(y) * in_stride);
    auto* out = reinterpret_cast<std::uint32_t*>(out_data + static_cast<std::ptrdiff_t>(y) * out_stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (scale_only) {
        // Half of 2^32, so the shift rounds to nearest: r = 200 with kr = 2^30 comes to 50.5
        // before the shift and gives 50. The sums need 64 bits, as kr alone can reach 2^32.
        constexpr std::uint64_t kHalf = std::uint64_t(1) << 31;
        const std::uint32_t a2 = static_cast<std::uint32_t>((std::uint64_t(a) * ka + 32768) >> 16);
        const std::uint32_t r2 = static_cast<std::uint32_t>((r * kr + kHalf) >> 32);
        const std::uint32_t g2 = static_cast<std::uint32_t>((g * kg + kHalf) >> 32);
        const std::uint32_t b2 = static_cast<std::uint32_t>((b * kb + kHalf) >> 32);
        out[x] = (std::min(a2, 255u) << 24) | (std::min(r2, 255u) << 16) | (std::min(g2, 255u) << 8) | std::min(b2, 255u);
        continue;
      }
      // General form on straight (not premultiplied) colour.
      const REAL fa = a / 255.0f;
      // Dividing by alpha undoes the premultiplication; a fully transparent pixel has no colour to
      // recover and counts as black, avoiding 0 / 0.
      const REAL v[4] = {a ? r / 255.0f / fa : 0, a ? g / 255.0f / fa : 0, a ? b / 255.0f / fa : 0, fa};
      REAL o[4];
      // The pixel is a row vector, so output c gathers column c. Row 4 is added as a constant:
      // m[4][0] = 0.2 raises red by 51 of 255.
      for (int c = 0; c < 4; ++c) o[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + v[3] * m[3][c] + m[4][c];
      const std::uint32_t a2 = ToByte(o[3]);
      const REAL fa2 = a2 / 255.0f;
      // Colour is clamped before scaling, and scaled by the alpha already rounded to a byte, so no
      // channel can end up above a2: full colour at a2 = 128 gives 128.
      auto channel = [fa2](REAL c) { return ToByte(std::clamp(c, 0.0f, 1.0f) * fa2); };
      out[x] = (a2 << 24) | (channel(o[0]) << 16) | (channel(o[1]) << 8) | channel(o[2]);
    }
  }
  // The pixels were written directly, so cairo is told before anyone draws from the surface.
  cairo_surface_mark_dirty(target);
  return target;
}

}  // namespace Gdiplus
