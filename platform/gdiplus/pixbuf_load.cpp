#include "gdiplus/pixbuf_load.h"

#include <algorithm>

#include "gdiplus/image.h"

namespace Gdiplus {

PixbufLoad::PixbufLoad(std::int64_t max_pixels) : loader_(gdk_pixbuf_loader_new()), max_pixels_(max_pixels) {
  g_signal_connect(loader_, "size-prepared", G_CALLBACK(&PixbufLoad::Prepared), this);
  g_signal_connect(loader_, "area-updated", G_CALLBACK(&PixbufLoad::Updated), this);
}

PixbufLoad::~PixbufLoad() {
  // A loader let go unclosed complains.
  if (!closed_) gdk_pixbuf_loader_close(loader_, nullptr);
  g_object_unref(loader_);
}

void PixbufLoad::Prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer self) {
  auto& load = *static_cast<PixbufLoad*>(self);
  if (DecodableSize(width, height) && std::int64_t{width} * height <= load.max_pixels_) return;
  load.refused_ = true;
  // Asked for size 0, the loader stops there.
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

void PixbufLoad::Updated(GdkPixbufLoader* loader, gint, gint y, gint, gint height, gpointer self) {
  std::vector<bool>& rows = static_cast<PixbufLoad*>(self)->rows_;
  if (rows.empty()) {
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) rows.assign(static_cast<std::size_t>(std::max(0, gdk_pixbuf_get_height(pixbuf))), false);
  }
  for (gint row = std::max(0, y); row < y + height && row < static_cast<gint>(rows.size()); ++row)
    rows[static_cast<std::size_t>(row)] = true;
}

bool PixbufLoad::Write(std::span<const std::uint8_t> bytes) {
  if (failed_ || refused_ || closed_) return false;
  if (!bytes.empty() && !gdk_pixbuf_loader_write(loader_, bytes.data(), bytes.size(), nullptr)) failed_ = true;
  return !failed_ && !refused_;
}

GdkPixbuf* PixbufLoad::Finish() {
  if (closed_) return nullptr;
  closed_ = true;
  const bool closed = gdk_pixbuf_loader_close(loader_, nullptr);
  const bool whole = !rows_.empty() && std::find(rows_.begin(), rows_.end(), false) == rows_.end();
  if (failed_ || refused_ || !closed || !whole) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader_);
  if (pixbuf) g_object_ref(pixbuf);
  return pixbuf;
}

}  // namespace Gdiplus
