// A still picture's copy scaled to the rectangle it is drawn on, made once
// and then drawn pixel for pixel on every frame: filtering a large picture
// down costs far more than copying the result. The copy is laid out on the
// frame's own pixel grid from its upper-left corner to the rectangle's far
// corner inside the frame (at most a frame), so each pixel is filtered from
// exactly the coordinates the frame's drawing uses. It is made again when the
// picture, the rectangle or the frame's size change.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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
  std::vector<std::uint32_t> pixels_;      // premultiplied ARGB, frame grid
  std::unique_ptr<Gdiplus::Bitmap> part_;  // the rectangle's part inside the frame, over pixels_
  LONG part_left_ = 0, part_top_ = 0;
};

}  // namespace pictures
