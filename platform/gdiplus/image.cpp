/*
 * Holds pictures as cairo image surfaces, either decoded from a file, memory or chunk source, or
 * made as bitmaps whose pixels can be read and set. FromFile and FromMemory both end in Decode,
 * which turns the decoder's fault into a Status, so a failed load still returns an object and
 * callers must look at its status. An image owns its surface_ and releases it on destruction.
 */
#include "gdiplus/image.h"

#include <cairo.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/utf.h"

namespace Gdiplus {
namespace {

constexpr PictureLimits kImageLimits{kMaxImagePixels, 0};

// Faults without a case of their own, such as damaged data, all become UnknownImageFormat.
Status StatusOf(PictureFault fault) {
  switch (fault) {
    case PictureFault::kNone: return Ok;
    case PictureFault::kOverLimits:
    case PictureFault::kNoMemory: return OutOfMemory;
    default: return UnknownImageFormat;
  }
}

// Image's constructor is protected, so this subclass is what lets make_unique build one; it takes
// over the surface.
class LoadedImage : public Image {
 public:
  LoadedImage(cairo_surface_t* surface, Status status) {
    surface_ = surface;
    status_ = status;
  }
};

bool RegularFile(const std::string& path) {
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing. Directories are
  // refused as well.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

Image::Image() {
  static std::atomic<std::uint64_t> last{0};
  // The atomic increment gives images made on different threads different numbers, starting at 1.
  identity_ = ++last;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

std::unique_ptr<Image> Image::FromFile(const WCHAR* path) { return FromFile(std::string_view(vs::Utf16ToUtf8(path))); }

std::unique_ptr<Image> Image::FromFile(std::string_view utf8_path) {
  const std::string path(utf8_path);
  if (!RegularFile(path)) return std::make_unique<LoadedImage>(nullptr, FileNotFound);
  vs::FileChunks file(path.c_str());
  return Decode(file, kImageLimits);
}

bool Image::ReadFileSize(std::string_view utf8_path, UINT* width, UINT* height) {
  const std::string path(utf8_path);
  if (!RegularFile(path)) return false;
  vs::FileChunks file(path.c_str());
  const PictureOutcome outcome = DecodePicture(file, kImageLimits, PictureUse::kSize);
  if (!outcome.Decoded()) return false;
  *width = static_cast<UINT>(outcome.width);
  *height = static_cast<UINT>(outcome.height);
  return true;
}

std::unique_ptr<Image> Image::FromMemory(const void* bytes, std::size_t size) {
  // A null pointer becomes an empty span whatever size says.
  vs::MemoryChunks picture({static_cast<const std::uint8_t*>(bytes), bytes ? size : 0});
  return Decode(picture, kImageLimits);
}

std::unique_ptr<Image> Image::Decode(vs::ChunkSource& source, const PictureLimits& limits, PictureOutcome* outcome) {
  cairo_surface_t* surface = nullptr;
  const PictureOutcome decoded = DecodePicture(source, limits, PictureUse::kPixels, &surface);
  if (outcome) *outcome = decoded;
  return std::make_unique<LoadedImage>(surface, StatusOf(decoded.fault));
}

UINT Image::GetWidth() const { return surface_ ? static_cast<UINT>(cairo_image_surface_get_width(surface_)) : 0; }
UINT Image::GetHeight() const { return surface_ ? static_cast<UINT>(cairo_image_surface_get_height(surface_)) : 0; }

namespace {

bool ValidSize(INT width, INT height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace

Bitmap::Bitmap(INT width, INT height) {
  status_ = InvalidParameter;
  // When the size is refused, InvalidParameter stays and surface_ remains null; otherwise Keep
  // replaces the status.
  if (ValidSize(width, height)) Keep(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Bitmap::Bitmap(INT width, INT height, INT stride, BYTE* pixels) {
  status_ = InvalidParameter;
  // ValidSize comes before the product, so width * 4 is at most 65536 and cannot overflow. A width
  // of 3 needs a stride of at least 12.
  if (pixels && ValidSize(width, height) && stride >= width * 4 && stride % 4 == 0)
    Keep(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride));
}

void Bitmap::Keep(cairo_surface_t* surface) {
  // Cairo reports failure through an error surface rather than null, so the status must be asked.
  // The error surface is destroyed and surface_ left null, which makes GetWidth and GetHeight
  // return 0.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    status_ = OutOfMemory;
    return;
  }
  surface_ = surface;
  status_ = Ok;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!surface_ || !color || x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) || y >= static_cast<INT>(GetHeight()))
    return InvalidParameter;
  // Finishes any drawing cairo still has pending, so that the memory read below is current.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  // The stride counts bytes, so the row is found on the byte pointer before the cast; x then
  // counts whole pixels.
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_))[x];
  std::uint32_t a = p >> 24;
  // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 = 128. Zero alpha gives
  // 0 and avoids the division. The result fits a byte only while c <= a, as premultiplied pixels
  // have it.
  auto unpremultiply = [a](std::uint32_t c) { return static_cast<BYTE>(a ? (c * 255 + a / 2) / a : 0); };
  *color = Color(static_cast<BYTE>(a), unpremultiply((p >> 16) & 0xFF), unpremultiply((p >> 8) & 0xFF), unpremultiply(p & 0xFF));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (!surface_ || x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) || y >= static_cast<INT>(GetHeight()))
    return InvalidParameter;
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  std::uint32_t a = color.GetA();
  // Rounds to nearest and never exceeds a: c = 200 with a = 128 gives 25727 / 255 = 100.
  auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_))[x] =
      (a << 24) | (premultiply(color.GetR()) << 16) | (premultiply(color.GetG()) << 8) | premultiply(color.GetB());
  // Cairo must be told that the pixels changed behind its back, or it may go on using what it
  // cached.
  cairo_surface_mark_dirty(surface_);
  return Ok;
}

}  // namespace Gdiplus
