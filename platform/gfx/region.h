// A window region: a set of pixels kept as horizontal bands (a run of rows
// that share the same sorted, non-overlapping spans). Clipping, hit-testing
// and shaped top-levels all read it; region files (.rbg, the platform's
// RGNDATA dump) load into it with full validation.
#pragma once
#include <cstdint>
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
  // rcBound) then nCount rectangles (at most 2^20, coordinates within
  // +-65536). nullopt for a malformed block. Loads in linear time when the
  // rectangles are Y-banded, as the platform writes them, else in
  // n log n unions.
  static std::optional<Region> FromRgnData(std::span<const std::uint8_t> data, RECT* bound = nullptr);
  // Serialises as Y-banded rectangles; the bound is given by the caller
  // (region files store width + 1 in rcBound.right).
  std::vector<std::uint8_t> ToRgnData(const RECT& bound) const;

  bool IsEmpty() const { return bands_.empty(); }
  bool Contains(int x, int y) const;
  RECT Bounds() const;
  // The rectangles of every band, top to bottom, left to right.
  std::vector<RECT> Rects() const;
  int RectCount() const;

  void Offset(int dx, int dy);
  void Union(const Region& other);
  void Intersect(const Region& other);
  void Subtract(const Region& other);
  void Xor(const Region& other);
  void XorPixel(int x, int y);
  bool operator==(const Region& other) const { return bands_ == other.bands_; }

  using Spans = std::vector<std::pair<int, int>>;  // [begin, end) in x, sorted

  // Builds a region row by row: rows in increasing y, spans of a row in
  // increasing x and not overlapping.
  class Builder {
   public:
    void AddSpan(int y, int begin, int end);
    Region Build();

   private:
    void FlushRow();
    int row_ = 0;
    bool have_row_ = false;
    Spans spans_;
    std::vector<std::pair<int, Spans>> rows_;
  };

 private:
  struct Band {
    int top, bottom;
    Spans spans;
    bool operator==(const Band&) const = default;
  };
  enum class Op { kUnion, kIntersect, kSubtract, kXor };
  static std::optional<Region> FromBandedRects(std::span<const RECT> rects);
  static Region UnionOfRects(std::span<const RECT> rects);
  void Combine(const Region& other, Op op);
  void Append(int top, int bottom, Spans spans);
  static Spans CombineSpans(const Spans& a, const Spans& b, Op op);
  std::vector<Band> bands_;
};

class Bitmap;
// A w x h region without the pixels of `picture` that have the colour `key`
// (pixels beyond the picture stay in); `matched` counts the pixels left out.
Region RegionWithoutColour(const Bitmap& picture, int w, int h, COLORREF key, int* matched = nullptr);

}  // namespace vs
