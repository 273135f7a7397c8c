/*
 * Writes TIFF files from a recipe with libtiff and returns their bytes. Fields are set first, then
 * the pixels go out as tiles or strips, and the finished temporary file is read back into memory.
 * Colour pictures follow a formula of the pixel's position, which the expected pixel function
 * repeats, so a decoder's result can be checked without a stored picture. Tiles smaller than
 * libtiff agrees to write are made by writing a larger file and changing its directory afterwards.
 */
#include "tiff_pictures.h"

#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tiff_pictures {
namespace {

constexpr std::uint32_t kFirstUnknownTag = 40000;

// The product wraps at 256, so column 37 gives 259 - 256 = 3. As 7 is odd, values repeat only
// after 256 columns; the same holds for 5 and the rows.
std::uint8_t Red(std::uint32_t x) { return static_cast<std::uint8_t>(x * 7); }
std::uint8_t Green(std::uint32_t y) { return static_cast<std::uint8_t>(y * 5); }
constexpr std::uint8_t kBlue = 0x80;

// libtiff refuses to set a tag it has no description of, so the tags are registered before they
// are given a value. Each is a plain string, passed without a count.
void SetUnknownTags(TIFF* tiff, int count) {
  std::vector<std::string> names(count);
  std::vector<TIFFFieldInfo> fields(count);
  for (int i = 0; i < count; ++i) {
    names[i] = "Unknown" + std::to_string(i);
    fields[i] = {static_cast<ttag_t>(kFirstUnknownTag + i), -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, names[i].data()};
  }
  TIFFMergeFieldInfo(tiff, fields.data(), static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) TIFFSetField(tiff, kFirstUnknownTag + i, "x");
}

// The pixels of rows [y, y + rows) and columns [x, x + columns) of a piece
// of piece_width columns, zero past the picture.
std::vector<std::uint8_t> PieceBytes(const TiffRecipe& r, std::uint32_t x, std::uint32_t y, std::uint32_t piece_width,
                                     std::uint32_t rows, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  // Bilevel rows are packed eight pixels to a byte, so the three-byte indexing below would not fit
  // them. The position and piece size are not used in this case.
  if (r.bilevel) return bytes;  // min-is-white: zero bits are white
  for (std::uint32_t row = 0; row < rows && y + row < r.height; ++row)
    for (std::uint32_t column = 0; column < piece_width && x + column < r.width; ++column) {
      // The stride is the piece's width even where the picture ends earlier. In a tile 16 wide,
      // row 1 and column 2 start at byte (16 + 2) * 3 = 54.
      std::uint8_t* out = &bytes[(std::size_t{row} * piece_width + column) * 3];
      out[0] = Red(x + column), out[1] = Green(y + row), out[2] = kBlue;
    }
  return bytes;
}

// A TIFF written to a temporary file by write, then read back whole.
template <class Write>
std::vector<std::uint8_t> Written(Write write) {
  // The temporary file vanishes when it is closed, which the pointer does on each way out.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
  if (!file) return {};
  // libtiff closes the descriptor it is given: the file's own stays open.
  const int descriptor = dup(fileno(file.get()));
  TIFF* tiff = descriptor < 0 ? nullptr : TIFFFdOpen(descriptor, "recipe.tif", "w");
  if (!tiff) {
    // When opening fails, libtiff has not taken over the descriptor, so it is closed here.
    if (descriptor >= 0) close(descriptor);
    return {};
  }
  const bool written = write(tiff) && TIFFWriteDirectory(tiff);
  // Closing comes before both the result check and the reading: it frees the handle on failure
  // too, and flushes what libtiff still holds.
  TIFFClose(tiff);
  if (!written) return {};
  std::vector<std::uint8_t> bytes;
  // The duplicated descriptor shares its file position with this one, so reading would otherwise
  // begin wherever libtiff stopped.
  std::rewind(file.get());
  std::uint8_t buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  return bytes;
}

void SetFields(TIFF* tiff, const TiffRecipe& r) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, r.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, r.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, r.bilevel ? 1 : 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, r.bilevel ? 1 : 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, r.bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, r.compression);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, r.orientation);
  if (r.unknown_tags) SetUnknownTags(tiff, r.unknown_tags);
  // Setting the tile fields is what makes libtiff treat the file as tiled. When writing, it
  // accepts only multiples of 16.
  if (r.tile_width) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, r.tile_width);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, r.tile_height);
  }
}

