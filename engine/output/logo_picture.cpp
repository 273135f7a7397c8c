/*
 * Turns a 32-bit BMP image in memory into separate luma, chroma and alpha planes at the size the
 * logo is shown. MakeLogoPlanes checks the header fields against the buffer, scales the packed
 * pixels when the sizes differ, then flips the rows while ConvertLogoPixel converts each pixel.
 * The output is written only on success, so a refused image leaves the caller's planes as they
 * were.
 */
#include "logo_picture.h"

#include <algorithm>
#include <utility>

#include "image_resampler.h"

namespace vidrune {

namespace {
std::int32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24));
}

std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
}  // namespace

// The scale is full range: black gives Y 0, with no offset of 16. Pure blue gives Y 29, Cb 128 +
// 130 = 258 clamped to 255, and Cr 128 - 21 = 107.
void ConvertLogoPixel(int b, int g, int r, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr) {
  *y = ClampByte(static_cast<int>((0.299 * r + 0.114 * b) + 0.587 * g));
  *cb = ClampByte(128 - static_cast<int>((0.339 * g - 0.511 * b) + 0.172 * r));
  *cr = ClampByte(128 - static_cast<int>((0.083 * b - 0.511 * r) + 0.428 * g));
}

bool MakeLogoPlanes(const std::uint8_t* image, std::size_t size, int x, int y, int width, int height, LogoPlanes* out) {
  if (!image || !out || size < kFileHeader + kInfoHeader) return false;
  const std::uint32_t pixel_offset = static_cast<std::uint32_t>(ReadLe32(image + 10));
  const std::int32_t picture_width = ReadLe32(image + 18);
  const std::int32_t picture_height = ReadLe32(image + 22);
  const int bit_count = image[28] | (image[29] << 8);
  const std::int64_t n = std::int64_t(bit_count) * picture_width * picture_height / 8;
  if (n == 0 || bit_count != 32 || n < 0 || n >= kMaxLogoPixelBytes) return false;
  // Two negative sides multiply to a positive n: -10 x -10 gives 400 and gets past the checks
  // above, so the signs are tested on their own.
  if (picture_width <= 0 || picture_height <= 0) return false;
  // The memory image and the file are checked against what the headers promise.
  if (pixel_offset > size || size - pixel_offset < static_cast<std::uint64_t>(n)) return false;
  if (width > kMaxLogoSide || height > kMaxLogoSide) return false;

  LogoPlanes planes;
  planes.placement = {x, y, width, height};
  if (width <= 0 || height <= 0) {  // nothing to draw, but the load stands
    *out = std::move(planes);
    return true;
  }
  const std::uint8_t* pixels = image + pixel_offset;
  std::vector<std::uint8_t> scaled;
  // Equal sizes have to bypass the resampler, because Resample answers 0 for them and the load
  // would fail.
  if (picture_width != width || picture_height != height) {
    scaled.assign(std::size_t(width) * height * 4, 0);
    CImageResampler resampler;
    resampler.SetFilter(9, 4);  // Lanczos8, each byte of a pixel on its own
    if (!resampler.Prepare(picture_width, picture_height, width, height, 0, false) ||
        !resampler.Resample(pixels, scaled.data()))
      return false;
    pixels = scaled.data();
  }
  const std::size_t plane = std::size_t(width) * height;
  // One allocation holds all four planes; for a 100 x 50 logo they start at 0, 5000, 10000 and
  // 15000.
  planes.planes.assign(plane * 4, 0);
  std::uint8_t* py = planes.planes.data();
  std::uint8_t* pcb = py + plane;
  std::uint8_t* pcr = pcb + plane;
  std::uint8_t* pa = pcr + plane;
  for (int i = 0; i < height; ++i) {
    // Rows are stored bottom-up: the picture's top row is the last in memory.
    const std::uint8_t* row = pixels + std::size_t(height - 1 - i) * width * 4;
    for (int j = 0; j < width; ++j) {
      const std::uint8_t* px = row + std::size_t(j) * 4;
      std::size_t at = std::size_t(i) * width + j;
      ConvertLogoPixel(px[0], px[1], px[2], &py[at], &pcb[at], &pcr[at]);
      pa[at] = px[3];
    }
  }
  *out = std::move(planes);
  return true;
}

}  // namespace vidrune
