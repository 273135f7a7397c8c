/*
 * Feeds bytes to a gdk-pixbuf loader and learns from its signals whether the picture came whole.
 * The signals fire inside the write and close calls: Prepared records the size and may end the
 * load, Updated marks the rows delivered. Write stops as soon as a flag ends the load, and Finish
 * turns the flags into one fault.
 */
#include "gdiplus/pixbuf_load.h"

#include <algorithm>

#include "gdiplus/image.h"

namespace Gdiplus {

PixbufLoad::PixbufLoad(const char* format, const PictureLimits& limits, PictureUse use, std::size_t feed_bytes)
    : loader_(gdk_pixbuf_loader_new_with_type(format, nullptr)), limits_(limits), use_(use), feed_bytes_(feed_bytes) {
  if (!loader_) {
    // Counts as ended from the start, so Write never touches the null loader.
    failed_ = true;
    return;
  }
  // The loader keeps this raw pointer, so the object must stay where it is while the loader can
  // still signal.
  g_signal_connect(loader_, "size-prepared", G_CALLBACK(&PixbufLoad::Prepared), this);
  g_signal_connect(loader_, "area-updated", G_CALLBACK(&PixbufLoad::Updated), this);
}

PixbufLoad::~PixbufLoad() {
  if (!loader_) return;
  // A loader let go unclosed complains.
  if (!closed_) gdk_pixbuf_loader_close(loader_, nullptr);
  g_object_unref(loader_);
}

void PixbufLoad::Prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer self) {
  auto& load = *static_cast<PixbufLoad*>(self);
  load.width_ = width;
  load.height_ = height;
  const bool within = DecodableSize(width, height) && std::int64_t{width} * height <= load.limits_.max_pixels;
  if (within && load.use_ != PictureUse::kSize) return;
  load.refused_ = !within;
  // Asked for size 0, the loader stops there.
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

void PixbufLoad::Updated(GdkPixbufLoader* loader, gint, gint y, gint, gint height, gpointer self) {
  auto& load = *static_cast<PixbufLoad*>(self);
  std::vector<bool>& rows = load.rows_;
  // Sized at the first update, so CountFrameRows has an effect only before that.
  if (rows.empty()) {
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    const int count = load.frame_rows_ > 0 ? load.frame_rows_ : pixbuf ? gdk_pixbuf_get_height(pixbuf) : 0;
    rows.assign(static_cast<std::size_t>(std::max(0, count)), false);
  }
  // Clamped to the rows expected: with 10 rows, an update at y 8 of height 4 marks 8 and 9 only.
  for (gint row = std::max(0, y); row < y + height && row < static_cast<gint>(rows.size()); ++row)
    rows[static_cast<std::size_t>(row)] = true;
}

bool PixbufLoad::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty() && !Ended()) {
    if (limits_.Stopped()) {
      stopped_ = true;
      break;
    }
    // With the default of 4096, 10,000 bytes go in as 4096, 4096 and 1808, with a look at the stop
    // before each.
    const std::size_t count = std::min(bytes.size(), feed_bytes_);
    if (!gdk_pixbuf_loader_write(loader_, bytes.data(), count, nullptr)) failed_ = true;
    bytes = bytes.subspan(count);
  }
  return !Ended();
}

void PixbufLoad::Finish(PictureRows& rows, PictureOutcome& outcome) {
  if (!loader_) {
    outcome.fault = PictureFault::kUnsupported;
    return;
  }
  bool whole = false;
  GdkPixbuf* pixbuf = nullptr;
  if (!Ended()) {
    closed_ = true;
    // Closing can still decode buffered data and report rows, so the rows and the pixbuf are
    // looked at only afterwards. The pixbuf stays the loader's.
    if (!gdk_pixbuf_loader_close(loader_, nullptr)) failed_ = true;
    whole = !rows_.empty() && std::find(rows_.begin(), rows_.end(), false) == rows_.end();
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader_);
  }
  outcome.width = width_;
  outcome.height = height_;
  // Tested before failed_, so a load ended on purpose by its size or a stop is not reported as
  // damaged.
  if (stopped_ || refused_ || width_ == 0 || use_ == PictureUse::kSize)
    outcome.fault = stopped_     ? PictureFault::kStopped
                    : refused_   ? PictureFault::kOverLimits
                    : width_ > 0 ? PictureFault::kNone
                                 : PictureFault::kDamaged;
  else if (failed_ || !whole || !pixbuf)
    outcome.fault = PictureFault::kDamaged;
  else
    outcome.fault = rows.TakePixbuf(pixbuf) ? PictureFault::kNone : PictureFault::kNoMemory;
}

}  // namespace Gdiplus
