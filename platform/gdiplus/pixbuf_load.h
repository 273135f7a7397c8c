// A picture handed to the image loader of its one format (never the one
// that guesses the format) as its bytes arrive, in small pieces with the
// limits' stop looked at before each, so that a stop ends even a picture
// that arrived in one piece within a few milliseconds. The size its header
// claims is checked before a single pixel is decoded: a tiny file can claim
// a picture that takes gigabytes and many seconds to decode. Some decoders
// accept data that stops early without complaint and leave the missing rows
// unwritten; such a picture counts as damaged.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>
#include <vector>

#include "gdiplus/picture_decode.h"
#include "gdiplus/picture_rows.h"

namespace Gdiplus {

class PixbufLoad {
 public:
  // format: the loader's name ("png", "gif", "bmp", "ico"). A header over
  // the limits ends the load there; for kSize, any header does once its
  // size is known.
  PixbufLoad(const char* format, const PictureLimits& limits, PictureUse use);
  ~PixbufLoad();
  PixbufLoad(const PixbufLoad&) = delete;
  PixbufLoad& operator=(const PixbufLoad&) = delete;

  // False once the load has ended: refused, failed, stopped, or its size
  // known for kSize.
  bool Write(std::span<const std::uint8_t> bytes);
  // Ends the load: its fault and size into outcome, the pixels decoded
  // into rows.
  void Finish(PictureRows& rows, PictureOutcome& outcome);

 private:
  static void Prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer self);
  static void Updated(GdkPixbufLoader* loader, gint x, gint y, gint width, gint height, gpointer self);
  bool Ended() const { return failed_ || refused_ || stopped_ || (use_ == PictureUse::kSize && width_ > 0); }

  GdkPixbufLoader* loader_;
  const PictureLimits& limits_;
  PictureUse use_;
  std::int64_t width_ = 0, height_ = 0;
  bool refused_ = false, failed_ = false, stopped_ = false, closed_ = false;
  // Rows of the picture the loader has delivered.
  std::vector<bool> rows_;
};

}  // namespace Gdiplus
