/*
 * Ages a picture pixel by pixel: grey first, then sepia, then one flicker factor for the whole
 * frame. The factor is worked out once before MapPixels runs, and the rule it applies only reads
 * shared values, so bands of rows can run side by side.
 */
#include "dxt/builtin/old_film_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dxt/builtin/pixel_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

COldFilmEffect::COldFilmEffect() {
  SetInputCounts(1, 1);
  SetMiscFlags(DXTMF_INPLACE_OPERATION);  // each pixel is read before it is written
  using C = COldFilmEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, Age, 1),
      VS_DXT_PROPERTY_ENTRIES(C, Grey, 2),
      VS_DXT_PROPERTY_ENTRIES(C, FlickerFrequency, 3),
  }};
  UseDispatchTable(table, this);
}

double COldFilmEffect::FlickerFactor(double ms) const {
  if (flicker_ms_ <= 0) return 1.0;
  // The factor is 1 at the start of a cycle and 0.85 half way through.
  return 1.0 - 0.15 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * ms / flicker_ms_));
}

HRESULT COldFilmEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const double age = std::clamp<LONG>(age_, 0, 100) / 100.0;
  const double flicker = FlickerFactor(double(Progress()) * BaseDuration() * 1000.0);
  MapPixels(in[0], *out, [&](std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    double r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    if (grey_) r = g = b = Luma(p);
    if (age > 0) {
      // The usual sepia matrix, mixed in by age.
      const double sr = std::min(255.0, r * 0.393 + g * 0.769 + b * 0.189);
      // All three sepia values are taken from the old r, g and b before any of these changes.
      const double sg = std::min(255.0, r * 0.349 + g * 0.686 + b * 0.168);
      const double sb = std::min(255.0, r * 0.272 + g * 0.534 + b * 0.131);
      r += (sr - r) * age;
      g += (sg - g) * age;
      b += (sb - b) * age;
    }
    // Sepia can lift a channel above its alpha: red 128 of a half-transparent white becomes about
    // 173, so it is cut back to 128.
    auto ch = [&](double c) { return std::min<std::uint32_t>(ClampByte(c * flicker), a); };
    return Pack(a, ch(r), ch(g), ch(b));
  });
  return S_OK;
}

}  // namespace vs::dxt
