#include "gdiplus/tiff_decode.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <vector>

#include "gdiplus/image.h"
#include "gdiplus/tiff_directory.h"

namespace Gdiplus {
namespace {

// The file libtiff reads: the bytes in memory, mapped (libtiff then reads
// strips in place) and, for what it reads otherwise, from a position.
struct TiffBytes {
  std::span<const std::uint8_t> bytes;
  toff_t at = 0;
  bool failed = false;
};

TiffBytes& Of(thandle_t handle) { return *static_cast<TiffBytes*>(handle); }

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t count) {
  TiffBytes& file = Of(handle);
  const toff_t size = file.bytes.size();
  const toff_t taken =
      std::min<toff_t>(static_cast<toff_t>(std::max<tmsize_t>(count, 0)), size - std::min(file.at, size));
  std::copy_n(file.bytes.data() + file.at, taken, static_cast<std::uint8_t*>(buffer));
  file.at += taken;
  return static_cast<tmsize_t>(taken);
}
tmsize_t Write(thandle_t, void*, tmsize_t) { return -1; }
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  TiffBytes& file = Of(handle);
  const toff_t from = whence == SEEK_CUR ? file.at : whence == SEEK_END ? file.bytes.size() : 0;
  file.at = from + offset;
  return file.at;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return Of(handle).bytes.size(); }
int Map(thandle_t handle, void** base, toff_t* size) {
  *base = const_cast<std::uint8_t*>(Of(handle).bytes.data());
  *size = Of(handle).bytes.size();
  return 1;
}
void Unmap(thandle_t, void*, toff_t) {}
// Nothing is printed; an error marks the file damaged.
int Error(TIFF*, void* file, const char*, const char*, va_list) {
  static_cast<TiffBytes*>(file)->failed = true;
  return 1;
}
int Warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A first directory of more entries is refused before libtiff reads it:
// writers put a few dozen tags there, and libtiff's cost for each unknown
// one grows with those before it (4,000 took a third of a second).
constexpr std::uint32_t kMaxDirectoryEntries = 512;
// What a tile may hold past the picture's own pixels, and libtiff allocate
// past the picture's rows: tiles are multiples of 16 on each side, and
// tiffcp writes 256 x 256 however small the picture, so a small picture
// with a tile that large is valid; a megabyte covers a directory's tags.
constexpr std::int64_t kTileMarginPixels = 256 * 256;
constexpr std::int64_t kAllocationMarginBytes = std::int64_t{1} << 20;
// The most bytes a pixel takes in libtiff's buffers: 16 bits a sample with
// alpha.
constexpr std::int64_t kMaxPixelBytes = 8;

// How many pieces of a side of piece pixels cover length.
std::int64_t PiecesOver(std::int64_t length, std::int64_t piece) { return (length + piece - 1) / piece; }

bool GdiplusCompression(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS: return true;
    default: return false;
  }
}

// libtiff's pixel (R in its low byte, alpha premultiplied) as cairo's.
std::uint32_t Argb(std::uint32_t abgr) { return (abgr & 0xFF00FF00u) | (abgr & 0xFFu) << 16 | (abgr >> 16 & 0xFFu); }

class TiffDecode {
 public:
  TiffDecode(std::span<const std::uint8_t> bytes, const PictureLimits& limits, PictureUse use, PictureRows& rows,
             PictureOutcome& outcome)
      : limits_(limits), use_(use), rows_(rows), outcome_(outcome) {
    file_.bytes = bytes;
  }
  ~TiffDecode() {
    if (image_begun_) TIFFRGBAImageEnd(&image_);
    if (tiff_) TIFFClose(tiff_);
  }
  void Run();

 private:
  // The directory's entries held to their bound and libtiff's allocations
  // to the picture's rows its directory gives; false ends the decode with
  // the outcome's fault.
  bool Open();
  // Header and compression held to the limits; false ends the decode with
  // the outcome's fault.
  bool Header();
  PictureFault Strips();
  PictureFault Tiles();
  // The picture's columns x rows at (x, y) into the raster, and placed.
  PictureFault Piece(std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows);
  // Rows that libtiff gives bottom up, left at x.
  void Place(std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows);

  TiffBytes file_;
  const PictureLimits& limits_;
  PictureUse use_;
  PictureRows& rows_;
  PictureOutcome& outcome_;
  TIFF* tiff_ = nullptr;
  std::uint32_t width_ = 0, height_ = 0;
  std::vector<std::uint32_t> raster_;
  // One for the whole decode: each begin and end costs as much as a small
  // piece's decode.
  TIFFRGBAImage image_{};
  bool image_begun_ = false;
};

