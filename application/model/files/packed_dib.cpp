/*
 * Decodes an uncompressed picture in two stages: the header fields are checked against the limits
 * and the byte count, then the rows are averaged into a 32-bit top-down bitmap. Rows carries the
 * checked layout; its methods index the bytes without checks of their own, so they may run only
 * after DecodePackedDib has accepted the sizes. Fail puts the reason in the optional status and
 * gives the null result.
 */
#include "files/packed_dib.h"

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace {
// Little-endian, put together byte by byte, so p needs no alignment; p + 3 must lie inside b.
std::uint32_t U32(std::string_view b, std::size_t p) {
  return std::uint32_t{static_cast<unsigned char>(b[p])} | std::uint32_t{static_cast<unsigned char>(b[p + 1])} << 8 |
         std::uint32_t{static_cast<unsigned char>(b[p + 2])} << 16 |
         std::uint32_t{static_cast<unsigned char>(b[p + 3])} << 24;
}
std::uint16_t U16(std::string_view b, std::size_t p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[p]) | static_cast<unsigned char>(b[p + 1]) << 8);
}
// The rows of a checked header.
struct Rows {
  std::string_view bytes;
  std::size_t headerSize, bitsOffset, stride;
  int width, height, bpp;
  bool bottomUp;

  // y counts from the top of the picture: with 10 rows stored bottom-up, y = 0 starts at
  // bitsOffset + 9 * stride.
  std::size_t RowStart(int y) const { return bitsOffset + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y); }
  // Blue, green and red of a pixel.
  void Pixel(std::size_t row, int x, unsigned out[3]) const {
    if (bpp <= 8) {
      const std::size_t bit = static_cast<std::size_t>(x) * bpp;
      const auto byte = static_cast<unsigned char>(bytes[row + bit / 8]);
      // The leftmost pixel sits in the high bits. At 4 bits per pixel, x = 3 gives bit 12: byte 1
      // is shifted by 8 - 4 - 4 = 0 and its low half is the index.
      const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
      const std::size_t entry = headerSize + 4 * index;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(bytes[entry + c]);
    } else if (bpp == 16) {
      const std::uint16_t v = U16(bytes, row + 2 * static_cast<std::size_t>(x));
      // Five bits become eight by a shift alone, so the largest value is 31 << 3 = 248.
      out[0] = (v & 0x1Fu) << 3;
      out[1] = ((v >> 5) & 0x1Fu) << 3;
      out[2] = ((v >> 10) & 0x1Fu) << 3;
    } else {
      const std::size_t p = row + static_cast<std::size_t>(x) * (bpp / 8);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(bytes[p + c]);
    }
  }
  // Every writer of these pictures pads rows with zero bits; a set one
  // means the row's bytes were overwritten.
  bool PaddingClear(std::size_t row) const {
    const std::size_t used = static_cast<std::size_t>(width) * bpp;
    // A 1-bit row 10 pixels wide uses 2 bits of its second byte, so the mask 0x3F tests the other
    // 6; the loop below covers the whole bytes up to the stride.
    if (used % 8 != 0) {
      const auto last = static_cast<unsigned char>(bytes[row + used / 8]);
      if ((last & ((1u << (8 - used % 8)) - 1)) != 0) return false;
    }
    for (std::size_t i = (used + 7) / 8; i < stride; ++i)
      if (bytes[row + i] != 0) return false;
    return true;
  }
};

ClipBitmapPtr Fail(PackedDibStatus* status, PackedDibStatus why) {
  if (status) *status = why;
  return nullptr;
}

}  // namespace

