// A still picture stretched over the whole frame with the transparency of
// `AlphaValue` in percent.
#include "overlay/overlay_painter.h"
#include "picture/picture_drawing.h"
#include "picture/picture_files.h"

namespace overlay {

void PaintStill(const OverlayPaintContext& c) {
  Gdiplus::Image* picture = c.state.pictures.Get(0, pictures::PictureFilePath(c.props.file_path));
  if (!picture) return;
  c.state.pictures.Scaled(0).Draw(
      c.graphics, c.width, c.height, *picture,
      Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(c.width), static_cast<Gdiplus::REAL>(c.height)),
      {1, 1, 1, pictures::AlphaOfTransparency(c.props.alpha_value)});
}

}  // namespace overlay
