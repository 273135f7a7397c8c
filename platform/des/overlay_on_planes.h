// Lays an effect's premultiplied drawing over 4:2:0 planes in the YUV it
// stands for: what converting the planes to RGB, drawing over them and
// converting back would give, within the rounding of one conversion, at the
// cost of the drawn pixels alone. Luma follows each pixel's drawing, chroma
// the mean drawing of its block (as the conversion back averages a block).
// Samples under transparent pixels (for chroma, a whole transparent block)
// keep their values exactly.
#pragma once
#include "dshow/picture.h"
#include "dxt/transform.h"

namespace vs::des {

// `part` covers the planes' pixels from (left, top) on; what lies outside
// the planes is left out. The planes are written in place.
void LayOverPlanes(const DXFrame& part, LONG left, LONG top, const dshow::PictureView& planes);

}  // namespace vs::des
