/*
 * Works out where a picture goes in a frame and draws it there as 32-bit BGRA. PlaceSource picks a
 * source and a destination rectangle, ViewOfPicture turns the source rectangle into plane pointers
 * without copying, and the dshow scaler converts into the destination. PictureScaler::Draw scales
 * as needed and leaves a black frame on failure, while DrawArea converts part of a picture of the
 * frame's own size. Pictures and views only point at pixels owned elsewhere, so those must outlive
 * them.
 */
#include "des/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/row_bands.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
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
// Rounds halves up for a non-negative a and a positive b: 5 / 2 becomes (10 + 2) / 4 = 3.
LONG RoundDiv(std::int64_t a, std::int64_t b) { return static_cast<LONG>((2 * a + b) / (2 * b)); }

// When the space left over is odd, the extra pixel goes to the right or bottom: 3 in 6 gives x =
// 1.
PixelRect Centered(LONG inner_w, LONG inner_h, LONG outer_w, LONG outer_h) {
  LONG x = (outer_w - inner_w) / 2, y = (outer_h - inner_h) / 2;
  return {x, y, x + inner_w, y + inner_h};
}
}  // namespace

Placement PlaceSource(LONG sw, LONG sh, LONG dw, LONG dh, int stretch_mode, double sar) {
  Placement p;
  // The whole source over the whole frame is the result for plain stretching, for unlisted modes
  // and for empty sizes.
  p.source = {0, 0, sw, sh};
  p.dest = {0, 0, dw, dh};
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return p;
  // Display width of the source in square pixels.
  std::int64_t disp_w = sar > 0 && sar != 1.0 ? std::max<std::int64_t>(1, std::llround(sw * sar)) : sw;
  // A source 720 wide with a pixel aspect of 16:15 counts as 768 wide in the two aspect-preserving
  // modes; cropping works on stored pixels.
  switch (stretch_mode) {
    case RESIZEF_CROP: {
      // Natural size, centred; what does not fit is cut on both sides.
      LONG w = std::min<LONG>(sw, dw), h = std::min<LONG>(sh, dh);
      // 720 x 480 into 640 x 576 takes source columns 40 to 679 and puts them at rows 48 to 527.
      p.source = Centered(w, h, sw, sh);
      p.dest = Centered(w, h, dw, dh);
      break;
    }
    case RESIZEF_PRESERVEASPECTRATIO: {
      // Cross-multiplying in 64 bits compares the aspect ratios with no division to round. 1920 x
      // 1080 into 640 x 480 gets 360 rows, with bars of 60 above and below.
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
        // The factor sw / disp_w turns display pixels back into stored ones. 1920 x 1080 into 640
        // x 480 keeps 1440 columns, 240 to 1679.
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
  ResizeUnfilled(width, height);
  std::fill_n(pixels_.get(), std::size_t(frame_.width) * std::size_t(frame_.height), kOpaqueBlack);
}

// The pixels are left uninitialised, so the caller must write them before reading. Pointers into
// the former buffer are invalid afterwards, even when the size is unchanged.
void FrameBuffer::ResizeUnfilled(LONG width, LONG height) {
  width = std::max<LONG>(width, 0);
  height = std::max<LONG>(height, 0);
  pixels_.reset();  // the old frame goes before the new one comes
  pixels_.reset(new std::uint32_t[std::size_t(width) * std::size_t(height)]);
  frame_ = {reinterpret_cast<BYTE*>(pixels_.get()), width, height, std::ptrdiff_t(width) * 4};
}

void FillSolid(DXFrame& frame, std::uint32_t argb) {
  ForEachRowBand(frame.height, std::size_t(frame.width) * 4, [&](int first, int end) {
    for (int y = first; y < end; ++y) std::fill_n(frame.Row(y), frame.width, argb);
  });
}

void FillOutside(DXFrame& frame, const PixelRect& keep, std::uint32_t argb) {
  // Keeping right at or beyond left turns an inverted or outside rectangle into an empty one, and
  // the whole frame is then filled.
  const LONG left = std::clamp<LONG>(keep.left, 0, frame.width), right = std::clamp<LONG>(keep.right, left, frame.width);
  const LONG top = std::clamp<LONG>(keep.top, 0, frame.height), bottom = std::clamp<LONG>(keep.bottom, top, frame.height);
  for (LONG y = 0; y < frame.height; ++y) {
    std::uint32_t* row = frame.Row(y);
    if (y < top || y >= bottom) {
      std::fill_n(row, frame.width, argb);
    } else {
      std::fill(row, row + left, argb);
      std::fill(row + right, row + frame.width, argb);
    }
  }
}

bool ViewOfPicture(const Picture& picture, const PixelRect& window, dshow::PictureView* view) {
  const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  // Hardware, bit-packed and palette formats are refused, as a plane pointer plus a byte step per
  // pixel does not lead to their colours.
  if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)) ||
      window.Width() <= 0 || window.Height() <= 0 || window.left < 0 || window.top < 0 ||
      window.right > picture.width || window.bottom > picture.height)
    return false;
  int steps[4] = {};
  av_image_fill_max_pixsteps(steps, nullptr, desc);
  // A corner inside a chroma sample moves left or up to its start.
  const LONG x = window.left & ~((1 << desc->log2_chroma_w) - 1), y = window.top & ~((1 << desc->log2_chroma_h) - 1);
  *view = {};
  for (int i = 0; i < 4; ++i) {
    if (!picture.data[i]) continue;
    const bool chroma = i == 1 || i == 2;
    // With 4:2:0 and a window starting at column 5, x becomes 4 and the chroma planes start at
    // column 2.
    const LONG px = chroma ? x >> desc->log2_chroma_w : x, py = chroma ? y >> desc->log2_chroma_h : y;
    view->data[i] = picture.data[i] + std::ptrdiff_t(py) * picture.linesize[i] + std::ptrdiff_t(px) * steps[i];
    view->linesize[i] = picture.linesize[i];
  }
  view->format = format;
  // The right and bottom edges stay put, so a moved corner makes the view slightly larger than the
  // window.
  view->width = window.right - x;
  view->height = window.bottom - y;
  view->colour = dshow::ColourOfPicture(picture.width, picture.height, format,
                                        static_cast<AVColorSpace>(picture.colorspace),
                                        static_cast<AVColorRange>(picture.color_range));
  return true;
}

