/*
 * Replaces or scales the alpha of each pixel and rebuilds its colours to match, so the output
 * stays premultiplied.
 */
#include "dxt/builtin/alpha_setter_effect.h"

#include <algorithm>

#include "dxt/builtin/pixel_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CAlphaSetterEffect::CAlphaSetterEffect() {
  SetInputCounts(1, 1);
  SetMiscFlags(DXTMF_INPLACE_OPERATION);  // each pixel is read before it is written
  using C = CAlphaSetterEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, Alpha, 1),
      DispGet<&C::get_AlphaRamp>("AlphaRamp", 2),
      DispPut<&C::put_AlphaRamp>("AlphaRamp", 2),
  }};
  UseDispatchTable(table, this);
}

HRESULT CAlphaSetterEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  MapPixels(in[0], *out, [&](std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    // A fixed alpha of 300 is capped at 255; with alpha_ negative, a ramp of 0.5 turns alpha 200
    // into 100.
    const std::uint32_t na = alpha_ >= 0 ? std::min<std::uint32_t>(std::uint32_t(alpha_), 255) : ClampByte(a * ramp_);
    if (na == a) return p;
    // Back to straight colour, then premultiplied by the new alpha.
    auto ch = [&](int sh) {
      // Alpha 0 holds no colour to recover and would divide by zero, so it gives black. A channel
      // of 64 at alpha 128 is 128 straight, and at new alpha 64 is stored as 32.
      const std::uint32_t straight = a ? std::min<std::uint32_t>(255, (Channel(p, sh) * 255 + a / 2) / a) : 0;
      return (straight * na + 127) / 255;
    };
    return Pack(na, ch(16), ch(8), ch(0));
  });
  return S_OK;
}

}  // namespace vs::dxt
