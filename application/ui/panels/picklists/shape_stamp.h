// What the shape page writes onto a shape template: the panel's settings
// packed into the clip's words as the engine reads them.
#pragma once
#include "clips/clip_base.h"
#include "win/wnd.h"

// The option boxes' bits, in the low half of the effect parameter.
namespace shape_options {
constexpr int kRotate = 0x01, kInvert = 0x02, kPaid = 0x04, kScaleX = 0x08, kScaleY = 0x10, kScaleHalf = 0x20;
constexpr int kAll[] = {kRotate, kInvert, kPaid, kScaleX, kScaleY, kScaleHalf};
}  // namespace shape_options

struct ShapePanel {
  int opacity = 0;        // 0 opaque .. 100 invisible
  int angle = 0;          // whole degrees, signed
  int flags = 0;          // shape_options bits
  int speed = 10;         // 1 .. 50
  COLORREF colour = 0xFFFFFF;
  bool has_rect = false;  // without its preview the template keeps its rectangle
  RECT rect{};            // 1/10000 of the preview's size
};

// Opacity word := opacity | angle << 16 (the angle as a signed 16-bit
// value); effect parameter := speed << 16 | flags; fill colour, rectangle;
// length and out point := the default caption duration.
void StampShape(CClipBase& clip, const ShapePanel& panel);
// Length and out point := the default caption duration (the double click's
// stamp).
void StampShapeDuration(CClipBase& clip);
