// A window region: a set of pixels kept as sorted, non-overlapping spans per
// row. Clipping, hit-testing and shaped top-levels all read it; region files
// (.rbg, the platform's RGNDATA dump) load into it with full validation.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "gfx/geometry.h"

namespace vs {

class Region {
 public:
  Region() = default;
  static Region FromRect(const RECT& r);
  // RGNDATA block: 32-byte header (dwSize 32, iType 1, nCount, nRgnSize,
  // rcBound) then nCount rectangles. nullopt for a malformed block.
  static std::optional<Region> FromRgnData(std::span<const std::uint8_t> data, RECT* bound = nullptr);
  // Serialises as Y-banded rectangles; the bound is given by the caller
  // (region files store width + 1 in rcBound.right).
  std::vector<std::uint8_t> ToRgnData(const RECT& bound) const;

  bool IsEmpty() const { return rows_.empty(); }
  bool Contains(int x, int y) const;
  RECT Bounds() const;
  // Rectangles after merging equal neighbouring rows into bands.
  std::vector<RECT> Rects() const;
  int RectCount() const { return static_cast<int>(Rects().size()); }

  void Offset(int dx, int dy);
  void Union(const Region& other);
  void Intersect(const Region& other);
  void Subtract(const Region& other);
  void Xor(const Region& other);
  void XorPixel(int x, int y);
  bool operator==(const Region& other) const { return rows_ == other.rows_; }

 private:
  using Spans = std::vector<std::pair<int, int>>;  // [begin, end) in x
  enum class Op { kUnion, kIntersect, kSubtract, kXor };
  void Combine(const Region& other, Op op);
  static Spans CombineSpans(const Spans& a, const Spans& b, Op op);
  std::map<int, Spans> rows_;
};

}  // namespace vs
