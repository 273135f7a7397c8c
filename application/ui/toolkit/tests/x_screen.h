// The whole X screen as a bitmap, for the programs that check windows on a
// real display (under Xvfb).
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "gfx/bitmap.h"

inline vs::Bitmap GrabScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  Window root = DefaultRootWindow(display);
  XWindowAttributes attrs;
  XGetWindowAttributes(display, root, &attrs);
  XImage* image = XGetImage(display, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  vs::Bitmap shot;
  if (image) {
    shot = vs::Bitmap::Create(attrs.width, attrs.height);
    cairo_surface_t* surface = shot.Surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Red, green and blue sit in the low 24 bits of each pixel (a 24-bit
    // screen). Rows of a 32-bit image in the host's byte order are read as
    // they are, much faster than a call a pixel.
    const bool asIs = image->bits_per_pixel == 32 &&
                      image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = 0; y < attrs.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      const auto* from = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
      for (int x = 0; x < attrs.width; ++x)
        row[x] = 0xFF000000u | ((asIs ? from[x] : XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return shot;
}
