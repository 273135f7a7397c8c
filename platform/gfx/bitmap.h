// A bitmap: 32-bit pixels on a cairo image surface (device bitmap and DIB
// section in one). Skin images are opaque; their pixel value 0xFF00FF (the
// key colour) marks what transparent copies and regions leave out.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gfx/geometry.h"

namespace vs {

class Bitmap {
 public:
  Bitmap() = default;
  // A new opaque black bitmap; empty when the size is not positive or too big.
  static Bitmap Create(int width, int height);
  // Decodes a packed DIB (BITMAPINFOHEADER, colour table, bits) of 1, 4, 8,
  // 24 or 32 bits per pixel, uncompressed. An empty bitmap for anything the
  // header does not describe truthfully (sizes, bit depth, short data).
  static Bitmap FromPackedDib(std::span<const std::uint8_t> dib);
  // Encodes as a bottom-up 24-bit packed DIB.
  std::vector<std::uint8_t> ToPackedDib() const;

  // A bitmap of its own with the same pixels (copies of a Bitmap share them).
  Bitmap Copy() const;

  bool IsNull() const { return !surface_; }
  int Width() const;
  int Height() const;
  cairo_surface_t* Surface() const { return surface_.get(); }

  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside
  void SetPixel(int x, int y, COLORREF colour);
  bool SavePng(const std::string& path) const;

 private:
  // Like Create, for a caller that sets every pixel itself.
  static Bitmap CreateUnpainted(int width, int height);

  std::shared_ptr<cairo_surface_t> surface_;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

}  // namespace vs