bool TiffDecode::Open() {
  outcome_.fault = PictureFault::kDamaged;
  const std::optional<TiffDirectoryHead> head = FirstTiffDirectoryHead(file_.bytes);
  if (head && head->entries > kMaxDirectoryEntries) {
    outcome_.fault = PictureFault::kOverLimits;
    return false;
  }
  // Nothing libtiff allocates for a picture is larger than its rows at 16
  // bits a sample with alpha, and its directory's tags.
  std::int64_t pixels = limits_.max_pixels;
  if (head && head->width && head->height) pixels = std::min(pixels, std::int64_t{head->width} * head->height);
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(options, &Error, &file_);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &Warning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(pixels * kMaxPixelBytes + kAllocationMarginBytes));
  // "O": the strips' and tiles' offsets are read as each is decoded, not
  // as arrays of all of them, which a directory of millions of tiles would
  // have allocated before their count is looked at.
  tiff_ = TIFFClientOpenExt("picture", "rO", &file_, &Read, &Write, &Seek, &Close, &Size, &Map, &Unmap, options);
  TIFFOpenOptionsFree(options);
  return tiff_ != nullptr;
}

bool TiffDecode::Header() {
  outcome_.fault = PictureFault::kDamaged;
  if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width_) || !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height_))
    return false;
  outcome_.width = width_;
  outcome_.height = height_;
  if (!DecodableSize(width_, height_) || std::int64_t{width_} * height_ > limits_.max_pixels) {
    outcome_.fault = PictureFault::kOverLimits;
    return false;
  }
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
  char message[1024];
  if (!GdiplusCompression(compression) || !TIFFRGBAImageOK(tiff_, message)) {
    outcome_.fault = PictureFault::kUnsupported;
    return false;
  }
  outcome_.fault = PictureFault::kNone;
  return true;
}

void TiffDecode::Run() {
  if (!Open() || !Header() || use_ == PictureUse::kSize) return;
  char message[1024];
  if (!TIFFRGBAImageBegin(&image_, tiff_, 1, message)) {
    outcome_.fault = PictureFault::kDamaged;
    return;
  }
  image_begun_ = true;
  outcome_.fault = TIFFIsTiled(tiff_) ? Tiles() : Strips();
}

PictureFault TiffDecode::Strips() {
  std::uint32_t per_strip = height_;
  TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &per_strip);
  per_strip = std::clamp<std::uint32_t>(per_strip, 1, height_);
  if (!rows_.Begin(static_cast<int>(width_), static_cast<int>(height_))) return PictureFault::kNoMemory;
  raster_.assign(std::size_t{width_} * per_strip, 0);
  for (std::uint32_t y = 0; y < height_; y += per_strip)
    if (const PictureFault fault = Piece(0, y, width_, std::min(per_strip, height_ - y)); fault != PictureFault::kNone)
      return fault;
  return PictureFault::kNone;
}

// A tile is decoded whole, so one larger than the picture by more than the
// margin is refused before it is read, as is a picture of more tiles than
// tiles of the smallest valid size (16 x 16) would make it: each costs a
// read however small.
PictureFault TiffDecode::Tiles() {
  std::uint32_t tile_width = 0, tile_height = 0;
  if (!TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tile_width) || !TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tile_height) ||
      !tile_width || !tile_height)
    return PictureFault::kDamaged;
  const std::int64_t picture = std::int64_t{width_} * height_;
  if (std::int64_t{tile_width} * tile_height > picture + kTileMarginPixels ||
      PiecesOver(width_, tile_width) * PiecesOver(height_, tile_height) > PiecesOver(width_, 16) * PiecesOver(height_, 16))
    return PictureFault::kOverLimits;
  if (!rows_.Begin(static_cast<int>(width_), static_cast<int>(height_))) return PictureFault::kNoMemory;
  raster_.assign(std::size_t{std::min(tile_width, width_)} * std::min(tile_height, height_), 0);
  for (std::uint32_t y = 0; y < height_; y += tile_height)
    for (std::uint32_t x = 0; x < width_; x += tile_width)
      if (const PictureFault fault = Piece(x, y, std::min(tile_width, width_ - x), std::min(tile_height, height_ - y));
          fault != PictureFault::kNone)
        return fault;
  return PictureFault::kNone;
}

PictureFault TiffDecode::Piece(std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows) {
  if (limits_.Stopped()) return PictureFault::kStopped;
  image_.col_offset = static_cast<int>(x);
  image_.row_offset = static_cast<int>(y);
  if (!TIFFRGBAImageGet(&image_, raster_.data(), columns, rows) || file_.failed) return PictureFault::kDamaged;
  Place(x, y, columns, rows);
  return PictureFault::kNone;
}

void TiffDecode::Place(std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows) {
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint32_t* in = raster_.data() + std::size_t{rows - 1 - row} * columns;
    std::uint32_t* out = rows_.Row(static_cast<int>(y + row)) + x;
    for (std::uint32_t column = 0; column < columns; ++column) out[column] = Argb(in[column]);
  }
}

}  // namespace

void DecodeTiff(std::span<const std::uint8_t> file, const PictureLimits& limits, PictureUse use, PictureRows& rows,
                PictureOutcome& outcome) {
  TiffDecode(file, limits, use, rows, outcome).Run();
}

}  // namespace Gdiplus
