// A picture handed to the image loader as its bytes arrive. The size its
// header claims is checked before a single pixel is decoded: a tiny file
// can claim a picture that takes gigabytes and many seconds to decode.
// Some decoders accept data that stops early without complaint and leave
// the missing rows unwritten; such a picture counts as not decoded.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>
#include <vector>

namespace Gdiplus {

class PixbufLoad {
 public:
  // A header claiming more than max_pixels, or a size the decoders refuse,
  // ends the load there.
  explicit PixbufLoad(std::int64_t max_pixels);
  ~PixbufLoad();
  PixbufLoad(const PixbufLoad&) = delete;
  PixbufLoad& operator=(const PixbufLoad&) = delete;

  // False once the loader refused the bytes so far.
  bool Write(std::span<const std::uint8_t> bytes);
  // Ends the load: the picture when every byte was taken and every row
  // decoded (a reference the caller owns), else null.
  GdkPixbuf* Finish();
  // The header claimed a size over the limit.
  bool Refused() const { return refused_; }

 private:
  static void Prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer self);
  static void Updated(GdkPixbufLoader* loader, gint x, gint y, gint width, gint height, gpointer self);

  GdkPixbufLoader* loader_;
  std::int64_t max_pixels_;
  bool refused_ = false, failed_ = false, closed_ = false;
  // Rows of the picture the loader has delivered.
  std::vector<bool> rows_;
};

}  // namespace Gdiplus