ClipBitmapPtr DecodePackedDib(std::string_view bytes, PackedDibStatus* status) {
  if (status) *status = PackedDibStatus::kOk;
  // No bytes at all means no picture, while a few are taken for a header cut short.
  if (bytes.size() < 40) return Fail(status, bytes.empty() ? PackedDibStatus::kUnsupported : PackedDibStatus::kDamaged);
  const std::uint32_t headerSize = U32(bytes, 0);
  if (headerSize < 40 || headerSize > bytes.size()) return Fail(status, PackedDibStatus::kUnsupported);
  const auto width = static_cast<std::int32_t>(U32(bytes, 4));
  const auto rawHeight = static_cast<std::int32_t>(U32(bytes, 8));
  const std::uint16_t planes = U16(bytes, 12), bpp = U16(bytes, 14);
  const std::uint32_t compression = U32(bytes, 16);
  if (planes != 1 || compression != 0) return Fail(status, PackedDibStatus::kUnsupported);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(status, PackedDibStatus::kUnsupported);
  // INT32_MIN is refused before std::abs sees it, as its positive value does not fit in 32 bits.
  if (width <= 0 || width > PACKED_DIB_MAX_SIDE || rawHeight == 0 || rawHeight == INT32_MIN ||
      std::abs(rawHeight) > PACKED_DIB_MAX_SIDE)
    return Fail(status, PackedDibStatus::kUnsupported);
  Rows rows{bytes, headerSize, 0, 0, width, std::abs(rawHeight), bpp, rawHeight > 0};
  // The colour table is counted from the bit depth alone.
  const std::size_t entries = bpp <= 8 ? (std::size_t{1} << bpp) : 0;
  rows.bitsOffset = headerSize + 4 * entries;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32
  // = 3 + 1 words, 16 bytes.
  rows.stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  const int height = rows.height;
  // The offset is compared first, so the subtraction after it cannot wrap below zero.
  if (rows.bitsOffset > bytes.size() || rows.stride * static_cast<std::size_t>(height) > bytes.size() - rows.bitsOffset)
    return Fail(status, PackedDibStatus::kDamaged);
  for (int y = 0; status && y < height; ++y)
    if (!rows.PaddingClear(rows.RowStart(y))) return Fail(status, PackedDibStatus::kDamaged);

  // Each output pixel averages the block of source pixels it stands for.
  const int longest = std::max(width, height);
  // A 1000 x 500 picture becomes 256 x 128. The lower bound of 1 keeps a thin one, such as 4096 x
  // 1, from losing its short side.
  const int outWidth = longest > PACKED_DIB_MAX_DECODED_SIDE
                           ? std::max(1, static_cast<int>(static_cast<long long>(width) * PACKED_DIB_MAX_DECODED_SIDE / longest))
                           : width;
  const int outHeight = longest > PACKED_DIB_MAX_DECODED_SIDE
                            ? std::max(1, static_cast<int>(static_cast<long long>(height) * PACKED_DIB_MAX_DECODED_SIDE / longest))
                            : height;
  auto bitmap = std::make_unique<ClipBitmap>();
  bitmap->width = outWidth;
  bitmap->height = outHeight;
  bitmap->planes = 1;
  bitmap->bitsPerPixel = 32;
  bitmap->pixels.resize(static_cast<std::size_t>(outWidth) * outHeight * 4);
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(outWidth) * 3);
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(outWidth));
  for (int oy = 0; oy < outHeight; ++oy) {
    std::fill(sums.begin(), sums.end(), 0u);
    std::fill(counts.begin(), counts.end(), 0u);
    // Source rows y0 up to, but not including, y1 feed output row oy. With 500 rows shrunk to 128,
    // row 0 takes rows 0 to 2 and row 1 takes 3 to 6.
    const int y0 = static_cast<int>(static_cast<long long>(oy) * height / outHeight);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(oy + 1) * height / outHeight));
    for (int y = y0; y < y1; ++y) {
      const std::size_t row = rows.RowStart(y);
      for (int x = 0; x < width; ++x) {
        // Columns are grouped by the same integer scaling, so blocks can differ in width; counts
        // holds the real number of pixels in each.
        const auto ox = static_cast<std::size_t>(static_cast<long long>(x) * outWidth / width);
        unsigned bgr[3];
        rows.Pixel(row, x, bgr);
        for (int c = 0; c < 3; ++c) sums[3 * ox + c] += bgr[c];
        ++counts[ox];
      }
    }
    std::uint8_t* out = bitmap->pixels.data() + static_cast<std::size_t>(oy) * outWidth * 4;
    for (int ox = 0; ox < outWidth; ++ox, out += 4) {
      const std::uint32_t n = std::max(1u, counts[ox]);
      // Adding n / 2 rounds to the nearest value: 10 and 11 give (21 + 1) / 2 = 11.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sums[3 * ox + c] + n / 2) / n);
      out[3] = 255;
    }
  }
  return bitmap;
}
