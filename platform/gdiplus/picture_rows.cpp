/*
 * Gives decoders room for their rows, in a cairo surface or in one scratch row, as keep_ decides.
 * Begin must succeed before Row is called, and Release passes the surface on, leaving the
 * destructor nothing to free. TakePixbuf goes through Begin and Row itself.
 */
#include "gdiplus/picture_rows.h"

#include <cairo.h>

#include <utility>

namespace Gdiplus {

PictureRows::~PictureRows() {
  if (surface_) cairo_surface_destroy(surface_);
}

bool PictureRows::Begin(int width, int height) {
  if (!keep_) {
    scratch_.assign(static_cast<std::size_t>(width), 0);
    return true;
  }
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface, not null; clearing the pointer keeps Release
    // from handing it out.
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return false;
  }
  cairo_surface_flush(surface_);
  data_ = cairo_image_surface_get_data(surface_);
  stride_ = cairo_image_surface_get_stride(surface_);
  return true;
}

std::uint32_t* PictureRows::Row(int y) {
  if (!keep_) return scratch_.data();
  // Widened before the multiply, so the offset cannot overflow an int; y itself is not checked.
  return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
}

bool PictureRows::TakePixbuf(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (channels < 3 || (alpha && channels < 4)) return false;
  if (!keep_) return true;
  if (!Begin(width, height)) return false;
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint32_t* out = Row(y);
    for (int x = 0; x < width; ++x, in += channels) {
      const std::uint32_t a = alpha ? in[3] : 255;
      // Rounds to the nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. No colour can
      // exceed its alpha, as premultiplied pixels require.
      const std::uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

cairo_surface_t* PictureRows::Release() {
  // The rows were written behind cairo's back, so it must be told before it draws from them.
  if (surface_) cairo_surface_mark_dirty(surface_);
  return std::exchange(surface_, nullptr);
}

}  // namespace Gdiplus
