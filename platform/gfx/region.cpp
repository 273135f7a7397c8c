#include "gfx/region.h"

#include <cstring>
#include <set>

namespace vs {

namespace {
// Region files hold at most this many rectangles; anything larger is not a
// window outline but a damaged or hostile file.
constexpr std::uint32_t kMaxRects = 1u << 20;
constexpr int kMaxCoord = 1 << 16;

std::int32_t ReadI32(const std::uint8_t* p) {
  std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(v);
}
void WriteI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
}  // namespace

Region Region::FromRect(const RECT& r) {
  Region region;
  if (IsRectEmpty(r)) return region;
  for (int y = r.top; y < r.bottom; ++y) region.rows_[y] = {{r.left, r.right}};
  return region;
}

std::optional<Region> Region::FromRgnData(std::span<const std::uint8_t> data, RECT* bound) {
  if (data.size() < 32) return std::nullopt;
  const std::uint8_t* p = data.data();
  std::uint32_t header = static_cast<std::uint32_t>(ReadI32(p));
  std::uint32_t type = static_cast<std::uint32_t>(ReadI32(p + 4));
  std::uint32_t count = static_cast<std::uint32_t>(ReadI32(p + 8));
  if (header != 32 || type != 1 || count > kMaxRects) return std::nullopt;
  if (32 + std::uint64_t(count) * 16 > data.size()) return std::nullopt;
  RECT b{ReadI32(p + 16), ReadI32(p + 20), ReadI32(p + 24), ReadI32(p + 28)};
  Region region;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = p + 32 + 16 * i;
    RECT rc{ReadI32(r), ReadI32(r + 4), ReadI32(r + 8), ReadI32(r + 12)};
    if (std::abs(rc.left) > kMaxCoord || std::abs(rc.right) > kMaxCoord || std::abs(rc.top) > kMaxCoord ||
        std::abs(rc.bottom) > kMaxCoord)
      return std::nullopt;
    region.Union(FromRect(rc));
  }
  if (bound) *bound = b;
  return region;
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
  auto it = rows_.find(y);
  if (it == rows_.end()) return false;
  for (const auto& [b, e] : it->second) {
    if (x < b) return false;
    if (x < e) return true;
  }
  return false;
}

RECT Region::Bounds() const {
  if (rows_.empty()) return RECT{};
  RECT r{INT32_MAX, rows_.begin()->first, INT32_MIN, rows_.rbegin()->first + 1};
  for (const auto& [y, spans] : rows_) {
    r.left = std::min<LONG>(r.left, spans.front().first);
    r.right = std::max<LONG>(r.right, spans.back().second);
  }
  return r;
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  const Spans* band = nullptr;
  int band_top = 0, prev_y = 0;
  auto flush = [&](int bottom) {
    if (!band) return;
    for (const auto& [b, e] : *band) out.push_back(RECT{b, band_top, e, bottom});
  };
  for (const auto& [y, spans] : rows_) {
    if (band && y == prev_y + 1 && spans == *band) {
      prev_y = y;
      continue;
    }
    flush(prev_y + 1);
    band = &spans;
    band_top = y;
    prev_y = y;
  }
  flush(prev_y + 1);
  return out;
}

void Region::Offset(int dx, int dy) {
  std::map<int, Spans> moved;
  for (auto& [y, spans] : rows_) {
    for (auto& s : spans) {
      s.first += dx;
      s.second += dx;
    }
    moved.emplace(y + dy, std::move(spans));
  }
  rows_ = std::move(moved);
}

Region::Spans Region::CombineSpans(const Spans& a, const Spans& b, Op op) {
  std::set<int> edges;
  for (const auto& s : a) edges.insert({s.first, s.second});
  for (const auto& s : b) edges.insert({s.first, s.second});
  auto in = [](const Spans& spans, int x) {
    for (const auto& [s, e] : spans)
      if (x >= s && x < e) return true;
    return false;
  };
  Spans out;
  int prev = 0;
  bool first = true;
  for (int edge : edges) {
    if (!first) {
      bool ia = in(a, prev), ib = in(b, prev);
      bool keep = op == Op::kUnion ? (ia || ib) : op == Op::kIntersect ? (ia && ib) : op == Op::kSubtract ? (ia && !ib) : (ia != ib);
      if (keep) {
        if (!out.empty() && out.back().second == prev)
          out.back().second = edge;
        else
          out.push_back({prev, edge});
      }
    }
    prev = edge;
    first = false;
  }
  return out;
}

void Region::Combine(const Region& other, Op op) {
  static const Spans kNone;
  std::set<int> ys;
  for (const auto& kv : rows_) ys.insert(kv.first);
  for (const auto& kv : other.rows_) ys.insert(kv.first);
  std::map<int, Spans> result;
  for (int y : ys) {
    auto a = rows_.find(y);
    auto b = other.rows_.find(y);
    Spans s = CombineSpans(a == rows_.end() ? kNone : a->second, b == other.rows_.end() ? kNone : b->second, op);
    if (!s.empty()) result.emplace(y, std::move(s));
  }
  rows_ = std::move(result);
}

void Region::Union(const Region& other) { Combine(other, Op::kUnion); }
void Region::Intersect(const Region& other) { Combine(other, Op::kIntersect); }
void Region::Subtract(const Region& other) { Combine(other, Op::kSubtract); }
void Region::Xor(const Region& other) { Combine(other, Op::kXor); }

void Region::XorPixel(int x, int y) {
  Spans& row = rows_[y];
  Spans s = CombineSpans(row, Spans{{x, x + 1}}, Op::kXor);
  if (s.empty())
    rows_.erase(y);
  else
    row = std::move(s);
}

}  // namespace vs
