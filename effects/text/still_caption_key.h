// What a still caption's drawing depends on. The painter of a style that
// draws alike at every time (PaintsAlikeAtEveryTime) ignores the time, so
// two frames with equal keys draw the same pixels, and what was worked out
// for one (its area, its drawing) holds for the other.
#pragma once
#include <string>

#include "base/types.h"
#include "text/caption_properties.h"

namespace mmfx {

struct StillCaptionKey {
  CaptionProperties props;
  LONG width = 0, height = 0;  // frame size
  INT style1 = 0, style2 = 0;
  std::u16string buffers[3];  // the renderer's picture path and captions

  friend bool operator==(const StillCaptionKey&, const StillCaptionKey&) = default;
};

}  // namespace mmfx
