#include "dxt/builtin/wave_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CWaveEffect::CWaveEffect() {
  SetInputCounts(1, 1);
  // A row reads only itself, walked so that every pixel is read before it
  // is written (see WorkProc).
  SetMiscFlags(DXTMF_INPLACE_OPERATION);
  using C = CWaveEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, Add, 1),
      VS_DXT_PROPERTY_ENTRIES(C, Freq, 2),
      VS_DXT_PROPERTY_ENTRIES(C, LightStrength, 3),
      VS_DXT_PROPERTY_ENTRIES(C, Phase, 4),
      VS_DXT_PROPERTY_ENTRIES(C, Strength, 5),
  }};
  UseDispatchTable(table, this);
}

double CWaveEffect::WaveAt(LONG y) const {
  const double turns = double(freq_) * (y + 0.5) / std::max<LONG>(Height(), 1) + phase_ / 100.0 + Progress();
  return std::sin(2 * std::numbers::pi * turns);
}

HRESULT CWaveEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const LONG w = out->width;
  const double light = std::clamp<LONG>(light_, 0, 100) / 100.0;
  ForEachRowBand(out->height, std::size_t(w) * 16, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      const double wave = WaveAt(y);
      const LONG shift = LONG(std::lround(wave * strength_));
      const double gain = add_ ? 1.0 + 0.5 * light * wave : 1.0;
      const std::uint32_t* s = in[0].Row(y);
      std::uint32_t* o = out->Row(y);
      auto pixel = [&](LONG x) {
        const std::uint32_t p = s[std::clamp<LONG>(x - shift, 0, w - 1)], a = p >> 24;
        auto ch = [&](int sh) { return std::min<std::uint32_t>(ClampByte(Channel(p, sh) * gain), a); };
        o[x] = Pack(a, ch(16), ch(8), ch(0));
      };
      // Pixel x reads x - shift: from the right end leftwards when the row
      // moves right, from the left end otherwise, so that over its own input
      // no pixel is read after it was written.
      if (shift > 0)
        for (LONG x = w - 1; x >= 0; --x) pixel(x);
      else
        for (LONG x = 0; x < w; ++x) pixel(x);
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
