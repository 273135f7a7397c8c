// The seventeen properties of the caption effect as stored, with their
// defaults (NO_COLOR, for no box and no shadow, is in the contract). Strings
// are UTF-16 because their limits and the typewriter count are in UTF-16
// units.
#pragma once
#include <string>

#include "base/types.h"
#include "contract/caption_effect.h"

namespace mmfx {

constexpr std::size_t kMaxTextUnits = 259;  // without the terminator
constexpr std::size_t kMaxFontUnits = 15;

struct CaptionProperties {
  LONG type = 0;
  std::u16string text;
  std::u16string font = u"system";
  LONG font_size = 10;
  LONG font_color = 0;
  LONG bold = 0;            // style nibbles
  LONG underline = 0;       // box transparency 0..255
  LONG box_line_color = 0;  // shadow colour
  LONG box_fill_color = 0xFFFFFF;
  LONG left = 30;
  LONG top = 30;
  LONG right = 240;
  LONG bottom = 40;
  LONG horz_align = 0;
  LONG vert_align = 0;
  LONG duration = 0;   // milliseconds; 0 = not set, no animation
  LONG framerate = 0;

  friend bool operator==(const CaptionProperties&, const CaptionProperties&) = default;
};

}  // namespace mmfx
