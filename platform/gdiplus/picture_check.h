// Whether a picture decodes whole, checked as its bytes arrive and without
// keeping its pixels, its header held to limits before anything is
// decoded: a JPEG in one decode at an eighth of its size (jpeg_check.h),
// any other picture through the image loader, a PNG's chunks matched with
// their CRCs besides (picture_integrity.h says why).
#pragma once
#include "base/chunk_source.h"
#include "gdiplus/picture_limits.h"

namespace Gdiplus {

bool PictureDecodesWhole(vs::ChunkSource& source, const PictureLimits& limits);

}  // namespace Gdiplus
