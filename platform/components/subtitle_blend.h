// Draws libass caption bitmaps onto an uncompressed picture in place:
// RGB24 and RGB32 (bottom-up when the bitmap height is positive, rows padded
// to 4 bytes) and planar YV12 (Y, then V, then U; chroma at half size).
#pragma once
#include <cstddef>
#include <cstdint>

#include "com/guid.h"

extern "C" {
struct ass_image;
}

namespace vs::components {

struct PictureLayout {
  GUID subtype{};
  int width = 0, height = 0;
  bool bottom_up = false;  // RGB rows stored last row first
};

// Whether subtype is one the blend draws on.
bool CanBlendSubtitles(const GUID& subtype);
// The bytes a picture of this layout takes (0 for an unknown subtype).
std::size_t PictureBytes(const PictureLayout& layout);
void BlendSubtitles(const ass_image* images, const PictureLayout& layout, std::uint8_t* picture);

}  // namespace vs::components
