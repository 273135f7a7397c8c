// The motion of a sprite overlay, one step per rendered frame: turning,
// colour cycling, a fading pulse, flipping over horizontally or vertically
// (the picture narrows to a line, turns over mirrored and back) and a zoom
// pulse, inside the rectangle of its two corners.
#pragma once
#include "gdiplus/types.h"
#include "overlay/overlay_properties.h"

namespace overlay {

// Where and how one frame draws the sprite: the parallelogram's upper-left
// (left, top), upper-right (right, top) and lower-left (left, bottom)
// corners, turned by angle degrees about (centre_x, centre_y), through
// the colour factors.
struct SpritePose {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  Gdiplus::REAL angle = 0;
  LONG centre_x = 0, centre_y = 0;
  Gdiplus::REAL red = 1, green = 1, blue = 1, alpha = 1;
};

class SpriteMotion {
 public:
  // Back to the start: the angle of `AlphaValue`'s high half, the colours of
  // `Height`, no fade, no flip, and the zoom pulse's range and ratio.
  void Reset(const OverlayProperties& props);
  // Advances one rendered frame and answers its pose.
  SpritePose Step(const OverlayProperties& props);

 private:
  struct Swing {  // a distance going back and forth between 0 and range
    LONG distance = 0, direction = 1, range = 0;
    bool reversed = false;  // the corners were given right to left (bottom to top)
    void Advance(LONG by);
  };

  Gdiplus::REAL angle_ = 0;
  LONG colour_[3] = {0, 0, 0};
  LONG colour_direction_[3] = {1, 1, 1};
  LONG fade_ = 0, fade_direction_ = 1;
  Swing x_, y_;
  Gdiplus::REAL zoom_ratio_ = 0;
  bool tall_ = false;
};

// The signed halves of a packed corner or word.
inline LONG LowHalf(LONG word) { return static_cast<SHORT>(word & 0xFFFF); }
inline LONG HighHalf(LONG word) { return static_cast<SHORT>((static_cast<ULONG>(word) >> 16) & 0xFFFF); }

}  // namespace overlay
