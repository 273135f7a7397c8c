/*
 * Rebuilds each pixel from its luma: saturation scales the distance from it, then contrast the
 * distance from 128, and brightness is added last.
 */
#include "dxt/builtin/control_effect.h"

#include <algorithm>

#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CControlEffect::CControlEffect() {
  // Exactly one input; the dispatch table below makes the four properties reachable by name or id.
  SetInputCounts(1, 1);
  using C = CControlEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, EffectID, 1),
      VS_DXT_PROPERTY_ENTRIES(C, Control1Value, 2),
      VS_DXT_PROPERTY_ENTRIES(C, Control2Value, 3),
      VS_DXT_PROPERTY_ENTRIES(C, Control3Value, 4),
  }};
  UseDispatchTable(table, this);
}

HRESULT CControlEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const double bright = std::clamp<LONG>(brightness_, -100, 100) * 255.0 / 100.0;
  const double contrast = 1.0 + std::clamp<LONG>(contrast_, -100, 100) / 100.0;
  const double saturation = 1.0 + std::clamp<LONG>(saturation_, -100, 100) / 100.0;
  for (LONG y = 0; y < out->height; ++y) {
    const std::uint32_t* s = in[0].Row(y);
    std::uint32_t* o = out->Row(y);
    for (LONG x = 0; x < out->width; ++x) {
      const std::uint32_t p = s[x], a = p >> 24;
      const double luma = Luma(p);
      auto ch = [&](int shift) {
        double c = luma + (double(Channel(p, shift)) - luma) * saturation;
        // With contrast at -100 the first term is zero, so the result is 128 plus the brightness.
        c = (c - 128.0) * contrast + 128.0 + bright;
        // Colours are premultiplied, so a channel must not exceed its alpha.
        return std::min<std::uint32_t>(ClampByte(c), a);
      };
      o[x] = Pack(a, ch(16), ch(8), ch(0));
    }
  }
  return S_OK;
}

}  // namespace vs::dxt
