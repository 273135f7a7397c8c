// A JPEG decoded with libjpeg, in one pass that stops at the first sign of
// damage the decoder reports (corrupt or missing data), as GDI+ shows none
// of such a picture rather than grey or noise. A check decodes it at an
// eighth of its size: that skips most of the pixel work but none of the
// checks on the data. The header is held to the limits before anything is
// decoded; a progressive picture's scans are counted as they arrive, since
// each one is a pass over every block of the picture and a file can repeat
// them by the thousand. An arithmetic-coded picture, which GDI+ does not
// decode, is refused from its header.
#pragma once
#include "base/chunk_source.h"
#include "gdiplus/picture_decode.h"
#include "gdiplus/picture_rows.h"

namespace Gdiplus {

void DecodeJpeg(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use, PictureRows& rows,
                PictureOutcome& outcome);

}  // namespace Gdiplus
