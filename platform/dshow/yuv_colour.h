// The one rule for how YUV pictures relate to RGB, from decoding to
// encoding: the matrix and range a picture is tagged with, else BT.709 for
// HD sizes (at least 1280 wide or more than 576 rows) and BT.601 for the
// others, in the limited (studio) range unless the pixel format is one of
// the full-range JPEG ones. What the program writes follows the same rule
// for its output size, and the files are flagged with it.
#pragma once
extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVCodecContext;
struct SwsContext;

namespace vs::dshow {

struct YuvColour {
  bool bt709 = false;      // else BT.601
  bool full_range = false; // 0..255 instead of 16..235 (chroma 16..240)
  friend bool operator==(const YuvColour&, const YuvColour&) = default;
};

// The colour of a picture of the given size, format and tags (unspecified
// tags fall back to the rule above). Untagged graph buffers pass
// AVCOL_SPC_UNSPECIFIED and AVCOL_RANGE_UNSPECIFIED.
YuvColour ColourOfPicture(int width, int height, AVPixelFormat format, AVColorSpace matrix, AVColorRange range);
// What the program's own YUV output of that size holds.
YuvColour ColourForOutput(int width, int height);

// Sets the conversion's matrices and ranges (for the YUV side or sides).
void ApplyColours(SwsContext* context, const YuvColour& source, const YuvColour& target);

// Flags an encoder with primaries, transfer, matrix and range of `colour`.
void TagEncoder(AVCodecContext* codec, const YuvColour& colour);

}  // namespace vs::dshow
