#include "dxt/builtin/alpha_setter_effect.h"

#include <algorithm>

#include "base/row_bands.h"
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
  ForEachRowBand(out->height, std::size_t(out->width) * 16, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      const std::uint32_t* s = in[0].Row(y);
      std::uint32_t* o = out->Row(y);
      for (LONG x = 0; x < out->width; ++x) {
        const std::uint32_t p = s[x], a = p >> 24;
        const std::uint32_t na = alpha_ >= 0 ? std::min<std::uint32_t>(std::uint32_t(alpha_), 255) : ClampByte(a * ramp_);
        if (na == a) {
          o[x] = p;
          continue;
        }
        // Back to straight colour, then premultiplied by the new alpha.
        auto ch = [&](int sh) {
          const std::uint32_t straight = a ? std::min<std::uint32_t>(255, (Channel(p, sh) * 255 + a / 2) / a) : 0;
          return (straight * na + 127) / 255;
        };
        o[x] = Pack(na, ch(16), ch(8), ch(0));
      }
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
