#include "dxt/builtin/fade_effect.h"

#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CFadeEffect::CFadeEffect() {
  SetInputCounts(1, 1);
  using C = CFadeEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, FadeIn, 1),
      VS_DXT_PROPERTY_ENTRIES(C, FadeColor, 2),
  }};
  UseDispatchTable(table, this);
}

HRESULT CFadeEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const double p = Progress();
  const std::uint32_t w = Weight256(fade_in_ ? 1.0 - p : p);  // share of the colour
  const std::uint32_t colour = OpaqueFromBgr(std::uint32_t(fade_color_));
  for (LONG y = 0; y < out->height; ++y) {
    const std::uint32_t* s = in[0].Row(y);
    std::uint32_t* o = out->Row(y);
    for (LONG x = 0; x < out->width; ++x) o[x] = Lerp256(s[x], colour, w);
  }
  return S_OK;
}

}  // namespace vs::dxt
