// A JPEG of a gradient encoded with libjpeg in the coding asked for: the
// test pictures of the codings FFmpeg's encoder does not write.
#pragma once
#include <cstdint>
#include <vector>

namespace test_pictures {

struct JpegCoding {
  bool arithmetic = false;
  bool progressive = false;
  int restart_rows = 0;  // a restart marker after every so many rows of blocks
};

std::vector<std::uint8_t> GradientJpeg(int width, int height, const JpegCoding& coding);

}  // namespace test_pictures
