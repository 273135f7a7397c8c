// A picture owned by a clip (a thumbnail or a title background). Until the
// window layer offers its own bitmap type, pictures are held as plain pixel
// buffers with the attributes a deep copy keeps: width, height, planes and
// bits per pixel. The window layer converts them when it draws.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct ClipBitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 32;
  // Rows top-down, each padded to 4 bytes.
  std::vector<std::uint8_t> pixels;

  std::int32_t Stride() const { return ((width * bitsPerPixel + 31) / 32) * 4; }
};

using ClipBitmapPtr = std::unique_ptr<ClipBitmap>;
