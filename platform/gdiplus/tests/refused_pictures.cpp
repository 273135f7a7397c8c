/*
 * Supplies the test pictures as bytes made in memory: the SVG is a fixed literal, and the JPEG
 * comes from the gradient writer with arithmetic coding switched on.
 */
#include "refused_pictures.h"

#include "gradient_jpeg.h"

namespace refused_pictures {

std::string SlowSvg() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"4096\"><filter id=\"d\">"
         "<feMorphology operator=\"dilate\" radius=\"64\"/></filter>"
         "<rect width=\"4096\" height=\"4096\" fill=\"red\" filter=\"url(#d)\"/></svg>";
}

std::vector<std::uint8_t> ArithmeticJpeg(int width, int height, bool progressive) {
  return test_pictures::GradientJpeg(width, height, {.arithmetic = true, .progressive = progressive});
}

}  // namespace refused_pictures
