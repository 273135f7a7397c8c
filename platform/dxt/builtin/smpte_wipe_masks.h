// Geometry of the standard SMPTE wipe codes. For each pixel a mask value in
// 0..1 says when the wipe reaches it: the pixel shows input B once Progress
// has passed its value. Codes:
//   1 bar left to right, 2 bar top to bottom,
//   3..6 box from the top-left, top-right, bottom-right, bottom-left corner,
//   7 four boxes from the corners in, 8 four boxes from the quadrant centres out,
//   21 barn door vertical (from the centre line out to the sides), 22 horizontal,
//   23..26 box from the top, right, bottom, left centre,
//   41 diagonal from the top-left, 42 from the top-right,
//   45 barn door along the rising diagonal, 46 along the falling diagonal,
//   61..64 vee down, left, up, right,
//   101 iris rectangle, 102 iris diamond,
//   123 circle from the centre, 124 horizontal ellipse, 125 vertical ellipse,
//   201..204 clock sweep starting at twelve, three, six, nine o'clock.
// Any other code wipes as code 1.
#pragma once
#include <vector>

#include "base/types.h"

namespace vs::dxt {

bool IsKnownSmpteWipe(LONG code);
// Mask values for a width x height frame, row by row.
std::vector<float> MakeSmpteWipeMask(LONG code, LONG width, LONG height);

}  // namespace vs::dxt
