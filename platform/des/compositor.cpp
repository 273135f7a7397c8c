#include "des/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace vs::des {

Picture PictureOf(const DXFrame& frame) {
  Picture p;
  p.format = AV_PIX_FMT_BGRA;  // ARGB32 in native (little-endian) byte order
  p.width = frame.width;
  p.height = frame.height;
  p.data[0] = frame.data;
  p.linesize[0] = static_cast<int>(frame.stride);
  return p;
}

namespace {
LONG RoundDiv(std::int64_t a, std::int64_t b) { return static_cast<LONG>((2 * a + b) / (2 * b)); }

PixelRect Centered(LONG inner_w, LONG inner_h, LONG outer_w, LONG outer_h) {
  LONG x = (outer_w - inner_w) / 2, y = (outer_h - inner_h) / 2;
  return {x, y, x + inner_w, y + inner_h};
}
}  // namespace

Placement PlaceSource(LONG sw, LONG sh, LONG dw, LONG dh, int stretch_mode, double sar) {
  Placement p;
  p.source = {0, 0, sw, sh};
  p.dest = {0, 0, dw, dh};
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return p;
  // Display width of the source in square pixels.
  std::int64_t disp_w = sar > 0 && sar != 1.0 ? std::max<std::int64_t>(1, std::llround(sw * sar)) : sw;
  switch (stretch_mode) {
    case RESIZEF_CROP: {
      // Natural size, centred; what does not fit is cut on both sides.
      LONG w = std::min<LONG>(sw, dw), h = std::min<LONG>(sh, dh);
      p.source = Centered(w, h, sw, sh);
      p.dest = Centered(w, h, dw, dh);
      break;
    }
    case RESIZEF_PRESERVEASPECTRATIO: {
      if (disp_w * dh > std::int64_t(sh) * dw) {  // wider than the frame: bars above and below
        LONG h = std::max<LONG>(1, RoundDiv(std::int64_t(dw) * sh, disp_w));
        p.dest = Centered(dw, h, dw, dh);
      } else {
        LONG w = std::max<LONG>(1, RoundDiv(std::int64_t(dh) * disp_w, sh));
        p.dest = Centered(w, dh, dw, dh);
      }
      break;
    }
    case RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX: {
      if (disp_w * dh > std::int64_t(sh) * dw) {  // wider: cut left and right
        LONG w = std::max<LONG>(1, RoundDiv(std::int64_t(sh) * dw * sw, std::int64_t(dh) * disp_w));
        p.source = Centered(std::min(w, sw), sh, sw, sh);
      } else {
        LONG h = std::max<LONG>(1, RoundDiv(disp_w * dh, dw));
        p.source = Centered(sw, std::min(h, sh), sw, sh);
      }
      break;
    }
    default:
      break;
  }
  return p;
}

void FrameBuffer::Resize(LONG width, LONG height) {
  width = std::max<LONG>(width, 0);
  height = std::max<LONG>(height, 0);
  pixels_.assign(std::size_t(width) * std::size_t(height), kOpaqueBlack);
  frame_ = {reinterpret_cast<BYTE*>(pixels_.data()), width, height, std::ptrdiff_t(width) * 4};
}

void FillSolid(DXFrame& frame, std::uint32_t argb) {
  for (LONG y = 0; y < frame.height; ++y) std::fill_n(frame.Row(y), frame.width, argb);
}

struct PictureScaler::Impl {
  SwsContext* context = nullptr;
  ~Impl() { sws_freeContext(context); }
};

PictureScaler::PictureScaler() : impl_(std::make_unique<Impl>()) {}
PictureScaler::~PictureScaler() = default;

