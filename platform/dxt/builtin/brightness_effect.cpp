/*
 * Shifts the colour channels by a fixed amount through a lookup table and leaves alpha as it was.
 */
#include "dxt/builtin/brightness_effect.h"

#include <algorithm>

#include "dxt/builtin/pixel_bands.h"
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
  // Clamped before scaling; the division drops the fraction towards zero, so 50 gives 127 and -50
  // gives -127.
  const int add = std::clamp<LONG>(brightness_, -100, 100) * 255 / 100;
  // Built once per call and then only read. With add = 127 a channel of 50 maps to 177, which a
  // pixel of alpha 100 holds to 100.
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = std::uint8_t(ClampByte(v + add));
  MapPixels(in[0], *out, [&](std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    // Premultiplied: no channel may exceed the pixel's alpha.
    auto ch = [&](int shift) { return std::min<std::uint32_t>(table[Channel(p, shift)], a); };
    return Pack(a, ch(16), ch(8), ch(0));
  });
  return S_OK;
}

}  // namespace vs::dxt
