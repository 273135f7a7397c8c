// Brushes: only solid colours (with alpha) are drawn with.
#pragma once
#include "gdiplus/types.h"

namespace Gdiplus {

// Fills and text drawing read a brush through GetColorValue alone, so a new kind of brush has to
// come down to one colour.
class Brush {
 public:
  virtual ~Brush() = default;
  virtual Color GetColorValue() const = 0;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : color_(color) {}
  Status GetColor(Color* color) const {
    // A null target is refused before anything is written.
    if (!color) return InvalidParameter;
    *color = color_;
    return Ok;
  }
  Status SetColor(const Color& color) {
    color_ = color;
    return Ok;
  }
  Color GetColorValue() const override { return color_; }
  Status GetLastStatus() const { return Ok; }

 private:
  Color color_;
};

}  // namespace Gdiplus
