// The logo of a WMV encode: a 32-bit bottom-up BMP picture, scaled to the
// size it is to appear at and converted once into Y, Cb, Cr and alpha planes
// that every frame reuses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vidrune {

struct LogoPlacement {
  int x = 0, y = 0, width = 0, height = 0;
};

struct LogoPlanes {
  LogoPlacement placement;
  // width x height bytes each, rows top to bottom: Y, then Cb, Cr, alpha.
  std::vector<std::uint8_t> planes;
  const std::uint8_t* Y() const { return planes.data(); }
  const std::uint8_t* Cb() const { return planes.data() + Plane(); }
  const std::uint8_t* Cr() const { return planes.data() + 2 * Plane(); }
  const std::uint8_t* Alpha() const { return planes.data() + 3 * Plane(); }
  std::size_t Plane() const { return std::size_t(placement.width) * placement.height; }
};

// Pictures of 5 MiB of pixels or more are refused, as are requested sizes
// beyond this many pixels on a side.
constexpr std::uint32_t kMaxLogoPixelBytes = 5 * 1024 * 1024;
constexpr int kMaxLogoSide = 8192;

// Builds the planes from a complete BMP file image of `size` bytes. False
// (and *out untouched) when the picture is not 32-bit, not bottom-up, empty,
// too large, or shorter than its headers promise.
bool MakeLogoPlanes(const std::uint8_t* image, std::size_t size, int x, int y, int width, int height, LogoPlanes* out);

// One pixel's conversion (B, G, R in 0..255) to Y, Cb, Cr.
void ConvertLogoPixel(int b, int g, int r, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr);

}  // namespace vidrune
