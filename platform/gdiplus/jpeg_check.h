// Whether a JPEG's entropy-coded data is whole and uncorrupted, found by
// decoding it once at an eighth of its size: that skips most of the pixel
// work but none of the checks on the data. The picture's header is held to
// the limits before anything is decoded; a progressive picture's scans are
// counted as they arrive, since each one is a pass over every block of the
// picture and a file can repeat them by the thousand.
#pragma once
#include "base/chunk_source.h"
#include "gdiplus/picture_limits.h"

namespace Gdiplus {

// False at the first sign of damage the decoder reports (corrupt or
// missing data), for a size the decoders refuse or over the limit, or a
// scan over the limit.
bool JpegDecodesCleanly(vs::ChunkSource& source, const PictureLimits& limits);

}  // namespace Gdiplus
