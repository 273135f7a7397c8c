#include "dxt/builtin/blur_effect.h"

#include <algorithm>

#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {
namespace {

// One box pass along a line of n pixels (contiguous in `in`, `step` apart in
// `out`); the edge pixels repeat beyond the ends.
void BoxLine(const std::uint32_t* in, std::uint32_t* out, LONG n, std::ptrdiff_t step, LONG r) {
  std::uint32_t sum[4] = {};
  auto at = [&](LONG i) { return in[std::clamp<LONG>(i, 0, n - 1)]; };
  for (LONG i = -r; i <= r; ++i)
    for (int c = 0; c < 4; ++c) sum[c] += Channel(at(i), c * 8);
  const std::uint32_t count = std::uint32_t(2 * r + 1);
  for (LONG i = 0; i < n; ++i) {
    std::uint32_t p = 0;
    for (int c = 0; c < 4; ++c) p |= ((sum[c] + count / 2) / count) << (c * 8);
    out[std::ptrdiff_t(i) * step] = p;
    const std::uint32_t leaving = at(i - r), entering = at(i + r + 1);
    for (int c = 0; c < 4; ++c) sum[c] += Channel(entering, c * 8) - Channel(leaving, c * 8);
  }
}

// Blurs `frame` in place, horizontally then vertically, using `tmp`.
void BoxBlur(DXFrame& frame, std::vector<std::uint32_t>& tmp, LONG r) {
  const LONG w = frame.width, h = frame.height;
  tmp.resize(std::size_t(std::max(w, h)));
  for (LONG y = 0; y < h; ++y) {
    std::copy_n(frame.Row(y), w, tmp.data());
    BoxLine(tmp.data(), frame.Row(y), w, 1, r);
  }
  const std::ptrdiff_t step = frame.stride / 4;
  for (LONG x = 0; x < w; ++x) {
    for (LONG y = 0; y < h; ++y) tmp[std::size_t(y)] = frame.Row(y)[x];
    BoxLine(tmp.data(), frame.Row(0) + x, h, step, r);
  }
}

}  // namespace

CBlurEffect::CBlurEffect() {
  SetInputCounts(1, 1);
  using C = CBlurEffect;
  static const DispatchTable<C> table{{
      VS_DXT_PROPERTY_ENTRIES(C, PixelRadius, 1),
      VS_DXT_PROPERTY_ENTRIES(C, MakeShadow, 2),
      VS_DXT_PROPERTY_ENTRIES(C, ShadowOpacity, 3),
  }};
  UseDispatchTable(table, this);
}

HRESULT CBlurEffect::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const LONG r = std::clamp<LONG>(radius_, 0, 256);
  CopyFrame(in[0], *out);
  if (r == 0) return S_OK;
  if (!make_shadow_) {
    BoxBlur(*out, scratch_, r);
    BoxBlur(*out, scratch_, r);
    return S_OK;
  }
  // The shadow: the picture's alpha as black, blurred, then the picture over it.
  const std::uint32_t opacity = std::uint32_t(std::clamp<LONG>(shadow_opacity_, 0, 255));
  for (LONG y = 0; y < out->height; ++y) {
    std::uint32_t* o = out->Row(y);
    for (LONG x = 0; x < out->width; ++x) o[x] = ((o[x] >> 24) * opacity / 255) << 24;
  }
  BoxBlur(*out, scratch_, r);
  BoxBlur(*out, scratch_, r);
  for (LONG y = 0; y < out->height; ++y) {
    const std::uint32_t* s = in[0].Row(y);
    std::uint32_t* o = out->Row(y);
    for (LONG x = 0; x < out->width; ++x) o[x] = Over(o[x], s[x]);
  }
  return S_OK;
}

}  // namespace vs::dxt
