// Stamping the logo planes into a planar YV12 frame (luma, then V, then U).
#pragma once
#include <cstddef>
#include <cstdint>

#include "logo_picture.h"

namespace vidrune {

// One sample: logo L with alpha a over frame F, then the whole logo at
// opacity G over the frame. Both steps divide by 255 with rounding, so a
// fully transparent logo pixel (a = 0) or opacity 0 leaves F exactly as it
// was, and a = G = 255 gives L.
inline std::uint8_t BlendLogoSample(int frame, int logo, int alpha, int opacity) {
  int t = (logo * alpha + frame * (255 - alpha) + 127) / 255;
  int v = (t * opacity + frame * (255 - opacity) + 127) / 255;
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

struct Yv12Layout {
  int width = 0, height = 0;
  std::size_t v_offset = 0;  // from the start of the buffer
  std::size_t u_offset = 0;
};

// Where the chroma planes of a W x H frame start. Rows are W (luma) and W/2
// (chroma) bytes, unless the header's planes field is not 1 and its image
// size is 0 or disagrees with the sample length: then the plane offsets use
// rows rounded to 4 and 2 bytes.
Yv12Layout LocateYv12Planes(int width, int height, int header_planes, std::uint32_t header_image_size,
                            int bit_count, long actual_length);

// Blends into the frame; pixels outside the frame are skipped. Does nothing
// when the buffer is too short for the layout.
void BlendLogo(std::uint8_t* frame, std::size_t frame_size, const Yv12Layout& layout, const LogoPlanes& logo,
               int opacity);

}  // namespace vidrune
