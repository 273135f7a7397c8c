// An SVG picture of 1.1 KB that the system's SVG library cannot survive
// here: it panics on the 25 x 25 convolution filter and aborts the whole
// process, whether FFmpeg's SVG decoder or the image loader's SVG module
// hands it over. With its XML declaration FFmpeg's probe takes it for SVG
// whatever the file is called; without, only by the name (x.svg), through
// the demuxer that reads the codec from a picture's name.
#pragma once
#include <string>

namespace vs::testing {

inline std::string AbortingSvg(bool declared = true) {
  std::string kernel = "1";
  for (int i = 1; i < 480; ++i) kernel += " 1";
  return std::string(declared ? "<?xml version=\"1.0\"?>\n" : "") +
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">\n"
         "<filter id=\"f\"><feConvolveMatrix order=\"25\" kernelMatrix=\"" +
         kernel +
         "\"/></filter>\n"
         "<rect width=\"64\" height=\"64\" filter=\"url(#f)\"/>\n"
         "</svg>\n";
}

}  // namespace vs::testing