// The value of the first directory's entry for tag (a SHORT or a LONG) in
// a little-endian classic TIFF, as libtiff writes on this machine.
void SetDirectoryValue(std::vector<std::uint8_t>& tiff, std::uint16_t tag, std::uint32_t value) {
  auto read = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | tiff[at + i];
    return v;
  };
  // The header holds the directory's offset at byte 4. The directory is a two-byte count followed
  // by 12-byte entries: tag, type, value count and, at byte 8, the value itself.
  const std::size_t directory = read(4, 4);
  for (std::uint32_t i = 0, count = read(directory, 2); i < count; ++i) {
    const std::size_t at = directory + 2 + i * 12;
    if (read(at, 2) != tag) continue;
    const int bytes = read(at + 2, 2) == TIFF_SHORT ? 2 : 4;
    // Only as many bytes as the type holds are replaced, lowest first: 300 in a SHORT becomes 2C
    // 01. If the tag is absent, the file stays unchanged.
    for (int b = 0; b < bytes; ++b) tiff[at + 8 + b] = static_cast<std::uint8_t>(value >> (8 * b));
  }
}

}  // namespace

// For colour pictures, in stored order and regardless of the recipe's orientation. Pixel (1, 2)
// has red 7 and green 10, giving 0xFF070A80.
std::uint32_t ExpectedPixel(std::uint32_t x, std::uint32_t y) {
  return 0xFF000000u | std::uint32_t{Red(x)} << 16 | std::uint32_t{Green(y)} << 8 | kBlue;
}

std::vector<std::uint8_t> Tiff(const TiffRecipe& r) {
  return Written([&](TIFF* tiff) {
    SetFields(tiff, r);
    if (r.tile_width) {
      const auto size = static_cast<std::size_t>(TIFFTileSize64(tiff));
      // Pieces of one colour (bilevel) are written from the same bytes.
      const std::vector<std::uint8_t> white = r.bilevel ? PieceBytes(r, 0, 0, 0, 0, size) : std::vector<std::uint8_t>{};
      // The last tiles may reach past the picture: a width of 20 with tiles of 16 takes two
      // columns of tiles, the second with 4 real columns and 12 of zeros.
      for (std::uint32_t y = 0; y < r.height; y += r.tile_height)
        for (std::uint32_t x = 0; x < r.width; x += r.tile_width) {
          std::vector<std::uint8_t> bytes = r.bilevel ? white : PieceBytes(r, x, y, r.tile_width, r.tile_height, size);
          if (TIFFWriteTile(tiff, bytes.data(), x, y, 0, 0) < 0) return false;
        }
      return true;
    }
    const std::uint32_t per_strip = r.rows_per_strip ? r.rows_per_strip : r.height;
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, per_strip);
    for (std::uint32_t y = 0, strip = 0; y < r.height; y += per_strip, ++strip) {
      // The last strip may be shorter: 100 rows in strips of 32 give 32, 32, 32 and 4. Its size
      // must match the rows that are left.
      const auto size = static_cast<std::size_t>(TIFFVStripSize64(tiff, std::min(per_strip, r.height - y)));
      std::vector<std::uint8_t> bytes = PieceBytes(r, 0, y, r.width, per_strip, size);
      if (TIFFWriteEncodedStrip(tiff, strip, bytes.data(), static_cast<tmsize_t>(size)) < 0) return false;
    }
    return true;
  });
}

std::vector<std::uint8_t> TinyTileTiff(std::uint32_t width, std::uint32_t height, std::uint32_t tile) {
  // The tile size has to divide 16. Enlarging the picture by the same factor keeps the tile count:
  // width 100 with tiles of 8 and width 200 with tiles of 16 both need 13 across.
  const std::uint32_t scale = 16 / tile;
  const TiffRecipe large{
      .width = width * scale, .height = height * scale, .tile_width = 16, .tile_height = 16, .bilevel = true};
  // The bytes of one tile at its final size, with rows padded to whole bytes: a tile of 4 takes 4
  // rows of 1 byte. They are written raw, so libtiff does not demand the size of a 16 x 16 tile.
  const std::vector<std::uint8_t> small(std::size_t{tile} * ((tile + 7) / 8), 0);
  std::vector<std::uint8_t> tiff = Written([&](TIFF* out) {
    SetFields(out, large);
    for (ttile_t i = 0, tiles = TIFFNumberOfTiles(out); i < tiles; ++i)
      if (TIFFWriteRawTile(out, i, const_cast<std::uint8_t*>(small.data()), static_cast<tmsize_t>(small.size())) < 0)
        return false;
    return true;
  });
  if (tiff.empty()) return tiff;
  // The new values are no larger than the written ones, so they fit the field types libtiff chose.
  SetDirectoryValue(tiff, TIFFTAG_IMAGEWIDTH, width);
  SetDirectoryValue(tiff, TIFFTAG_IMAGELENGTH, height);
  SetDirectoryValue(tiff, TIFFTAG_TILEWIDTH, tile);
  SetDirectoryValue(tiff, TIFFTAG_TILELENGTH, tile);
  return tiff;
}

}  // namespace tiff_pictures
