// A per-pixel rule applied over a whole frame in bands of rows on the pool.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/row_bands.h"
#include "dxt/transform.h"

namespace vs::dxt {

// out = rule(in) for every pixel; `out` may be `in` (each pixel is read
// before it is written).
template <class Rule>
void MapPixels(const DXFrame& in, const DXFrame& out, const Rule& rule) {
  ForEachRowBand(out.height, std::size_t(out.width) * 16, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      const std::uint32_t* s = in.Row(y);
      std::uint32_t* o = out.Row(y);
      for (LONG x = 0; x < out.width; ++x) o[x] = rule(s[x]);
    }
  });
}

}  // namespace vs::dxt
