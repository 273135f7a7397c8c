// A TIFF decoded with libtiff from its bytes in memory (its directory may
// lie anywhere in the file): its first directory only, in the compressions
// GDI+ reads (none, LZW, PackBits, CCITT), strip by strip or tile by tile
// with the limits' stop looked at before each; an error libtiff reports
// (a strip cut short, a code it cannot place) ends the decode as damage.
// Its cost follows the picture's own size, not what its directory declares
// of its pieces: a directory of more entries than writers use, a tile
// larger than the picture by more than a fixed margin, or more tiles than
// the smallest valid ones make are refused as over the limits before they
// are read, and nothing libtiff allocates is larger than the picture's
// rows with a margin.
#pragma once
#include <cstdint>
#include <span>

#include "gdiplus/picture_decode.h"
#include "gdiplus/picture_rows.h"

namespace Gdiplus {

void DecodeTiff(std::span<const std::uint8_t> file, const PictureLimits& limits, PictureUse use, PictureRows& rows,
                PictureOutcome& outcome);

}  // namespace Gdiplus
