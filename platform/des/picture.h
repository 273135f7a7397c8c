// A picture as a decoder or generator hands it to the compositor: any pixel
// format FFmpeg's scaler reads (AVPixelFormat numbers), planes with strides.
#pragma once
#include <cstdint>

#include "dxt/transform.h"

namespace vs::des {

struct Picture {
  int format = -1;  // AVPixelFormat
  int width = 0, height = 0;
  const std::uint8_t* data[4] = {};
  int linesize[4] = {};
  // Pixel aspect ratio (numerator/denominator); 0/0 means square.
  int sar_num = 0, sar_den = 0;
  // What a YUV picture is tagged with (AVColorSpace, AVColorRange); values
  // that name no YUV matrix or range (such as 0) leave the colour rule to
  // the picture's size and format.
  int colorspace = 0, color_range = 0;
};

// 4:2:0 YUV planes in a group's delivered numbers (Y, then U and V at half
// size), each with its row step: in a buffer of the delivered layout, or a
// decoder's picture read in place.
struct KeptPlanes {
  const std::uint8_t* data[3] = {};
  int linesize[3] = {};
};

// A frame (premultiplied ARGB32, native byte order) viewed as a picture.
Picture PictureOf(const DXFrame& frame);

}  // namespace vs::des
