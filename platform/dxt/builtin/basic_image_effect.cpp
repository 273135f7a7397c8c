#include "dxt/builtin/basic_image_effect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CBasicImageEffect::CBasicImageEffect() {
  SetInputCounts(1, 1);
  // Unturned, each row is read before it is written; a turned picture keeps
  // a copy of its input when run in place.
  SetMiscFlags(DXTMF_INPLACE_OPERATION);
  using C = CBasicImageEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, Rotation, 1),
      VS_DXT_PROPERTY_ENTRIES(C, Mirror, 2),
      VS_DXT_PROPERTY_ENTRIES(C, XRay, 3),
  }};
  UseDispatchTable(table, this);
}

namespace {
// Where output pixels come from in a turned picture.
struct Turn {
  LONG turn, w, h;
  // A quarter turn: the turned picture is h wide and w high; fitted.
  double scale, ox, oy;
  Turn(LONG turn, LONG w, LONG h) : turn(turn), w(w), h(h) {
    scale = std::min(double(w) / h, double(h) / w);
    ox = (w - h * scale) / 2;
    oy = (h - w * scale) / 2;
  }
  void Row(const DXFrame& in, LONG y, std::uint32_t* o) const {
    if (turn == 2) {
      const std::uint32_t* s = in.Row(h - 1 - y);
      for (LONG x = 0; x < w; ++x) o[x] = s[w - 1 - x];
      return;
    }
    for (LONG x = 0; x < w; ++x) {
      const double rx = (x + 0.5 - ox) / scale, ry = (y + 0.5 - oy) / scale;
      if (rx < 0 || ry < 0 || rx >= h || ry >= w) {
        o[x] = 0xFF000000u;
        continue;
      }
      const LONG ix = std::min<LONG>(LONG(rx), h - 1), iy = std::min<LONG>(LONG(ry), w - 1);
      o[x] = turn == 1 ? in.Row(h - 1 - ix)[iy] : in.Row(ix)[w - 1 - iy];
    }
  }
};
}  // namespace

HRESULT CBasicImageEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const LONG w = out->width, h = out->height;
  const LONG turn = ((rotation_ % 4) + 4) % 4;
  // A turned picture reads other rows than it writes: over its own input it
  // works from a copy.
  const DXFrame source = turn ? kept_input_.Unaliased(in[0], *out) : in[0];
  const Turn turned(turn, w, h);
  ForEachRowBand(h, std::size_t(w) * 16, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      std::uint32_t* o = out->Row(y);
      if (turn)
        turned.Row(source, y, o);
      else if (source.Row(y) != o)
        std::copy_n(source.Row(y), w, o);
      if (mirror_) std::reverse(o, o + w);
      if (xray_) {
        for (LONG x = 0; x < w; ++x) {
          const std::uint32_t a = o[x] >> 24;
          const std::uint32_t v = a - std::min<std::uint32_t>(a, std::uint32_t(Luma(o[x])));
          o[x] = Pack(a, v, v, v);
        }
      }
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
