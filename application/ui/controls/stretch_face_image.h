// The sliders' channels: an image of a skin face, or a part of it, stretched
// over a part of the window.
#pragma once
#include "ui/toolkit/skin_face.h"

// Image `index` (its part `*part`, else the whole image) stretched over
// `to`: opaque, or with the face's key colour left out. Nothing for a
// missing image or an empty rectangle.
inline void StretchFaceImage(CDC& dc, const SkinFace& face, int index, const RECT& to, const RECT* part = nullptr,
                             bool transparent = false) {
  const vs::Bitmap& image = face.Image(index);
  RECT from = part ? *part : RECT{0, 0, image.Width(), image.Height()};
  if (image.IsNull() || IsRectEmpty(to) || IsRectEmpty(from)) return;
  vs::DC source(image);
  if (transparent)
    dc.TransparentBlt(to.left, to.top, RectWidth(to), RectHeight(to), source, from.left, from.top, RectWidth(from),
                      RectHeight(from), face.Key());
  else
    dc.StretchBlt(to.left, to.top, RectWidth(to), RectHeight(to), source, from.left, from.top, RectWidth(from),
                  RectHeight(from));
}
