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
  const pictures::ColorScale scale{pose.red, pose.green, pose.blue, pose.alpha};
  auto real = [](LONGLONG v) { return static_cast<Gdiplus::REAL>(v); };
  if (pose.angle == 0) {
    // Unturned, it is a rectangle: while its size holds, it is scaled once.
    c.state.pictures.Scaled(0).Draw(
        c.graphics, c.width, c.height, *picture,
        Gdiplus::RectF(real(pose.left), real(pose.top), real(LONGLONG(pose.right) - pose.left),
                       real(LONGLONG(pose.bottom) - pose.top)),
        scale);
    return;
  }
  const Gdiplus::REAL cx = real(pose.centre_x), cy = real(pose.centre_y);
  c.graphics.TranslateTransform(cx, cy);
  c.graphics.RotateTransform(pose.angle);
  c.graphics.TranslateTransform(-cx, -cy);
  const Gdiplus::PointF corners[3] = {
      {real(pose.left), real(pose.top)}, {real(pose.right), real(pose.top)}, {real(pose.left), real(pose.bottom)}};
  pictures::DrawPicture(c.graphics, *picture, corners, scale);
  c.graphics.ResetTransform();
}

}  // namespace overlay
