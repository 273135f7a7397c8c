#include "gdiplus/tiff_decode.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "gdiplus/image.h"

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
    if (tiff_) TIFFClose(tiff_);
  }
  void Run();

 private:
  bool Open();
  // Header and compression held to the limits; false ends the decode with
  // the outcome's fault.
  bool Header();
  PictureFault Strips();
  PictureFault Tiles();
  // Rows of a strip or tile that libtiff gives bottom up, left at x.
  void Place(const std::uint32_t* raster, std::uint32_t raster_width, std::uint32_t raster_rows, std::uint32_t x,
             std::uint32_t y, std::uint32_t columns, std::uint32_t rows);

  TiffBytes file_;
  const PictureLimits& limits_;
  PictureUse use_;
  PictureRows& rows_;
  PictureOutcome& outcome_;
  TIFF* tiff_ = nullptr;
  std::uint32_t width_ = 0, height_ = 0;
  std::vector<std::uint32_t> raster_;
};

bool TiffDecode::Open() {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(options, &Error, &file_);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &Warning, nullptr);
  // Nothing libtiff allocates for a picture within the limits is larger
  // than its rows at 16 bits a sample with alpha.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(limits_.max_pixels * 8 + (1 << 20)));
  tiff_ = TIFFClientOpenExt("picture", "r", &file_, &Read, &Write, &Seek, &Close, &Size, &Map, &Unmap, options);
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
  if (!Open()) {
    outcome_.fault = PictureFault::kDamaged;
    return;
  }
  if (!Header() || use_ == PictureUse::kSize) return;
  if (!rows_.Begin(static_cast<int>(width_), static_cast<int>(height_))) {
    outcome_.fault = PictureFault::kNoMemory;
    return;
  }
  outcome_.fault = TIFFIsTiled(tiff_) ? Tiles() : Strips();
}

PictureFault TiffDecode::Strips() {
  std::uint32_t per_strip = height_;
  TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &per_strip);
  per_strip = std::clamp<std::uint32_t>(per_strip, 1, height_);
  raster_.assign(std::size_t{width_} * per_strip, 0);
  for (std::uint32_t y = 0; y < height_; y += per_strip) {
    if (limits_.Stopped()) return PictureFault::kStopped;
    if (!TIFFReadRGBAStripExt(tiff_, y, raster_.data(), 1) || file_.failed) return PictureFault::kDamaged;
    const std::uint32_t rows = std::min(per_strip, height_ - y);
    Place(raster_.data(), width_, rows, 0, y, width_, rows);
  }
  return PictureFault::kNone;
}

PictureFault TiffDecode::Tiles() {
  std::uint32_t tile_width = 0, tile_height = 0;
  if (!TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tile_width) || !TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tile_height) ||
      !DecodableSize(tile_width, tile_height))
    return PictureFault::kDamaged;
  raster_.assign(std::size_t{tile_width} * tile_height, 0);
  for (std::uint32_t y = 0; y < height_; y += tile_height)
    for (std::uint32_t x = 0; x < width_; x += tile_width) {
      if (limits_.Stopped()) return PictureFault::kStopped;
      if (!TIFFReadRGBATileExt(tiff_, x, y, raster_.data(), 1) || file_.failed) return PictureFault::kDamaged;
      Place(raster_.data(), tile_width, tile_height, x, y, std::min(tile_width, width_ - x),
            std::min(tile_height, height_ - y));
    }
  return PictureFault::kNone;
}

void TiffDecode::Place(const std::uint32_t* raster, std::uint32_t raster_width, std::uint32_t raster_rows,
                       std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows) {
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint32_t* in = raster + std::size_t{raster_rows - 1 - row} * raster_width;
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
