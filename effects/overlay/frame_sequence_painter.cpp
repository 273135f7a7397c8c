// An animation of numbered pictures, each stretched over the whole frame:
// frame i shows for `PointY` rendered frames, then the next, wrapping after
// `PointX` frames. A frame that cannot be read shows nothing and holds the
// animation where it is.
#include "overlay/overlay_painter.h"
#include "picture/picture_drawing.h"

namespace overlay {

void PaintFrameSequence(const OverlayPaintContext& c) {
  OverlayState& s = c.state;
  Gdiplus::Image* picture = s.pictures.Get(s.frame_index, SequenceFramePath(c.props.file_path, s.frame_index));
  if (!picture) return;
  pictures::DrawPicture(
      c.graphics, *picture,
      Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(c.width), static_cast<Gdiplus::REAL>(c.height)),
      {1, 1, 1, pictures::AlphaOfTransparency(c.props.alpha_value)});
  if (++s.render_count >= c.props.point_y) {
    s.render_count = 0;
    if (++s.frame_index >= c.props.point_x) s.frame_index = 0;
  }
}

}  // namespace overlay
