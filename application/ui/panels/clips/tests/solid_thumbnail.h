// A 105 x 80 thumbnail of one colour, for the views' tests that read back
// where a clip's picture is drawn.
#pragma once
#include <cstdint>
#include <memory>

#include "clips/clip_bitmap.h"
#include "win/wnd.h"

inline ClipBitmapPtr SolidThumbnail(COLORREF colour) {
  auto b = std::make_unique<ClipBitmap>();
  b->width = 105, b->height = 80;
  for (int i = 0; i < 105 * 80; ++i)
    b->pixels.insert(b->pixels.end(), {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour), 0xFF});
  return b;
}
