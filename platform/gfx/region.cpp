/*
 * Holds a set of pixels as bands of rows and does the set arithmetic on that form. Region data,
 * rows from the Builder and the results of Combine all pass through Append, top to bottom, which
 * drops empty bands and joins equal neighbours. The same pixels therefore end up as the same band
 * list, which operator== relies on. Union, Intersect, Subtract and Xor differ only in the rule
 * Combine hands to CombineSpans for each strip of rows.
 */
#include "gfx/region.h"

#include "gfx/bitmap.h"

#include <algorithm>

namespace vs {

namespace {
// Region files hold at most this many rectangles; anything larger is not a
// window outline but a damaged or hostile file.
constexpr std::uint32_t kMaxRects = 1u << 20;
// With edges limited to 65536 either way, no width or height exceeds 131072, so differences of
// coordinates stay far from integer overflow.
constexpr int kMaxCoord = 1 << 16;

// Assembles the bytes little-endian whatever the host's order. The top byte is widened to unsigned
// first, so its shift does not run into the sign bit of an int.
std::int32_t ReadI32(const std::uint8_t* p) {
  std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(v);
}
// Coordinates are compared, never negated: INT32_MIN has no absolute value.
bool InRange(std::int32_t v) { return v >= -kMaxCoord && v <= kMaxCoord; }
bool InRange(const RECT& r) { return InRange(r.left) && InRange(r.top) && InRange(r.right) && InRange(r.bottom); }

void WriteI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
}  // namespace

// An empty or inverted rectangle gives a region without bands, since every band must hold at least
// one span.
Region Region::FromRect(const RECT& r) {
  Region region;
  if (!IsRectEmpty(r)) region.bands_.push_back(Band{r.top, r.bottom, {{r.left, r.right}}});
  return region;
}

std::optional<Region> Region::FromRgnData(std::span<const std::uint8_t> data, RECT* bound) {
  if (data.size() < 32) return std::nullopt;
  const std::uint8_t* p = data.data();
  std::uint32_t header = static_cast<std::uint32_t>(ReadI32(p));
  std::uint32_t type = static_cast<std::uint32_t>(ReadI32(p + 4));
  std::uint32_t count = static_cast<std::uint32_t>(ReadI32(p + 8));
  // The count is limited before it is used for the size check and the reserve below.
  if (header != 32 || type != 1 || count > kMaxRects) return std::nullopt;
  // Computed in 64 bits so that the product cannot wrap. Bytes after the last rectangle are
  // accepted.
  if (32 + std::uint64_t(count) * 16 > data.size()) return std::nullopt;
  RECT b{ReadI32(p + 16), ReadI32(p + 20), ReadI32(p + 24), ReadI32(p + 28)};
  if (!InRange(b)) return std::nullopt;
  std::vector<RECT> rects;
  rects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = p + 32 + 16 * i;
    RECT rc{ReadI32(r), ReadI32(r + 4), ReadI32(r + 8), ReadI32(r + 12)};
    if (!InRange(rc)) return std::nullopt;
    // Empty rectangles are dropped here because FromBandedRects takes its input as non-empty.
    if (!IsRectEmpty(rc)) rects.push_back(rc);
  }
  // The one-pass load is tried first; nullopt from it means only that the order is not banded, not
  // that the data is bad.
  std::optional<Region> region = FromBandedRects(rects);
  if (!region) region = UnionOfRects(rects);
  // Written only on success, and taken from the header as stored, not worked out from the
  // rectangles.
  if (bound) *bound = b;
  return region;
}

// The platform writes region data Y-banded: rectangles ordered by top, then
// left; those of one band share top and bottom and do not overlap; bands do
// not overlap. Such data becomes bands in one pass.
std::optional<Region> Region::FromBandedRects(std::span<const RECT> rects) {
  Region region;
  int covered_to = INT32_MIN;
  std::size_t i = 0;
  while (i < rects.size()) {
    const int top = rects[i].top, bottom = rects[i].bottom;
    // A band that starts above the end of the previous one breaks the order that bands_ needs, so
    // the caller falls back to unions.
    if (top < covered_to) return std::nullopt;
    Spans spans;
    for (; i < rects.size() && rects[i].top == top; ++i) {
      const RECT& r = rects[i];
      if (r.bottom != bottom || (!spans.empty() && r.left < spans.back().second)) return std::nullopt;
      // Rectangles that touch become one span: [0, 4) and [4, 8) are stored as [0, 8).
      if (!spans.empty() && r.left == spans.back().second)
        spans.back().second = r.right;
      else
        spans.push_back({r.left, r.right});
    }
    region.Append(top, bottom, std::move(spans));
    covered_to = bottom;
  }
  return region;
}

