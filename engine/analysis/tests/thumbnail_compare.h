// Reading back the engine's pictures and comparing them with FFmpeg's own
// rendering of the same frame.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dshow/tests/test_media.h"

namespace vs::testing {

struct Dib {
  int width = 0, height = 0, bits = 0;
  std::vector<unsigned char> rows;  // bottom-up, padded rows as stored
  int Stride() const { return (width * bits / 8 + 3) / 4 * 4; }
};

// A packed DIB (40-byte header, then rows); empty on a malformed one.
inline Dib ParsePackedDib(const unsigned char* data, size_t size) {
  Dib dib;
  if (size < 40) return dib;
  std::int32_t w, h;
  std::uint16_t bits;
  std::memcpy(&w, data + 4, 4);
  std::memcpy(&h, data + 8, 4);
  std::memcpy(&bits, data + 14, 2);
  dib.width = w;
  dib.height = h;
  dib.bits = bits;
  dib.rows.assign(data + 40, data + size);
  return dib;
}

// Mean absolute difference per channel between a 24-bit bottom-up DIB and
// top-down BGR24 rows of the same size (255 when the sizes differ).
inline double MeanDifference(const Dib& dib, const std::vector<unsigned char>& bgr_top_down) {
  if (dib.bits != 24 || dib.width <= 0 || dib.height <= 0) return 255;
  size_t row = static_cast<size_t>(dib.width) * 3;
  if (bgr_top_down.size() != row * dib.height || dib.rows.size() < static_cast<size_t>(dib.Stride()) * dib.height)
    return 255;
  double total = 0;
  for (int y = 0; y < dib.height; ++y) {
    const unsigned char* ours = dib.rows.data() + static_cast<size_t>(dib.height - 1 - y) * dib.Stride();
    const unsigned char* theirs = bgr_top_down.data() + static_cast<size_t>(y) * row;
    for (size_t i = 0; i < row; ++i) total += std::abs(int(ours[i]) - int(theirs[i]));
  }
  return total / (row * dib.height);
}

// FFmpeg's picture of the frame at second, scaled to width x height, as
// top-down BGR24 rows.
inline std::vector<unsigned char> ReferenceFrame(const TempFolder& dir, const std::string& media, double second,
                                                 int width, int height) {
  std::string out = dir.File("reference-" + std::to_string(second) + "-" + std::to_string(width) + ".raw");
  std::string args = "-ss " + std::to_string(second) + " -i '" + media + "' -frames:v 1 -sws_flags bicubic -s " +
                     std::to_string(width) + "x" + std::to_string(height) + " -f rawvideo -pix_fmt bgr24";
  if (!MakeMedia(out, args)) return {};
  return ReadBytes(out);
}

}  // namespace vs::testing
