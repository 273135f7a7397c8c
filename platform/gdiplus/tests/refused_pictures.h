// Pictures the program's decoder refuses although a decoding library would
// take them: an SVG document that the system's SVG library takes minutes
// over (testing/aborting_svg.h holds one it aborts on), and an arithmetic-coded JPEG, which GDI+ does not decode
// (made with libjpeg, which writes one when asked).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace refused_pictures {

// 204 bytes: a radius-64 dilation over 4096 x 4096 pixels, a minute and more
// of the SVG library's work.
std::string SlowSvg();
// An arithmetic-coded JPEG of a gradient, baseline or progressive.
std::vector<std::uint8_t> ArithmeticJpeg(int width, int height, bool progressive = false);

}  // namespace refused_pictures
