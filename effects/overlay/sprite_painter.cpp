// A sprite: the picture drawn into the rectangle of its two corners, moved by
// its motion (sprite_motion.h) one step per rendered frame.
#include "overlay/overlay_painter.h"
#include "picture/picture_drawing.h"
#include "picture/picture_files.h"

namespace overlay {

void PaintSprite(const OverlayPaintContext& c) {
  Gdiplus::Image* picture = c.state.pictures.Get(0, pictures::PictureFilePath(c.props.file_path));
  if (!picture) return;
  const SpritePose pose = c.state.sprite.Step(c.props);
  if (pose.angle != 0) {
    const auto cx = static_cast<Gdiplus::REAL>(pose.centre_x), cy = static_cast<Gdiplus::REAL>(pose.centre_y);
    c.graphics.TranslateTransform(cx, cy);
    c.graphics.RotateTransform(pose.angle);
    c.graphics.TranslateTransform(-cx, -cy);
  }
  auto point = [](LONG x, LONG y) { return Gdiplus::PointF{static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y)}; };
  const Gdiplus::PointF corners[3] = {point(pose.left, pose.top), point(pose.right, pose.top),
                                      point(pose.left, pose.bottom)};
  pictures::DrawPicture(c.graphics, *picture, corners, {pose.red, pose.green, pose.blue, pose.alpha});
  c.graphics.ResetTransform();
}

}  // namespace overlay
