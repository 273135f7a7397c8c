// Images: decoded pictures (BMP, GIF, JPEG, PNG, TIFF, ICO, told from their
// first bytes by the one decoder, picture_decode.h) and blank bitmaps, held
// as premultiplied 32-bit ARGB. A picture that cannot be read gives an
// image whose status says why (FileNotFound, UnknownImageFormat: also no
// picture of those formats, OutOfMemory: also a picture too large to hold)
// and that draws nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/chunk_source.h"
#include "gdiplus/picture_decode.h"
#include "gdiplus/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

// The most pixels a decoded picture may hold (512 MB as ARGB): a camera's
// largest photos fit. A picture whose header claims more, or a side over
// 16384, is refused from the header, before any pixel is decoded.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 27;
inline constexpr std::int64_t kMaxImageSide = 16384;

// A size the decoders accept: positive, within both limits.
inline bool DecodableSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

class Image {
 public:
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  static std::unique_ptr<Image> FromFile(const WCHAR* path);
  static std::unique_ptr<Image> FromFile(std::string_view utf8_path);
  // The width and height a picture file's header gives, without decoding
  // its pixels; false for a file that is no picture of the six formats or
  // a size that could not be decoded (FromFile would refuse it).
  static bool ReadFileSize(std::string_view utf8_path, UINT* width, UINT* height);
  // Decodes a picture held in memory (the bytes are not kept). A picture
  // whose stream reports damage (a PNG chunk's CRC, corrupt JPEG data) or
  // that stops before its last row is refused (UnknownImageFormat) rather
  // than shown with noise or grey in it.
  static std::unique_ptr<Image> FromMemory(const void* bytes, std::size_t size);
  // Decodes the picture source hands out within limits; outcome, when
  // given, receives what the decoder found.
  static std::unique_ptr<Image> Decode(vs::ChunkSource& source, const PictureLimits& limits,
                                       PictureOutcome* outcome = nullptr);

  UINT GetWidth() const;
  UINT GetHeight() const;
  Status GetLastStatus() const { return status_; }
  // Premultiplied ARGB32 pixels; null when the image failed to load.
  cairo_surface_t* Surface() const { return surface_; }
  // Unique among all images the process ever made, unlike the address, which
  // a later image may reuse: what a copy made from this image is keyed by.
  std::uint64_t Identity() const { return identity_; }

 protected:
  Image();
  cairo_surface_t* surface_ = nullptr;
  Status status_ = GenericError;

 private:
  std::uint64_t identity_;
};

class Bitmap : public Image {
 public:
  // A transparent bitmap; InvalidParameter for sizes outside 1..16384.
  Bitmap(INT width, INT height);
  // A bitmap over caller-owned premultiplied ARGB32 rows (top-down, stride a
  // multiple of 4 of at least width * 4 bytes), drawn from without a copy;
  // the rows must outlive it. InvalidParameter for a bad size or stride.
  Bitmap(INT width, INT height, INT stride, BYTE* pixels);
  Status GetPixel(INT x, INT y, Color* color) const;  // colour not premultiplied
  Status SetPixel(INT x, INT y, const Color& color);

 private:
  // Takes a new surface, or the failure to make one.
  void Keep(cairo_surface_t* surface);
};

}  // namespace Gdiplus
