/*
 * Turns the sprite's properties into one pose per frame. Reset derives the start values, swing
 * ranges and zoom ratio; Step then advances the motions whose flags are set and builds the pose
 * from the plain corners outwards. Step reads corners, flags and speed afresh but keeps the ranges
 * of the last Reset, so changed corners or a newly set zoom flag need another Reset.
 */
#include "overlay/sprite_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace overlay {

// Clamping at the ends keeps the distance within 0 to range: at 99 of 100, a step of 3 stops at
// 100 and turns back. With a range of 0 it stays at 0.
void SpriteMotion::Swing::Advance(LONG by) {
  distance += by * direction;
  if (distance >= range) {
    direction = -direction;
    distance = range;
  } else if (distance <= 0) {
    direction = -direction;
    distance = 0;
  }
}

void SpriteMotion::Reset(const OverlayProperties& props) {
  const LONG x0 = LowHalf(props.point_x), y0 = HighHalf(props.point_x);
  const LONG x1 = LowHalf(props.point_y), y1 = HighHalf(props.point_y);
  angle_ = static_cast<Gdiplus::REAL>(HighHalf(props.alpha_value));
  for (int i = 0; i < 3; ++i) {
    colour_[i] = (static_cast<ULONG>(props.height) >> (8 * i)) & 0xFF;
    colour_direction_[i] = 1;
  }
  fade_ = 0;
  fade_direction_ = 1;
  // Reversed corners start with direction -1, so their first Advance only clamps to 0 and turns
  // round; movement begins one frame later.
  x_ = {0, x0 < x1 ? 1 : -1, std::abs(x1 - x0), x0 >= x1};
  y_ = {0, y0 < y1 ? 1 : -1, std::abs(y1 - y0), y0 >= y1};
  zoom_ratio_ = 0;
  tall_ = false;
  if (props.width & kSpriteZoomPulse) {
    const LONG a = std::abs(x1 - x0) / 2, b = std::abs(y1 - y0) / 2;
    // This replaces the full width set above with half the shorter side, the distance at which the
    // picture shrinks to nothing. Corners (0, 0) and (200, 100) give range 50 and ratio 2.
    x_.range = std::min(a, b);
    // A rectangle without width or height has no ratio: it does not zoom.
    zoom_ratio_ = x_.range > 0 ? static_cast<Gdiplus::REAL>(std::max(a, b)) / static_cast<Gdiplus::REAL>(x_.range) : 0;
    tall_ = a < b;
  }
}

SpritePose SpriteMotion::Step(const OverlayProperties& props) {
  const LONG flags = props.width;
  const auto step = static_cast<LONG>(static_cast<ULONG>(props.width) >> 16);
  // Never below 1, so fade, flips and zoom move even at step 0, while turning and colours stand
  // still; step 10 gives 3.
  const LONG k = step / 5 + 1;
  const LONG x0 = LowHalf(props.point_x), y0 = HighHalf(props.point_x);
  const LONG x1 = LowHalf(props.point_y), y1 = HighHalf(props.point_y);
  SpritePose pose;

  if (flags & kSpriteTurn) angle_ = std::fmod(angle_ + static_cast<Gdiplus::REAL>(step), 360.0f);
  pose.angle = angle_;

  Gdiplus::REAL colour[3];
  for (int i = 0; i < 3; ++i) {
    LONG value = (static_cast<ULONG>(props.height) >> (8 * i)) & 0xFF;
    if (flags & kSpriteColourCycle) {
      LONG& cycled = colour_[i];
      cycled += step * colour_direction_[i];
      if (cycled <= 0) {
        cycled = 0;
        colour_direction_[i] = 1;
      } else if (cycled > 254) {
        cycled = 255;
        colour_direction_[i] = -1;
      }
      value = cycled;
    }
    colour[i] = static_cast<Gdiplus::REAL>(value) / 255.0f;
  }
  pose.red = colour[0];
  pose.green = colour[1];
  pose.blue = colour[2];

  pose.alpha = 1.0f - static_cast<Gdiplus::REAL>(LowHalf(props.alpha_value)) * 0.01f;
  if (flags & kSpriteFadePulse) {
    fade_ += k * fade_direction_;
    if (fade_ <= 0) {
      fade_ = 0;
      fade_direction_ = 1;
    } else if (fade_ >= 100) {
      fade_ = 100;
      fade_direction_ = -1;
    }
    // The pulse replaces the transparency of AlphaValue rather than adding to it.
    pose.alpha = 1.0f - static_cast<Gdiplus::REAL>(fade_) * 0.01f;
  }

  pose.left = x0;
  pose.right = x1;
  pose.top = y0;
  pose.bottom = y1;
  if (flags & kSpriteFlipHorizontal) {
    x_.Advance(k);
    // For x from 100 to 300, distance 100 puts both edges at 200, a line, and distance 200 swaps
    // them, a mirrored picture.
    pose.left = x_.reversed ? x0 - x_.distance : x0 + x_.distance;
    pose.right = x_.reversed ? x1 + x_.distance : x1 - x_.distance;
  }
  if (flags & kSpriteFlipVertical) {
    y_.Advance(k);
    pose.top = y_.reversed ? y0 - y_.distance : y0 + y_.distance;
    pose.bottom = y_.reversed ? y1 + y_.distance : y1 - y_.distance;
  }
  if (flags & kSpriteZoomPulse) {
    x_.Advance(k);  // with a horizontal flip as well it moves twice a frame
    const LONG d = x_.distance;
    const auto far = static_cast<LONG>(static_cast<Gdiplus::REAL>(d) * zoom_ratio_);
    // The longer side moves by the ratio's share, so the picture keeps its
    // proportions as it grows and shrinks about its centre.
    const LONG across = tall_ ? d : far, down = tall_ ? far : d;
    // With range 50 and ratio 2 as above, d = 10 moves the sides in by 20 and top and bottom by
    // 10, leaving 160 x 80.
    const LONG sign = x_.reversed ? 1 : -1;  // given right to left, the corners move out
    pose.right += sign * across;
    pose.left -= sign * across;
    pose.top -= sign * down;
    pose.bottom += sign * down;
  }
  // Taken from the given corners, not the moved ones, so the pivot stays put during flips and
  // zooms.
  pose.centre_x = x0 + (x1 - x0) / 2;
  pose.centre_y = y0 + (y1 - y0) / 2;
  return pose;
}

}  // namespace overlay
