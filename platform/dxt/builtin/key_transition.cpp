/*
 * Composes two inputs pixel by pixel, in bands of rows. WorkProc asks IsKeyed about the pixel of B
 * and takes A or B whole, with no soft edge; key type 3 goes past that test and blends by alpha.
 */
#include "dxt/builtin/key_transition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {
namespace {
// Hue in degrees 0..360, or -1 for greys.
double HueOf(std::uint32_t p) {
  const int r = int(Channel(p, 16)), g = int(Channel(p, 8)), b = int(Channel(p, 0));
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  // Greys have no hue, and d below would be zero.
  if (hi == lo) return -1;
  double d = hi - lo, h;
  if (hi == r)
    h = std::fmod((g - b) / d, 6.0);
  else if (hi == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  // Sixths of a turn become degrees. Reds leaning to blue come out negative, as fmod keeps the
  // sign, and are moved up by a full turn.
  h *= 60;
  return h < 0 ? h + 360 : h;
}
}  // namespace

CKeyTransition::CKeyTransition() {
  SetInputCounts(2, 2);
  SetCapabilities(DXTET_MORPH);
  SetMiscFlags(DXTMF_INPLACE_OPERATION);  // each pixel is read before it is written
  using C = CKeyTransition;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, KeyType, 1),
      VS_DXT_PROPERTY_ENTRIES(C, RGB, 2),
      VS_DXT_PROPERTY_ENTRIES(C, Invert, 3),
      VS_DXT_PROPERTY_ENTRIES(C, Similarity, 4),
      VS_DXT_PROPERTY_ENTRIES(C, Threshold, 5),
      VS_DXT_PROPERTY_ENTRIES(C, Hue, 6),
  }};
  UseDispatchTable(table, this);
}

bool CKeyTransition::IsKeyed(std::uint32_t p) const {
  const int r = int(Channel(p, 16)), g = int(Channel(p, 8)), b = int(Channel(p, 0));
  switch (key_type_) {
    case 0: {
      // Whole-number division: 10 percent gives a tolerance of 25.
      const int tolerance = std::clamp<LONG>(similarity_, 0, 100) * 255 / 100;
      const std::uint32_t key = std::uint32_t(rgb_);
      return std::abs(r - int(Channel(key, 16))) <= tolerance && std::abs(g - int(Channel(key, 8))) <= tolerance &&
             std::abs(b - int(Channel(key, 0))) <= tolerance;
    }
    // A tie is not keyed, so greys stay.
    case 1: return r < std::max(g, b);
    case 2: return Luma(p) <= std::clamp<LONG>(threshold_, 0, 100) * 255 / 100;
    case 4: {
      double h = HueOf(p);
      if (h < 0) return false;
      // The added 100 turns keep a negative Hue positive for fmod: -30 becomes 330.
      double d = std::abs(h - std::fmod(double(hue_) + 360.0 * 100, 360.0));
      // Takes the shorter way round: 350 and 10 are 20 degrees apart, not 340.
      d = std::min(d, 360 - d);
      return d <= std::clamp<LONG>(similarity_, 0, 100) * 1.8;
    }
    // An unknown type keys nothing, so B is shown, or A when inverted.
    default: return false;
  }
}

HRESULT CKeyTransition::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  ForEachRowBand(out->height, std::size_t(out->width) * 32, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      const std::uint32_t* a = in[0].Row(y);
      const std::uint32_t* b = in[1].Row(y);
      std::uint32_t* o = out->Row(y);
      for (LONG x = 0; x < out->width; ++x) {
        if (key_type_ == 3)
          o[x] = invert_ ? Over(b[x], a[x]) : Over(a[x], b[x]);
        else
          o[x] = (IsKeyed(b[x]) != (invert_ != 0)) ? a[x] : b[x];
      }
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