Placement PlacePicture(const Picture& picture, LONG w, LONG h, int stretch_mode) {
  // A missing or non-positive sample aspect counts as square pixels.
  const double sar = picture.sar_num > 0 && picture.sar_den > 0 ? double(picture.sar_num) / picture.sar_den : 1.0;
  return PlaceSource(picture.width, picture.height, w, h, stretch_mode, sar);
}

PictureScaler::PictureScaler(bool fast)
    : fast_(fast), scaler_(std::make_unique<dshow::PictureScaler>(RowBandThreads(), fast)) {}
PictureScaler::~PictureScaler() = default;

bool PictureScaler::Draw(const Picture& picture, int stretch_mode, DXFrame& dest) {
  const Placement place = PlacePicture(picture, dest.width, dest.height, stretch_mode);
  dshow::PictureView from;
  if (place.dest.Width() <= 0 || place.dest.Height() <= 0 || !ViewOfPicture(picture, place.source, &from)) {
    FillSolid(dest, kOpaqueBlack);
    return false;
  }
  FillOutside(dest, place.dest, kOpaqueBlack);
  const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
  // Same size and format: a plain copy keeps the pixels exact.
  if (format == AV_PIX_FMT_BGRA && from.width == place.dest.Width() && from.height == place.dest.Height()) {
    for (LONG y = 0; y < place.dest.Height(); ++y)
      std::memcpy(dest.Row(place.dest.top + y) + place.dest.left, from.data[0] + std::ptrdiff_t(y) * from.linesize[0],
                  std::size_t(place.dest.Width()) * 4);
    return true;
  }
  dshow::PictureView to;
  // The destination view starts at the placed rectangle's corner but keeps the frame's full
  // stride, so rows land in the right place between the bars.
  to.data[0] = reinterpret_cast<const std::uint8_t*>(dest.Row(place.dest.top) + place.dest.left);
  to.linesize[0] = static_cast<int>(dest.stride);
  to.format = AV_PIX_FMT_BGRA;
  to.width = place.dest.Width();
  to.height = place.dest.Height();
  if (!scaler_->Convert(from, to)) {
    FillSolid(dest, kOpaqueBlack);
    return false;
  }
  // The frame is premultiplied: a picture with an alpha channel shows as
  // opaque, as pictures without one come out of the scaler.
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  if (desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA))
    for (LONG y = place.dest.top; y < place.dest.bottom; ++y) {
      std::uint32_t* row = dest.Row(y);
      for (LONG x = place.dest.left; x < place.dest.right; ++x) row[x] |= 0xFF000000u;
    }
  return true;
}

bool PictureScaler::DrawArea(const Picture& picture, const PixelRect& area, DXFrame& dest) {
  // Nothing is scaled here, so the sizes must match. Where chroma is halved, ViewOfPicture would
  // move an odd corner and make the source view larger than the destination.
  if (picture.width != dest.width || picture.height != dest.height || area.top < 0 || area.top % 2 ||
      area.left < 0 || area.left % 2 || area.bottom > dest.height || area.right > dest.width)
    return false;
  if (area.Height() <= 0 || area.Width() <= 0) return true;
  dshow::PictureView from;
  if (!ViewOfPicture(picture, area, &from)) return false;
  // The colour rule is the whole picture's (ViewOfPicture took it from its size).
  dshow::PictureView to;
  to.data[0] = reinterpret_cast<const std::uint8_t*>(dest.Row(area.top) + area.left);
  to.linesize[0] = static_cast<int>(dest.stride);
  to.format = AV_PIX_FMT_BGRA;
  to.width = area.Width();
  to.height = area.Height();
  // Made at first use and kept apart from scaler_, so area and whole-picture conversions do not
  // share a converter.
  if (!rows_scaler_) rows_scaler_ = std::make_unique<dshow::PictureScaler>(RowBandThreads(), fast_);
  return rows_scaler_->Convert(from, to);
}

}  // namespace vs::des
