// A still picture's copy scaled to the rectangle it is drawn on, made once
// and then drawn pixel for pixel on every frame: filtering a large picture
// down costs far more than copying the result. The copy holds only the part
// of the rectangle inside the frame, and is made again when the picture, the
// rectangle or the frame's size change.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "picture/picture_drawing.h"

namespace pictures {

class ScaledPicture {
 public:
  // Draws as DrawPicture(graphics, picture, target, scale) does, onto a
  // frame of frame_width x frame_height whose graphics moves the drawing by
  // whole pixels at most. A target not on whole pixels, mirrored, or too
  // large to copy is drawn straight from the picture.
  void Draw(Gdiplus::Graphics& graphics, LONG frame_width, LONG frame_height, Gdiplus::Image& picture,
            const Gdiplus::RectF& target, const ColorScale& scale);

 private:
  struct Key {
    std::uint64_t picture = 0;
    LONGLONG left = 0, top = 0, width = 0, height = 0;  // the target
    LONG frame_width = 0, frame_height = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  // Scales the picture's part inside the frame; false when it cannot be.
  bool Make(const Key& key, Gdiplus::Image& picture);

  std::optional<Key> key_;
  std::unique_ptr<Gdiplus::Bitmap> copy_;
  LONG copy_left_ = 0, copy_top_ = 0;  // where the copy lies on the frame
};

}  // namespace pictures
