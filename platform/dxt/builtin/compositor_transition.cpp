#include "dxt/builtin/compositor_transition.h"

#include <algorithm>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CCompositorTransition::CCompositorTransition() {
  SetInputCounts(2, 2);
  SetCapabilities(DXTET_MORPH);
  // In place the picture of input A stays where it is and B is drawn over it.
  SetMiscFlags(DXTMF_INPLACE_OPERATION);
  using C = CCompositorTransition;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, OffsetX, 1),
      VS_DXT_PROPERTY_ENTRIES(C, OffsetY, 2),
      VS_DXT_PROPERTY_ENTRIES(C, Width, 3),
      VS_DXT_PROPERTY_ENTRIES(C, Height, 4),
      VS_DXT_PROPERTY_ENTRIES(C, SrcOffsetX, 5),
      VS_DXT_PROPERTY_ENTRIES(C, SrcOffsetY, 6),
      VS_DXT_PROPERTY_ENTRIES(C, SrcWidth, 7),
      VS_DXT_PROPERTY_ENTRIES(C, SrcHeight, 8),
  }};
  UseDispatchTable(table, this);
}

HRESULT CCompositorTransition::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const LONG w = out->width, h = out->height;
  CopyFrame(in[0], *out);  // nothing to do in place
  const LONG dw = dest_w_ > 0 ? dest_w_ : w, dh = dest_h_ > 0 ? dest_h_ : h;
  // The source rectangle, kept inside input B.
  LONG sx = std::clamp<LONG>(src_x_, 0, w - 1), sy = std::clamp<LONG>(src_y_, 0, h - 1);
  LONG sw = src_w_ > 0 ? std::min(src_w_, w - sx) : w - sx, sh = src_h_ > 0 ? std::min(src_h_, h - sy) : h - sy;
  // Only the part of the destination inside the frame is drawn.
  const LONG x0 = std::max<LONG>(dest_x_, 0), x1 = std::min<LONG>(dest_x_ + dw, w);
  const LONG y0 = std::max<LONG>(dest_y_, 0), y1 = std::min<LONG>(dest_y_ + dh, h);
  if (y1 <= y0 || x1 <= x0) return S_OK;
  ForEachRowBand(int(y1 - y0), std::size_t(x1 - x0) * 16, [&](int first, int end) {
    for (LONG y = y0 + first; y < y0 + end; ++y) {
      const LONG src_row = sy + LONG((std::int64_t(y - dest_y_) * sh) / dh);
      const std::uint32_t* b = in[1].Row(src_row);
      std::uint32_t* o = out->Row(y);
      for (LONG x = x0; x < x1; ++x) {
        o[x] = Over(o[x], b[sx + LONG((std::int64_t(x - dest_x_) * sw) / dw)]);
      }
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
