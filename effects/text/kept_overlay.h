// The last overlay a still caption drew, with the key it was drawn from and
// the part of the frame it stands for: drawing text again costs more than
// copying its pixels, and a still caption draws the same on every frame.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "dxt/transform.h"
#include "text/still_caption_key.h"

namespace mmfx {

class KeptOverlay {
 public:
  // Copies the kept drawing into `part` when it was drawn from `key` for
  // the same part of the frame (left, top and size); false otherwise, with
  // the part untouched.
  bool CopyTo(const StillCaptionKey& key, const DXFrame& part, LONG left, LONG top) const;
  // Keeps a copy of the drawing in `part`, in place of the one kept before.
  void Keep(StillCaptionKey key, const DXFrame& part, LONG left, LONG top);

 private:
  std::optional<StillCaptionKey> key_;
  LONG left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace mmfx
