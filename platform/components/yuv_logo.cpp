/*
 * Turns a BMP into a logo in the frames' own colour space once, at load time, so that drawing on a
 * frame is only a weighted mix per pixel. Load checks the headers, scales the picture and fills
 * four planes of equal size: luma, two chroma and alpha. Apply reads those planes, clips them to
 * the frame and blends them in place.
 */
#include "components/yuv_logo.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace vs::components {

namespace {
std::int32_t Le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24));
}

// 65025 is 255 * 255, full alpha times full opacity, and 32512 rounds to nearest. With frame 100,
// logo 200 and weight 128 * 255 = 32640 the result is 150; weight 0 returns the frame value
// unchanged.
std::uint8_t Mix(int frame, int logo, int weight) {  // weight in 0..65025
  return static_cast<std::uint8_t>((frame * (65025 - weight) + logo * weight + 32512) / 65025);
}
}  // namespace

bool YuvLogo::Load(const std::uint8_t* image, std::size_t size, int x, int y, int width, int height) {
  // 54 bytes are the 14-byte file header and the 40-byte info header, which the fixed offsets
  // below read.
  if (!image || size < 54 || width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  std::uint32_t offset = static_cast<std::uint32_t>(Le32(image + 10));
  int pw = Le32(image + 18), ph = Le32(image + 22), bits = image[28] | (image[29] << 8);
  if (bits != 32 || pw <= 0 || ph <= 0) return false;
  std::uint64_t bytes = std::uint64_t(pw) * ph * 4;
  // The offset is compared first so that the unsigned subtraction cannot wrap.
  if (bytes >= 5u * 1024 * 1024 || offset > size || size - offset < bytes) return false;

  // Top-down BGRA at the logo's size.
  std::vector<std::uint8_t> scaled(std::size_t(width) * height * 4);
  // BMP rows run bottom-up, so starting at the last stored row with a negative stride makes the
  // scaler read the picture from its top.
  const std::uint8_t* last_row = image + offset + std::size_t(ph - 1) * pw * 4;
  const std::uint8_t* src[4] = {last_row, nullptr, nullptr, nullptr};
  int src_stride[4] = {-pw * 4, 0, 0, 0};
  std::uint8_t* dst[4] = {scaled.data(), nullptr, nullptr, nullptr};
  int dst_stride[4] = {width * 4, 0, 0, 0};
  SwsContext* sws = sws_getContext(pw, ph, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr,
                                   nullptr, nullptr);
  if (!sws) return false;
  sws_scale(sws, src, src_stride, 0, ph, dst, dst_stride);
  sws_freeContext(sws);

  std::size_t n = std::size_t(width) * height;
  y_.assign(n, 0);
  cb_.assign(n, 0);
  cr_.assign(n, 0);
  alpha_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // White gives 56228 / 256 + 16 = 235 and black 16, so luma needs no clamp.
    int b = scaled[i * 4], g = scaled[i * 4 + 1], r = scaled[i * 4 + 2];
    // Studio-range BT.601, as the frames themselves are converted.
    y_[i] = static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
    cb_[i] = static_cast<std::uint8_t>(std::clamp((-38 * r - 74 * g + 112 * b + 128) / 256 + 128, 0, 255));
    cr_[i] = static_cast<std::uint8_t>(std::clamp((112 * r - 94 * g - 18 * b + 128) / 256 + 128, 0, 255));
    alpha_[i] = scaled[i * 4 + 3];
  }
  x_ = x;
  y_pos_ = y;
  width_ = width;
  height_ = height;
  return true;
}

void YuvLogo::Apply(AVFrame* frame) const {
  if (!Active() || !frame || frame->format != AV_PIX_FMT_YUV420P) return;
  for (int i = 0; i < height_; ++i) {
    int fy = y_pos_ + i;
    if (fy < 0 || fy >= frame->height) continue;
    for (int j = 0; j < width_; ++j) {
      int fx = x_ + j;
      if (fx < 0 || fx >= frame->width) continue;
      std::size_t at = std::size_t(i) * width_ + j;
      int weight = alpha_[at] * opacity_;
      std::uint8_t& luma = frame->data[0][std::size_t(fy) * frame->linesize[0] + fx];
      luma = Mix(luma, y_[at], weight);
      // Each chroma sample covers 2 x 2 pixels and is blended once, at the even frame position.
      // The test uses frame coordinates: with x_ = 3, logo column 1 lands on pixel 4 and colours
      // chroma column 2.
      if ((fy % 2) == 0 && (fx % 2) == 0) {
        std::size_t c1 = std::size_t(fy / 2) * frame->linesize[1] + fx / 2;
        std::size_t c2 = std::size_t(fy / 2) * frame->linesize[2] + fx / 2;
        frame->data[1][c1] = Mix(frame->data[1][c1], cb_[at], weight);
        frame->data[2][c2] = Mix(frame->data[2][c2], cr_[at], weight);
      }
    }
  }
}

}  // namespace vs::components
