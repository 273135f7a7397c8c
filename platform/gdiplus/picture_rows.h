// Where a decoder writes a picture's rows as premultiplied ARGB32: a cairo
// surface when the pixels are kept, one scratch row reused for every row
// when the decode only checks the picture.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <vector>

#include "gdiplus/picture_decode.h"

namespace Gdiplus {

class PictureRows {
 public:
  explicit PictureRows(PictureUse use) : keep_(use == PictureUse::kPixels) {}
  ~PictureRows();
  PictureRows(const PictureRows&) = delete;
  PictureRows& operator=(const PictureRows&) = delete;

  // Room for width x height pixels (a size the caller has held to its
  // limits); false when there is none.
  bool Begin(int width, int height);
  // Row y's width pixels, to be written.
  std::uint32_t* Row(int y);
  // A decoded pixbuf's pixels taken whole; false when there is no room.
  bool TakePixbuf(GdkPixbuf* pixbuf);
  // The surface written, now the caller's (null when pixels are not kept).
  cairo_surface_t* Release();

 private:
  bool keep_;
  cairo_surface_t* surface_ = nullptr;
  unsigned char* data_ = nullptr;
  int stride_ = 0;
  std::vector<std::uint32_t> scratch_;
};

}  // namespace Gdiplus
