/*
 * Replaces each square of the picture by its average colour. Work is shared out in whole rows of
 * squares, so no square is split between two bands, and a square's sums are complete before its
 * pixels are overwritten.
 */
#include "dxt/builtin/pixelate_effect.h"

#include <algorithm>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CPixelateEffect::CPixelateEffect() {
  SetInputCounts(1, 1);
  SetMiscFlags(DXTMF_INPLACE_OPERATION);  // a square is read whole before it is filled
  using C = CPixelateEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, MaxSquare, 1),
  }};
  UseDispatchTable(table, this);
}

HRESULT CPixelateEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  // The lower limit of 1 also keeps the division below from dividing by zero.
  const LONG side = std::clamp<LONG>(max_square_, 1, 4096);
  // Bands of whole rows of squares.
  const LONG square_rows = (out->height + side - 1) / side;
  ForEachRowBand(square_rows, std::size_t(out->width) * 8 * std::size_t(side), [&](int first, int end) {
    for (LONG by = first * side; by < std::min(end * side, out->height); by += side) {
      const LONG y1 = std::min(by + side, out->height);
      for (LONG bx = 0; bx < out->width; bx += side) {
        // Squares at the right and bottom edges are cut to the frame, and n counts just the pixels
        // they really cover.
        const LONG x1 = std::min(bx + side, out->width);
        std::uint64_t sum[4] = {};
        for (LONG y = by; y < y1; ++y)
          for (LONG x = bx; x < x1; ++x)
            for (int c = 0; c < 4; ++c) sum[c] += Channel(in[0].Row(y)[x], c * 8);
        const std::uint64_t n = std::uint64_t(y1 - by) * std::uint64_t(x1 - bx);
        std::uint32_t avg = 0;
        // Adding half of n rounds to nearest.
        for (int c = 0; c < 4; ++c) avg |= std::uint32_t((sum[c] + n / 2) / n) << (c * 8);
        for (LONG y = by; y < y1; ++y) std::fill(out->Row(y) + bx, out->Row(y) + x1, avg);
      }
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
