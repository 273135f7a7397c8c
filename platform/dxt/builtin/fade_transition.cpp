#include "dxt/builtin/fade_transition.h"

#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CFadeTransition::CFadeTransition() {
  SetInputCounts(2, 2);
  SetCapabilities(DXTET_MORPH);
}

HRESULT CFadeTransition::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const std::uint32_t w = Weight256(Progress());
  for (LONG y = 0; y < out->height; ++y) {
    const std::uint32_t* a = in[0].Row(y);
    const std::uint32_t* b = in[1].Row(y);
    std::uint32_t* o = out->Row(y);
    for (LONG x = 0; x < out->width; ++x) o[x] = Lerp256(a[x], b[x], w);
  }
  return S_OK;
}

}  // namespace vs::dxt