bool PictureScaler::Draw(const Picture& picture, int stretch_mode, DXFrame& dest) {
  FillSolid(dest, kOpaqueBlack);
  double sar = picture.sar_num > 0 && picture.sar_den > 0 ? double(picture.sar_num) / picture.sar_den : 1.0;
  Placement place = PlaceSource(picture.width, picture.height, dest.width, dest.height, stretch_mode, sar);
  if (place.source.Width() <= 0 || place.source.Height() <= 0 || place.dest.Width() <= 0 || place.dest.Height() <= 0)
    return false;
  const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
  // Same size and format: a plain copy keeps the pixels exact.
  if (format == AV_PIX_FMT_BGRA && place.source.Width() == place.dest.Width() &&
      place.source.Height() == place.dest.Height()) {
    for (LONG y = 0; y < place.dest.Height(); ++y) {
      const std::uint8_t* src = picture.data[0] + std::ptrdiff_t(place.source.top + y) * picture.linesize[0] +
                                std::ptrdiff_t(place.source.left) * 4;
      std::memcpy(dest.Row(place.dest.top + y) + place.dest.left, src, std::size_t(place.dest.Width()) * 4);
    }
    return true;
  }
  // The scaler reads a cropped window: offset every plane by the crop origin.
  const std::uint8_t* planes[4] = {};
  int x_shift = 0, y_shift = 0;
  switch (format) {
    case AV_PIX_FMT_YUV420P: case AV_PIX_FMT_YUVJ420P: x_shift = y_shift = 1; break;
    case AV_PIX_FMT_YUV422P: case AV_PIX_FMT_YUVJ422P: x_shift = 1; break;
    default: break;
  }
  bool planar = x_shift || y_shift || format == AV_PIX_FMT_YUV444P || format == AV_PIX_FMT_YUVJ444P;
  int bytes_per_pixel = 4;
  switch (format) {
    case AV_PIX_FMT_BGR24: case AV_PIX_FMT_RGB24: bytes_per_pixel = 3; break;
    case AV_PIX_FMT_GRAY8: bytes_per_pixel = 1; break;
    default: break;
  }
  LONG crop_x = place.source.left, crop_y = place.source.top;
  if (planar) {
    crop_x &= ~((1 << x_shift) - 1);
    crop_y &= ~((1 << y_shift) - 1);
    for (int i = 0; i < 3; ++i) {
      int sx = i ? x_shift : 0, sy = i ? y_shift : 0;
      planes[i] = picture.data[i] ? picture.data[i] + std::ptrdiff_t(crop_y >> sy) * picture.linesize[i] + (crop_x >> sx)
                                  : nullptr;
    }
  } else {
    planes[0] = picture.data[0] + std::ptrdiff_t(crop_y) * picture.linesize[0] + std::ptrdiff_t(crop_x) * bytes_per_pixel;
    for (int i = 1; i < 4; ++i) planes[i] = picture.data[i];
  }
  impl_->context = sws_getCachedContext(impl_->context, place.source.Width(), place.source.Height(), format,
                                        place.dest.Width(), place.dest.Height(), AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
  if (!impl_->context) return false;
  std::uint8_t* out[4] = {reinterpret_cast<std::uint8_t*>(dest.Row(place.dest.top) + place.dest.left), nullptr,
                          nullptr, nullptr};
  int out_stride[4] = {static_cast<int>(dest.stride), 0, 0, 0};
  int rows = sws_scale(impl_->context, planes, picture.linesize, 0, place.source.Height(), out, out_stride);
  if (rows <= 0) return false;
  // The scaler leaves alpha of formats without one unspecified: make it opaque.
  for (LONG y = place.dest.top; y < place.dest.bottom; ++y) {
    std::uint32_t* row = dest.Row(y);
    for (LONG x = place.dest.left; x < place.dest.right; ++x) row[x] |= 0xFF000000u;
  }
  return true;
}

std::size_t GroupFrameBytes(const GroupFormat& format) {
  std::size_t w = std::size_t(std::max<LONG>(format.width, 0)), h = std::size_t(std::max<LONG>(format.height, 0));
  switch (format.pixel) {
    case GroupFormat::Pixel::kRgb24: return ((w * 3 + 3) & ~std::size_t(3)) * h;
    case GroupFormat::Pixel::kRgb555: return ((w * 2 + 3) & ~std::size_t(3)) * h;
    case GroupFormat::Pixel::kRgb32: return w * 4 * h;
    case GroupFormat::Pixel::kYv12: return w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2));
  }
  return 0;
}

namespace {
// Premultiplied pixels over black: the colour channels are the visible values.
inline void Channels(std::uint32_t p, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  r = std::uint8_t(p >> 16);
  g = std::uint8_t(p >> 8);
  b = std::uint8_t(p);
}

void ToYv12(const DXFrame& frame, std::uint8_t* out) {
  const LONG w = frame.width, h = frame.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
  std::uint8_t* y_plane = out;
  std::uint8_t* v_plane = out + std::size_t(w) * h;
  std::uint8_t* u_plane = v_plane + std::size_t(cw) * ch;
  // One converter per thread (each group pin has its own), kept between frames.
  struct Freer {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
  };
  thread_local std::unique_ptr<SwsContext, Freer> cached;
  SwsContext* ctx = sws_getCachedContext(cached.release(), w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
  cached.reset(ctx);
  if (!ctx) {
    std::memset(out, 0, std::size_t(w) * h + 2 * std::size_t(cw) * ch);
    return;
  }
  const std::uint8_t* src[4] = {frame.data, nullptr, nullptr, nullptr};
  int src_stride[4] = {static_cast<int>(frame.stride), 0, 0, 0};
  std::uint8_t* dst[4] = {y_plane, u_plane, v_plane, nullptr};
  int dst_stride[4] = {w, cw, cw, 0};
  sws_scale(ctx, src, src_stride, 0, h, dst, dst_stride);
}
}  // namespace

void ConvertToGroupFormat(const DXFrame& frame, const GroupFormat& format, std::uint8_t* out) {
  const LONG w = frame.width, h = frame.height;
  switch (format.pixel) {
    case GroupFormat::Pixel::kRgb24: {
      std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
      for (LONG y = 0; y < h; ++y) {
        std::uint8_t* dst = out + stride * std::size_t(h - 1 - y);  // bottom-up
        const std::uint32_t* src = frame.Row(y);
        for (LONG x = 0; x < w; ++x) {
          Channels(src[x], dst[2], dst[1], dst[0]);
          dst += 3;
        }
        for (std::size_t pad = std::size_t(w) * 3; pad < stride; ++pad) *dst++ = 0;
      }
      break;
    }
    case GroupFormat::Pixel::kRgb555: {
      std::size_t stride = (std::size_t(w) * 2 + 3) & ~std::size_t(3);
      for (LONG y = 0; y < h; ++y) {
        std::uint8_t* dst = out + stride * std::size_t(h - 1 - y);
        const std::uint32_t* src = frame.Row(y);
        for (LONG x = 0; x < w; ++x) {
          std::uint8_t r, g, b;
          Channels(src[x], r, g, b);
          std::uint16_t v = std::uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          *dst++ = std::uint8_t(v);
          *dst++ = std::uint8_t(v >> 8);
        }
        for (std::size_t pad = std::size_t(w) * 2; pad < stride; ++pad) *dst++ = 0;
      }
      break;
    }
    case GroupFormat::Pixel::kRgb32: {
      for (LONG y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(out + std::size_t(w) * 4 * std::size_t(h - 1 - y));
        const std::uint32_t* src = frame.Row(y);
        for (LONG x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
      }
      break;
    }
    case GroupFormat::Pixel::kYv12:
      ToYv12(frame, out);
      break;
  }
}

}  // namespace vs::des