// Any other order: unions of pairs, then of pairs of those, so that each
// rectangle takes part in a logarithmic number of unions (one union per
// rectangle into a growing region would cost quadratic time).
Region Region::UnionOfRects(std::span<const RECT> rects) {
  std::vector<Region> level;
  level.reserve(rects.size() / 2 + 1);
  for (std::size_t i = 0; i < rects.size(); i += 2) {
    level.push_back(FromRect(rects[i]));
    if (i + 1 < rects.size()) level.back().Union(FromRect(rects[i + 1]));
  }
  // Each pass halves the list, packing the results to the front: five rectangles start as three
  // regions, then two, then one. An odd region at the end moves on unchanged.
  while (level.size() > 1) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < level.size(); k += 2) {
      if (k + 1 < level.size()) level[k].Union(level[k + 1]);
      if (kept != k) level[kept] = std::move(level[k]);
      ++kept;
    }
    level.resize(kept);
  }
  return level.empty() ? Region() : std::move(level.front());
}

std::vector<std::uint8_t> Region::ToRgnData(const RECT& bound) const {
  std::vector<RECT> rects = Rects();
  std::vector<std::uint8_t> out;
  WriteI32(out, 32);
  WriteI32(out, 1);
  WriteI32(out, static_cast<std::int32_t>(rects.size()));
  WriteI32(out, static_cast<std::int32_t>(rects.size() * 16));
  WriteI32(out, bound.left);
  WriteI32(out, bound.top);
  WriteI32(out, bound.right);
  WriteI32(out, bound.bottom);
  for (const RECT& r : rects) {
    WriteI32(out, r.left);
    WriteI32(out, r.top);
    WriteI32(out, r.right);
    WriteI32(out, r.bottom);
  }
  return out;
}

bool Region::Contains(int x, int y) const {
  // Finds the first band that ends below y. With bands [0, 3) and [5, 8), y = 3 finds the second,
  // whose top of 5 shows that the point lies in the gap.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || y < it->top) return false;
  for (const auto& [b, e] : it->spans) {
    if (x < b) return false;
    if (x < e) return true;
  }
  return false;
}

RECT Region::Bounds() const {
  if (bands_.empty()) return RECT{};
  RECT r{INT32_MAX, bands_.front().top, INT32_MIN, bands_.back().bottom};
  for (const Band& b : bands_) {
    // Spans are sorted, so the first and last give a band's extent; no band is stored without
    // spans.
    r.left = std::min<LONG>(r.left, b.spans.front().first);
    r.right = std::max<LONG>(r.right, b.spans.back().second);
  }
  return r;
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  for (const Band& b : bands_)
    for (const auto& [x0, x1] : b.spans) out.push_back(RECT{x0, b.top, x1, b.bottom});
  return out;
}

int Region::RectCount() const {
  std::size_t n = 0;
  for (const Band& b : bands_) n += b.spans.size();
  return static_cast<int>(n);
}

void Region::Offset(int dx, int dy) {
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (auto& s : b.spans) {
      s.first += dx;
      s.second += dx;
    }
  }
}

// Edges are numbered through each list, even for a begin and odd for an end, so the parity of i
// and j tells whether the sweep enters or leaves a span. A used-up list reports INT32_MAX and no
// longer takes part.
Region::Spans Region::CombineSpans(const Spans& a, const Spans& b, Op op) {
  // Sweep over the edges of both lists in x order.
  Spans out;
  std::size_t i = 0, j = 0;
  bool in_a = false, in_b = false;
  int x = INT32_MIN;
  auto keep = [&] {
    switch (op) {
      case Op::kUnion: return in_a || in_b;
      case Op::kIntersect: return in_a && in_b;
      case Op::kSubtract: return in_a && !in_b;
      case Op::kXor: return in_a != in_b;
    }
    return false;
  };
  while (i < 2 * a.size() || j < 2 * b.size()) {
    int ea = i < 2 * a.size() ? (i % 2 ? a[i / 2].second : a[i / 2].first) : INT32_MAX;
    int eb = j < 2 * b.size() ? (j % 2 ? b[j / 2].second : b[j / 2].first) : INT32_MAX;
    int next = std::min(ea, eb);
    bool was = keep();
    if (ea == next) {
      in_a = !(i % 2);
      ++i;
    }
    // Edges of both lists at the same x are taken in one step. In the union of [0, 4) and [4, 8)
    // the state stays true at 4, and a single span [0, 8) comes out.
    if (eb == next) {
      in_b = !(j % 2);
      ++j;
    }
    bool now = keep();
    if (!was && now) {
      x = next;
    } else if (was && !now && next > x) {
      // Touching spans within one input end and restart the result at the same x; this joins them
      // again.
      if (!out.empty() && out.back().second == x)
        out.back().second = next;
      else
        out.push_back({x, next});
    }
  }
  return out;
}

