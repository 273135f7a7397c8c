#include "dxt/builtin/basic_image_effect.h"

#include <algorithm>
#include <cmath>

#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CBasicImageEffect::CBasicImageEffect() {
  SetInputCounts(1, 1);
  using C = CBasicImageEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, Rotation, 1),
      VS_DXT_PROPERTY_ENTRIES(C, Mirror, 2),
      VS_DXT_PROPERTY_ENTRIES(C, XRay, 3),
  }};
  UseDispatchTable(table, this);
}

void CBasicImageEffect::Rotate(const DXFrame& in, DXFrame& out) const {
  const LONG w = in.width, h = in.height;
  const LONG turn = ((rotation_ % 4) + 4) % 4;
  if (turn == 2) {
    for (LONG y = 0; y < h; ++y) {
      const std::uint32_t* s = in.Row(h - 1 - y);
      std::uint32_t* o = out.Row(y);
      for (LONG x = 0; x < w; ++x) o[x] = s[w - 1 - x];
    }
    return;
  }
  // A quarter turn: the turned picture is h wide and w high; fit it.
  const double scale = std::min(double(w) / h, double(h) / w);
  const double tw = h * scale, th = w * scale;
  const double ox = (w - tw) / 2, oy = (h - th) / 2;
  for (LONG y = 0; y < h; ++y) {
    std::uint32_t* o = out.Row(y);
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
}

HRESULT CBasicImageEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const LONG w = out->width, h = out->height;
  if (((rotation_ % 4) + 4) % 4 != 0)
    Rotate(in[0], *out);
  else
    CopyFrame(in[0], *out);
  for (LONG y = 0; y < h; ++y) {
    std::uint32_t* o = out->Row(y);
    if (mirror_) std::reverse(o, o + w);
    if (xray_) {
      for (LONG x = 0; x < w; ++x) {
        const std::uint32_t a = o[x] >> 24;
        const std::uint32_t v = a - std::min<std::uint32_t>(a, std::uint32_t(Luma(o[x])));
        o[x] = Pack(a, v, v, v);
      }
    }
  }
  return S_OK;
}

}  // namespace vs::dxt
