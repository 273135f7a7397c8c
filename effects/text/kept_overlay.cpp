/*
 * Holds one drawing as tightly packed rows, so frames of differing row strides can be copied in
 * and out. The key doubles as the sign that something is kept.
 */
#include "text/kept_overlay.h"

#include <cstring>

namespace mmfx {

bool KeptOverlay::CopyTo(const StillCaptionKey& key, const DXFrame& part, LONG left, LONG top) const {
  if (!key_ || left != left_ || top != top_ || part.width != width_ || part.height != height_ || !(*key_ == key))
    return false;
  // Four bytes a pixel; at width 320, row 2 starts at pixel 640 of the store.
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * 4;
  for (LONG y = 0; y < height_; ++y)
    std::memcpy(part.Row(y), pixels_.data() + static_cast<std::size_t>(y) * width_, row_bytes);
  return true;
}

void KeptOverlay::Keep(StillCaptionKey key, const DXFrame& part, LONG left, LONG top) {
  key_.reset();  // nothing is kept should the copy fail
  pixels_.resize(static_cast<std::size_t>(part.width) * part.height);
  const std::size_t row_bytes = static_cast<std::size_t>(part.width) * 4;
  for (LONG y = 0; y < part.height; ++y)
    std::memcpy(pixels_.data() + static_cast<std::size_t>(y) * part.width, part.Row(y), row_bytes);
  // Set only after the copy, so that CopyTo refuses half-written pixels.
  key_ = std::move(key);
  left_ = left, top_ = top, width_ = part.width, height_ = part.height;
}

}  // namespace mmfx
