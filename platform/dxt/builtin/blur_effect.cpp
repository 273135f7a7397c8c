#include "dxt/builtin/blur_effect.h"

#include <algorithm>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {
namespace {

// The rounded mean of a window of `count` channel values from their sum,
// by a multiplication instead of a division: with m = 2^32 / count rounded
// up, (x * m) >> 32 equals x / count for every x below 2^17 (the error,
// under x / 2^32 < 2^-15, stays below the 1 / count <= 1/513 that separates
// x / count from the next whole number). Sums here stay below 513 * 255 + 256.
class WindowMean {
 public:
  explicit WindowMean(std::uint32_t count)
      : half_(count / 2), factor_((std::uint64_t{1} << 32) / count + 1) {}
  std::uint32_t operator()(std::uint32_t sum) const { return std::uint32_t(((sum + half_) * factor_) >> 32); }

 private:
  std::uint32_t half_;
  std::uint64_t factor_;
};

// One box pass along a line of n pixels from `in` into `out` (another line);
// the edge pixels repeat beyond the ends.
void BoxLine(const std::uint32_t* in, std::uint32_t* out, LONG n, LONG r) {
  std::uint32_t sum[4] = {};
  auto at = [&](LONG i) { return in[std::clamp<LONG>(i, 0, n - 1)]; };
  for (LONG i = -r; i <= r; ++i)
    for (int c = 0; c < 4; ++c) sum[c] += Channel(at(i), c * 8);
  const WindowMean mean(std::uint32_t(2 * r + 1));
  for (LONG i = 0; i < n; ++i) {
    std::uint32_t p = 0;
    for (int c = 0; c < 4; ++c) p |= mean(sum[c]) << (c * 8);
    out[i] = p;
    const std::uint32_t leaving = at(i - r), entering = at(i + r + 1);
    for (int c = 0; c < 4; ++c) sum[c] += Channel(entering, c * 8) - Channel(leaving, c * 8);
  }
}

constexpr std::size_t kRowCost = 16;  // bytes a pass touches per pixel, for the band split

// One box pass along every row of `from` into `to` (another frame), in bands.
void BoxRows(const DXFrame& from, const DXFrame& to, LONG r) {
  ForEachRowBand(to.height, std::size_t(to.width) * kRowCost, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) BoxLine(from.Row(y), to.Row(y), to.width, r);
  });
}

// One box pass down every column of `from` into `to` (another frame), in
// bands of rows: a band reads the rows around it from `from` and keeps the
// sums of every column as it slides down its own rows, so its edges give the
// values of one pass over the whole column.
void BoxColumns(const DXFrame& from, const DXFrame& to, LONG r) {
  const LONG w = to.width, h = to.height;
  const WindowMean mean(std::uint32_t(2 * r + 1));
  ForEachRowBand(h, std::size_t(w) * kRowCost, [&](int first, int end) {
    std::vector<std::uint32_t> sums(std::size_t(w) * 4, 0);
    auto row = [&](LONG y) { return from.Row(std::clamp<LONG>(y, 0, h - 1)); };
    for (LONG i = first - r; i <= first + r; ++i) {
      const std::uint32_t* s = row(i);
      for (LONG x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) sums[std::size_t(x) * 4 + c] += Channel(s[x], c * 8);
    }
    for (LONG y = first; y < end; ++y) {
      std::uint32_t* o = to.Row(y);
      const std::uint32_t *leaving = row(y - r), *entering = row(y + r + 1);
      for (LONG x = 0; x < w; ++x) {
        std::uint32_t* sum = &sums[std::size_t(x) * 4];
        std::uint32_t p = 0;
        for (int c = 0; c < 4; ++c) {
          p |= mean(sum[c]) << (c * 8);
          sum[c] += Channel(entering[x], c * 8) - Channel(leaving[x], c * 8);
        }
        o[x] = p;
      }
    }
  });
}

// Two box passes each way (close to a Gaussian) from `from` into `to`, which
// may be the same frame, through `between`.
void Blur(const DXFrame& from, const DXFrame& to, const DXFrame& between, LONG r) {
  BoxRows(from, between, r);
  BoxColumns(between, to, r);
  BoxRows(to, between, r);
  BoxColumns(between, to, r);
}

}  // namespace

CBlurEffect::CBlurEffect() {
  SetInputCounts(1, 1);
  // Without a shadow every pass reads a frame other than the one it writes;
  // the shadow keeps a copy of the input when it runs in place.
  SetMiscFlags(DXTMF_INPLACE_OPERATION);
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
  const LONG w = out->width;
  if (r == 0) {
    CopyFrame(in[0], *out);
    return S_OK;
  }
  const DXFrame between = between_.Frame(w, out->height);
  if (!make_shadow_) {
    Blur(in[0], *out, between, r);
    return S_OK;
  }
  // The shadow: the picture's alpha as black, blurred, then the picture over it.
  const DXFrame picture = kept_input_.Unaliased(in[0], *out);
  const std::uint32_t opacity = std::uint32_t(std::clamp<LONG>(shadow_opacity_, 0, 255));
  MapPixels(picture, *out, [opacity](std::uint32_t p) { return ((p >> 24) * opacity / 255) << 24; });
  Blur(*out, *out, between, r);
  ForEachRowBand(out->height, std::size_t(w) * 8, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      const std::uint32_t* s = picture.Row(y);
      std::uint32_t* o = out->Row(y);
      for (LONG x = 0; x < w; ++x) o[x] = Over(o[x], s[x]);
    }
  });
  return S_OK;
}

}  // namespace vs::dxt
