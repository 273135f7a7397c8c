/*
 * Blends one input with a single opaque colour, the colour's share following Progress upwards or
 * downwards.
 */
#include "dxt/builtin/fade_effect.h"

#include "dxt/builtin/blend_rows.h"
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
  SetMiscFlags(DXTMF_INPLACE_OPERATION);
}

HRESULT CFadeEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const double p = Progress();
  // With FadeIn set, Progress 0.25 leaves the colour a share of 0.75, a weight of 192 out of 256.
  const std::uint32_t w = Weight256(fade_in_ ? 1.0 - p : p);  // share of the colour
  LerpFrames(in[0], nullptr, OpaqueFromBgr(std::uint32_t(fade_color_)), *out, w);
  return S_OK;
}

}  // namespace vs::dxt
