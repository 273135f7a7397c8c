// TIFFs written with libtiff for the tests and benchmarks of the decoder:
// ordinary ones in strips or tiles, whose pixels are known, and hostile
// ones whose directory declares far more than their picture needs (a tile
// much larger than the picture, millions of tiny tiles, thousands of
// unknown tags).
#pragma once
#include <cstdint>
#include <vector>

namespace tiff_pictures {

struct TiffRecipe {
  std::uint32_t width = 64, height = 64;
  std::uint16_t compression = 1;  // libtiff's COMPRESSION_ values
  // 0: strips of rows_per_strip rows (0: one strip); else tiles of this.
  std::uint32_t tile_width = 0, tile_height = 0;
  std::uint32_t rows_per_strip = 0;
  // 1-bit grey, all white (a large tile in a small file); else 8-bit RGB
  // of ExpectedPixel.
  bool bilevel = false;
  std::uint16_t orientation = 1;  // ORIENTATION_TOPLEFT
  int unknown_tags = 0;           // ASCII tags of numbers no one defines
};

std::vector<std::uint8_t> Tiff(const TiffRecipe& recipe);

// A white bilevel picture of width x height in tiles of tile x tile pixels,
// which libtiff writes only as multiples of 16: written in tiles of 16 x 16
// of a picture 16 / tile times larger on each side (as many tiles), each
// tile of a small one's bytes, its directory then made to declare the
// small tiles and the picture's size.
std::vector<std::uint8_t> TinyTileTiff(std::uint32_t width, std::uint32_t height, std::uint32_t tile);

// An RGB picture's pixel at (x, y) of its stored rows, as cairo's opaque
// ARGB32.
std::uint32_t ExpectedPixel(std::uint32_t x, std::uint32_t y);

}  // namespace tiff_pictures
