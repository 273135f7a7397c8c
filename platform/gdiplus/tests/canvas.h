// A small premultiplied ARGB32 canvas for drawing tests, with ink probes.
#pragma once
#include <cstdint>
#include <vector>

#include "gdiplus/graphics.h"

namespace gdiplus_test {

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

struct Canvas {
  Canvas(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Gdiplus::Graphics Draw() { return Gdiplus::Graphics(reinterpret_cast<BYTE*>(pixels.data()), width, height, width * 4); }
  // Bounding box of the pixels that differ from background.
  Box Ink(std::uint32_t background) const {
    Box box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<std::size_t>(y) * width + x] != background) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.top = std::min(box.top, y);
          box.bottom = std::max(box.bottom, y);
        }
    if (box.right < 0) return Box{};
    return box;
  }
  int width, height;
  std::vector<std::uint32_t> pixels;
};

}  // namespace gdiplus_test
