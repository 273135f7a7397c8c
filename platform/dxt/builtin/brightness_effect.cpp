#include "dxt/builtin/brightness_effect.h"

#include <algorithm>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CBrightnessEffect::CBrightnessEffect() {
  SetInputCounts(1, 1);
  SetMiscFlags(DXTMF_INPLACE_OPERATION);  // each pixel is read before it is written
  using C = CBrightnessEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, Brightness, 1),
  }};
  UseDispatchTable(table, this);
}

HRESULT CBrightnessEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const int add = std::clamp<LONG>(brightness_, -100, 100) * 255 / 100;
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = std::uint8_t(ClampByte(v + add));
  ForEachRowBand(out->height, std::size_t(out->width) * 16, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      const std::uint32_t* s = in[0].Row(y);
      std::uint32_t* o = out->Row(y);
      for (LONG x = 0; x < out->width; ++x) {
        const std::uint32_t p = s[x], a = p >> 24;
        // Premultiplied: no channel may exceed the pixel's alpha.
        auto ch = [&](int shift) { return std::min<std::uint32_t>(table[Channel(p, shift)], a); };
        o[x] = Pack(a, ch(16), ch(8), ch(0));
      }
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
