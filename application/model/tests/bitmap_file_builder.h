// Bitmap files of one colour, laid out as the engine writes scaled photo
// copies: a 14-byte file header before a packed 24-bit picture.
#pragma once
#include <cstdint>
#include <string>

#include "effect_file_builder.h"

inline std::string BitmapFile24(int width, int height, unsigned char b, unsigned char g, unsigned char r) {
  const std::string picture = PackedDib24(width, height, b, g, r);
  std::string file = "BM";
  for (std::uint32_t v : {static_cast<std::uint32_t>(picture.size() + 14), 0u, 54u})
    for (int i = 0; i < 4; ++i) file += static_cast<char>((v >> (8 * i)) & 0xFF);
  return file + picture;
}
