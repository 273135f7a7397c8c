/*
 * Blends a premultiplied ARGB drawing into Y, U and V planes in place. The drawing is first
 * clipped to the planes, and the planes' colour rule gives the weights for both passes. Luma then
 * goes pixel by pixel in fixed point, chroma block by block in floating point. Both keep one minus
 * alpha of the old sample and add the drawing's own share, with the offset (black or 128) scaled
 * by alpha because the drawing is premultiplied.
 */
#include "des/overlay_on_planes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace vs::des {
namespace {

// The colour rule as weights on premultiplied 8-bit RGB.
struct Matrix {
  double kr, kg, kb;
  double luma_scale, chroma_scale;  // 219/255 and 224/255 in the limited range
  int black;                        // luma of black: 16, or 0 at full range
};

// The green weight is what red and blue leave of 1, so white gets the full luma scale: 16 + 219 =
// 235 in the limited range.
Matrix MatrixOf(const dshow::YuvColour& colour) {
  const double kr = colour.bt709 ? 0.2126 : 0.299, kb = colour.bt709 ? 0.0722 : 0.114;
  if (colour.full_range) return {kr, 1 - kr - kb, kb, 1.0, 1.0, 0};
  return {kr, 1 - kr - kb, kb, 219.0 / 255, 224.0 / 255, 16};
}

std::uint8_t Channel(std::uint32_t p, int shift) { return std::uint8_t(p >> shift); }

// The clamp comes before the cast, since converting a float outside the byte's range is undefined.
std::uint8_t RoundToByte(float v) { return std::uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// Luma in fixed point: a row's drawn pixels are most of the work.
class LumaOver {
 public:
  explicit LumaOver(const Matrix& m) : black_(m.black) {
    // Alpha 255 maps to exactly kOne and 0 to 0, so an opaque pixel leaves nothing of the sample
    // under it.
    for (int a = 0; a < 256; ++a) share_[std::size_t(a)] = int(std::lround(a * double(kOne) / 255));
    r_ = int(std::lround(m.luma_scale * m.kr * kOne));
    g_ = int(std::lround(m.luma_scale * m.kg * kOne));
    b_ = int(std::lround(m.luma_scale * m.kb * kOne));
  }
  // Half-covering white (all channels 128) over luma 16 with limited BT.601 weights: the two
  // offset shares add up to 16, the colour adds about 109.9, and the result is 126.
  std::uint8_t operator()(std::uint8_t under, std::uint32_t p) const {
    const int a = Channel(p, 24);
    const int v = share_[std::size_t(255 - a)] * under + share_[std::size_t(a)] * black_ + r_ * Channel(p, 16) +
                  g_ * Channel(p, 8) + b_ * Channel(p, 0) + kOne / 2;
    return std::uint8_t(std::clamp(v >> kBits, 0, 255));
  }

 private:
  static constexpr int kBits = 14, kOne = 1 << kBits;
  std::array<int, 256> share_{};
  int black_, r_ = 0, g_ = 0, b_ = 0;
};

}  // namespace

void LayOverPlanes(const DXFrame& part, LONG left, LONG top, const dshow::PictureView& planes) {
  const LONG w = planes.width, h = planes.height;
  const LONG x0 = std::max<LONG>(left, 0), y0 = std::max<LONG>(top, 0);
  const LONG x1 = std::min<LONG>(left + part.width, w), y1 = std::min<LONG>(top + part.height, h);
  if (x0 >= x1 || y0 >= y1 || !part.data) return;
  const Matrix m = MatrixOf(planes.colour);
  const LumaOver luma(m);
  for (LONG y = y0; y < y1; ++y) {
    std::uint8_t* row = const_cast<std::uint8_t*>(planes.data[0]) + std::ptrdiff_t(y) * planes.linesize[0];
    const std::uint32_t* drawn = part.Row(y - top);
    for (LONG x = x0; x < x1; ++x)
      if (const std::uint32_t p = drawn[x - left]) row[x] = luma(row[x], p);
  }

  // Chroma by block: the mean of the drawing over the block's pixels in the
  // frame (those outside the part are transparent).
  const float u_scale = float(m.chroma_scale / (2 * (1 - m.kb))), v_scale = float(m.chroma_scale / (2 * (1 - m.kr)));
  const float kr = float(m.kr), kg = float(m.kg), kb = float(m.kb);
  // The bounds take in blocks the part only touches: rows 3 to 5 give chroma rows 1 and 2.
  for (LONG cy = y0 / 2; cy <= (y1 - 1) / 2; ++cy) {
    auto* u_row = const_cast<std::uint8_t*>(planes.data[1]) + std::ptrdiff_t(cy) * planes.linesize[1];
    auto* v_row = const_cast<std::uint8_t*>(planes.data[2]) + std::ptrdiff_t(cy) * planes.linesize[2];
    // The block's two rows of the drawing, null where outside the part.
    const std::uint32_t* rows[2];
    for (int i = 0; i < 2; ++i) {
      const LONG y = 2 * cy + i;
      rows[i] = y >= y0 && y < y1 ? part.Row(y - top) : nullptr;
    }
    const int block_rows = 2 * cy + 1 < h ? 2 : 1;
    for (LONG cx = x0 / 2; cx <= (x1 - 1) / 2; ++cx) {
      int sum_a = 0, sum_r = 0, sum_g = 0, sum_b = 0;
      for (const std::uint32_t* row : rows) {
        if (!row) continue;
        for (LONG x = std::max(2 * cx, x0); x < std::min(2 * cx + 2, x1); ++x) {
          const std::uint32_t p = row[x - left];
          sum_a += Channel(p, 24), sum_r += Channel(p, 16), sum_g += Channel(p, 8), sum_b += Channel(p, 0);
        }
      }
      if ((sum_a | sum_r | sum_g | sum_b) == 0) continue;
      // Divides by the block's pixels inside the frame, not by the drawn ones: a single opaque
      // pixel in a full block gives a = 0.25. At odd sizes the edge blocks have fewer pixels.
      const float n = float(block_rows * (2 * cx + 1 < w ? 2 : 1));
      const float a = float(sum_a) / (255 * n), r = float(sum_r) / n, g = float(sum_g) / n, b = float(sum_b) / n;
      const float l = kr * r + kg * g + kb * b;
      // For opaque pure blue b - l is 255 * (1 - kb), which u_scale turns into 112 in the limited
      // range, so U becomes 240.
      u_row[cx] = RoundToByte((1 - a) * u_row[cx] + a * 128 + u_scale * (b - l));
      v_row[cx] = RoundToByte((1 - a) * v_row[cx] + a * 128 + v_scale * (r - l));
    }
  }
}

}  // namespace vs::des
