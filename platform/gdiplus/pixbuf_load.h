// A picture handed to the image loader of its one format (never the one
// that guesses the format) as its bytes arrive, in small pieces with the
// limits' stop looked at before each, so that a stop ends even a picture
// that arrived in one piece within a few milliseconds (a caller whose
// loader reads every piece from the start again hands it larger ones). The size its header
// claims is checked before a single pixel is decoded: a tiny file can claim
// a picture that takes gigabytes and many seconds to decode. Some decoders
// accept data that stops early without complaint and leave the missing rows
// unwritten; such a picture counts as damaged.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gdiplus/picture_decode.h"
#include "gdiplus/picture_rows.h"

namespace Gdiplus {

class PixbufLoad {
 public:
  // Handed to the loader at once: a PNG's few kilobytes may inflate to
  // some megabytes of rows, a few milliseconds of work.
  static constexpr std::size_t kFeedBytes = 4096;

  // format: the loader's name ("png", "gif", "bmp", "ico"). A header over
  // the limits ends the load there; for kSize, any header does once its
  // size is known. feed_bytes: the most handed to the loader at once.
  PixbufLoad(const char* format, const PictureLimits& limits, PictureUse use, std::size_t feed_bytes = kFeedBytes);
  ~PixbufLoad();
  PixbufLoad(const PixbufLoad&) = delete;
  PixbufLoad& operator=(const PixbufLoad&) = delete;

  // False once the load has ended: refused, failed, stopped, or its size
  // known for kSize.
  bool Write(std::span<const std::uint8_t> bytes);
  // The loader tells of the rows it decoded in those of a frame of this
  // many rows, counted from the frame's top, rather than in the picture's
  // (a GIF's first frame, which may cover only part of its screen).
  void CountFrameRows(int rows) { frame_rows_ = rows; }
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
  std::size_t feed_bytes_;
  int frame_rows_ = 0;
  std::int64_t width_ = 0, height_ = 0;
  bool refused_ = false, failed_ = false, stopped_ = false, closed_ = false;
  // Rows of the picture (or of the frame) the loader has delivered.
  std::vector<bool> rows_;
};

}  // namespace Gdiplus