// Bands must arrive from top to bottom. Rows with the same spans as the band directly above only
// lengthen it.
void Region::Append(int top, int bottom, Spans spans) {
  if (spans.empty() || top >= bottom) return;
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back(Band{top, bottom, std::move(spans)});
}

void Region::Combine(const Region& other, Op op) {
  static const Spans kNone;
  // Every top and bottom of both regions cuts the rows into strips within which neither changes.
  // Bands [0, 10) and [5, 15) give the strips 0-5, 5-10 and 10-15.
  std::vector<int> ys;
  ys.reserve(2 * (bands_.size() + other.bands_.size()));
  for (const Band& b : bands_) ys.insert(ys.end(), {b.top, b.bottom});
  for (const Band& b : other.bands_) ys.insert(ys.end(), {b.top, b.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region result;
  std::size_t i = 0, j = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    while (i < bands_.size() && bands_[i].bottom <= y0) ++i;
    while (j < other.bands_.size() && other.bands_[j].bottom <= y0) ++j;
    const Spans& a = i < bands_.size() && bands_[i].top <= y0 ? bands_[i].spans : kNone;
    const Spans& b = j < other.bands_.size() && other.bands_[j].top <= y0 ? other.bands_[j].spans : kNone;
    if (a.empty() && b.empty()) continue;
    result.Append(y0, y1, CombineSpans(a, b, op));
  }
  // Replaced only at the end, so `other` may be this same region.
  bands_ = std::move(result.bands_);
}

void Region::Union(const Region& other) { Combine(other, Op::kUnion); }
void Region::Intersect(const Region& other) { Combine(other, Op::kIntersect); }
void Region::Subtract(const Region& other) { Combine(other, Op::kSubtract); }
void Region::Xor(const Region& other) { Combine(other, Op::kXor); }
// Rebuilds the whole band list for one pixel; for many pixels the Builder does the work in one go.
void Region::XorPixel(int x, int y) { Xor(FromRect(RECT{x, y, x + 1, y + 1})); }

void Region::Builder::AddSpan(int y, int begin, int end) {
  // Empty spans are ignored, so callers need not test for them.
  if (begin >= end) return;
  if (!have_row_ || y != row_) {
    FlushRow();
    row_ = y;
    have_row_ = true;
  }
  if (!spans_.empty() && spans_.back().second == begin)
    spans_.back().second = end;
  else
    spans_.push_back({begin, end});
}

void Region::Builder::FlushRow() {
  if (have_row_ && !spans_.empty()) rows_.emplace_back(row_, std::move(spans_));
  // A moved-from vector has no promised contents, so it is cleared before the next row uses it.
  spans_.clear();
  have_row_ = false;
}

Region Region::Builder::Build() {
  FlushRow();
  Region region;
  // Each row enters as a band one pixel high, and Append merges equal rows.
  for (auto& [y, spans] : rows_) region.Append(y, y + 1, std::move(spans));
  rows_.clear();
  return region;
}

}  // namespace vs

namespace vs {

// `run` is the start of the stretch being kept. In a row five wide with the key at x = 2, the
// spans are [0, 2) and [3, 5); neighbouring key pixels give empty spans, which AddSpan drops.
Region RegionWithoutColour(const Bitmap& picture, int w, int h, COLORREF key, int* matched) {
  // Built row by row, which gives the same pixels as taking them out one at
  // a time.
  Region::Builder keep;
  int count = 0;
  int iw = std::min(w, picture.Width()), ih = std::min(h, picture.Height());
  for (int y = 0; y < h; ++y) {
    int run = 0;
    for (int x = 0; x < iw && y < ih; ++x) {
      if (picture.GetPixel(x, y) != key) continue;
      ++count;
      keep.AddSpan(y, run, x);
      run = x + 1;
    }
    // Runs to w, not iw, so columns to the right of the picture stay in; rows below it skip the
    // loop and are kept whole.
    keep.AddSpan(y, run, w);
  }
  if (matched) *matched = count;
  return keep.Build();
}

}  // namespace vs
