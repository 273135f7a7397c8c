#include "files/packed_dib.h"

#include <cstdint>
#include <cstdlib>

namespace {
std::uint32_t U32(std::string_view b, std::size_t p) {
  return std::uint32_t{static_cast<unsigned char>(b[p])} | std::uint32_t{static_cast<unsigned char>(b[p + 1])} << 8 |
         std::uint32_t{static_cast<unsigned char>(b[p + 2])} << 16 |
         std::uint32_t{static_cast<unsigned char>(b[p + 3])} << 24;
}
std::uint16_t U16(std::string_view b, std::size_t p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[p]) | static_cast<unsigned char>(b[p + 1]) << 8);
}
}  // namespace

ClipBitmapPtr DecodePackedDib(std::string_view bytes) {
  if (bytes.size() < 40) return nullptr;
  const std::uint32_t headerSize = U32(bytes, 0);
  if (headerSize < 40 || headerSize > bytes.size()) return nullptr;
  const auto width = static_cast<std::int32_t>(U32(bytes, 4));
  const auto rawHeight = static_cast<std::int32_t>(U32(bytes, 8));
  const std::uint16_t planes = U16(bytes, 12), bpp = U16(bytes, 14);
  const std::uint32_t compression = U32(bytes, 16);
  if (planes != 1 || compression != 0) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  if (width <= 0 || width > PACKED_DIB_MAX_SIDE || rawHeight == 0 || rawHeight == INT32_MIN ||
      std::abs(rawHeight) > PACKED_DIB_MAX_SIDE)
    return nullptr;
  const int height = std::abs(rawHeight);
  const bool bottomUp = rawHeight > 0;
  // The colour table is counted from the bit depth alone.
  const std::size_t entries = bpp <= 8 ? (std::size_t{1} << bpp) : 0;
  const std::size_t bitsOffset = headerSize + 4 * entries;
  const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  if (bitsOffset > bytes.size() || stride * static_cast<std::size_t>(height) > bytes.size() - bitsOffset)
    return nullptr;

  auto bitmap = std::make_unique<ClipBitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->planes = 1;
  bitmap->bitsPerPixel = 32;
  bitmap->pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const std::size_t row = bitsOffset + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    std::uint8_t* out = bitmap->pixels.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, out += 4) {
      std::uint8_t b = 0, g = 0, r = 0;
      if (bpp <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bpp;
        const auto byte = static_cast<unsigned char>(bytes[row + bit / 8]);
        const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        const std::size_t entry = headerSize + 4 * index;
        b = static_cast<std::uint8_t>(bytes[entry]);
        g = static_cast<std::uint8_t>(bytes[entry + 1]);
        r = static_cast<std::uint8_t>(bytes[entry + 2]);
      } else if (bpp == 16) {
        const std::uint16_t v = U16(bytes, row + 2 * static_cast<std::size_t>(x));
        b = static_cast<std::uint8_t>((v & 0x1F) << 3);
        g = static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3);
        r = static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3);
      } else {
        const std::size_t p = row + static_cast<std::size_t>(x) * (bpp / 8);
        b = static_cast<std::uint8_t>(bytes[p]);
        g = static_cast<std::uint8_t>(bytes[p + 1]);
        r = static_cast<std::uint8_t>(bytes[p + 2]);
      }
      out[0] = b, out[1] = g, out[2] = r, out[3] = 255;
    }
  }
  return bitmap;
}
