// The utility interface's two thumbnail calls over CGraphHelper::GrabFrame:
// a BMP file at a size rounded down to multiples of 4, and a picture handed
// back in a VARIANT. Both fall back to the first frame when the asked
// second has none.
#pragma once
#include "analysis/graph_helper.h"
#include "com/variant.h"

namespace vidrune {

// IMMUtil::Thumbnail: 1 written, 2 written from the frame at second 0, 0
// failed (no frame, or the file could not be written completely: a failed
// write never leaves a partial file behind).
LONG SaveThumbnail(CGraphHelper& helper, const char16_t* path, LONG second, LONG width, LONG height,
                   const char16_t* destination);

// IMMUtil::DisplayThumbnail: the packed DIB (40-byte BITMAPINFOHEADER, then
// the rows) of the frame at second, else at second 0, exactly width x
// height, as a VARIANT of type VT_ARRAY | VT_UI1 that owns the bytes (the
// caller's VariantClear frees them). False, with data untouched, when no
// frame could be taken.
bool DisplayThumbnail(CGraphHelper& helper, const char16_t* path, LONG second, LONG width, LONG height,
                      VARIANT* data);

}  // namespace vidrune
