#include "gdiplus/image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf.h"
#include "gdiplus/picture_integrity.h"
#include "gdiplus/pixbuf_load.h"

namespace Gdiplus {
namespace {

// Premultiplied ARGB32 copy of a decoded picture.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (!DecodableSize(width, height) || channels < 3) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  unsigned char* target = cairo_image_surface_get_data(surface);
  const int target_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + static_cast<std::ptrdiff_t>(y) * stride;
    auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * target_stride);
    for (int x = 0; x < width; ++x, in += channels) {
      std::uint32_t a = alpha ? in[3] : 255;
      std::uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

class LoadedImage : public Image {
 public:
  LoadedImage(GdkPixbuf* pixbuf, Status failure) {
    if (!pixbuf) {
      status_ = failure;
      return;
    }
    surface_ = SurfaceFromPixbuf(pixbuf);
    status_ = surface_ ? Ok : OutOfMemory;
  }
};

}  // namespace

Image::Image() {
  static std::atomic<std::uint64_t> last{0};
  identity_ = ++last;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

std::unique_ptr<Image> Image::FromFile(const WCHAR* path) { return FromFile(std::string_view(vs::Utf16ToUtf8(path))); }

std::unique_ptr<Image> Image::FromFile(std::string_view utf8_path) {
  std::string path(utf8_path);
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::make_unique<LoadedImage>(nullptr, FileNotFound);
  gint width = 0, height = 0;
  if (gdk_pixbuf_get_file_info(path.c_str(), &width, &height) && width > 0 && height > 0 &&
      !DecodableSize(width, height))
    return std::make_unique<LoadedImage>(nullptr, OutOfMemory);
  GError* failure = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &failure);
  if (failure) g_error_free(failure);
  auto image = std::make_unique<LoadedImage>(pixbuf, UnknownImageFormat);
  if (pixbuf) g_object_unref(pixbuf);
  return image;
}

bool Image::ReadFileSize(std::string_view utf8_path, UINT* width, UINT* height) {
  const std::string path(utf8_path);
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  gint w = 0, h = 0;
  if (!gdk_pixbuf_get_file_info(path.c_str(), &w, &h) || !DecodableSize(w, h)) return false;
  *width = static_cast<UINT>(w);
  *height = static_cast<UINT>(h);
  return true;
}

std::unique_ptr<Image> Image::FromMemory(const void* bytes, std::size_t size) {
  GdkPixbuf* pixbuf = nullptr;
  Status failure = UnknownImageFormat;
  if (bytes && size > 0) {
    const std::span<const std::uint8_t> picture(static_cast<const std::uint8_t*>(bytes), size);
    PixbufLoad load(kMaxImagePixels);
    load.Write(picture);
    pixbuf = load.Finish();
    failure = load.Refused() ? OutOfMemory : UnknownImageFormat;
    if (pixbuf && !PictureStreamIntact(picture.data(), picture.size())) {
      g_object_unref(pixbuf);
      pixbuf = nullptr;
    }
  }
  auto image = std::make_unique<LoadedImage>(pixbuf, failure);
  if (pixbuf) g_object_unref(pixbuf);
  return image;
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
  if (ValidSize(width, height)) Keep(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Bitmap::Bitmap(INT width, INT height, INT stride, BYTE* pixels) {
  status_ = InvalidParameter;
  if (pixels && ValidSize(width, height) && stride >= width * 4 && stride % 4 == 0)
    Keep(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride));
}

void Bitmap::Keep(cairo_surface_t* surface) {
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
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_))[x];
  std::uint32_t a = p >> 24;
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
  auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_))[x] =
      (a << 24) | (premultiply(color.GetR()) << 16) | (premultiply(color.GetG()) << 8) | premultiply(color.GetB());
  cairo_surface_mark_dirty(surface_);
  return Ok;
}

}  // namespace Gdiplus
