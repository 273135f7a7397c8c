#include "des/group_frame_writer.h"

#include <algorithm>
#include <cstring>

#include "base/row_bands.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vs::des {

Delivery DeliveryOf(GroupFormat::Pixel pixel) {
  switch (pixel) {
    case GroupFormat::Pixel::kRgb24: return Delivery::kRgb24;
    case GroupFormat::Pixel::kRgb555: return Delivery::kRgb555;
    case GroupFormat::Pixel::kRgb32: return Delivery::kRgb32;
    case GroupFormat::Pixel::kYv12: return Delivery::kYv12;
  }
  return Delivery::kRgb24;
}

namespace {
std::size_t RgbStride(Delivery delivery, LONG width) {
  const std::size_t bytes = delivery == Delivery::kRgb24 ? 3 : delivery == Delivery::kRgb555 ? 2 : 4;
  return (std::size_t(width) * bytes + 3) & ~std::size_t(3);
}
bool IsYuv(Delivery delivery) { return delivery == Delivery::kYv12 || delivery == Delivery::kI420; }
}  // namespace

std::size_t DeliveryFrameBytes(Delivery delivery, LONG width, LONG height) {
  const std::size_t w = std::size_t(std::max<LONG>(width, 0)), h = std::size_t(std::max<LONG>(height, 0));
  if (IsYuv(delivery)) return w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2));
  return RgbStride(delivery, width) * h;
}

GroupFrameWriter::GroupFrameWriter(LONG width, LONG height, Delivery delivery, bool fast)
    : width_(std::max<LONG>(width, 0)),
      height_(std::max<LONG>(height, 0)),
      delivery_(delivery),
      scaler_(std::make_unique<dshow::PictureScaler>(RowBandThreads(), fast)),
      fast_(fast) {}

GroupFrameWriter::~GroupFrameWriter() = default;

dshow::PictureView GroupFrameWriter::Planes(std::uint8_t* out) const {
  dshow::PictureView view;
  view.width = width_;
  view.height = height_;
  if (IsYuv(delivery_)) {
    const std::size_t cw = (std::size_t(width_) + 1) / 2, ch = (std::size_t(height_) + 1) / 2;
    std::uint8_t* first = out + std::size_t(width_) * height_;
    std::uint8_t* second = first + cw * ch;
    view.format = AV_PIX_FMT_YUV420P;
    view.data[0] = out;
    view.data[1] = delivery_ == Delivery::kYv12 ? second : first;  // YV12 stores V before U
    view.data[2] = delivery_ == Delivery::kYv12 ? first : second;
    view.linesize[0] = int(width_);
    view.linesize[1] = view.linesize[2] = int(cw);
    view.colour = dshow::ColourForOutput(width_, height_);
    return view;
  }
  // Bottom-up: the first stored row is the picture's last.
  const std::size_t stride = RgbStride(delivery_, width_);
  view.format = delivery_ == Delivery::kRgb24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
  view.data[0] = out + stride * std::size_t(std::max<LONG>(height_ - 1, 0));
  view.linesize[0] = -int(stride);
  return view;
}

void GroupFrameWriter::ClearRowPadding(std::uint8_t* out) const {
  if (delivery_ != Delivery::kRgb24) return;
  const std::size_t stride = RgbStride(delivery_, width_), row = std::size_t(width_) * 3;
  if (stride > row)
    for (LONG y = 0; y < height_; ++y) std::memset(out + stride * std::size_t(y) + row, 0, stride - row);
}

void GroupFrameWriter::Write(const DXFrame& frame, std::uint8_t* out) {
  const LONG w = std::min(frame.width, width_), h = std::min(frame.height, height_);
  switch (delivery_) {
    case Delivery::kRgb555: {
      const std::size_t stride = RgbStride(delivery_, width_);
      for (LONG y = 0; y < h; ++y) {
        std::uint8_t* dst = out + stride * std::size_t(height_ - 1 - y);
        const std::uint32_t* src = frame.Row(y);
        for (LONG x = 0; x < w; ++x) {
          // Premultiplied pixels over black: the colour channels are the visible values.
          const std::uint32_t p = src[x];
          const std::uint16_t v = std::uint16_t((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F));
          *dst++ = std::uint8_t(v);
          *dst++ = std::uint8_t(v >> 8);
        }
        std::memset(dst, 0, stride - std::size_t(w) * 2);
      }
      return;
    }
    case Delivery::kRgb32: {
      ForEachRowBand(h, std::size_t(w) * 4, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
          auto* dst = reinterpret_cast<std::uint32_t*>(out + std::size_t(width_) * 4 * std::size_t(height_ - 1 - y));
          const std::uint32_t* src = frame.Row(y);
          for (LONG x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
        }
      });
      return;
    }
    case Delivery::kRgb24:
    case Delivery::kYv12:
    case Delivery::kI420: {
      dshow::PictureView from;
      from.data[0] = frame.data;
      from.linesize[0] = int(frame.stride);
      from.format = AV_PIX_FMT_BGRA;
      from.width = w;
      from.height = h;
      if (!scaler_->Convert(from, Planes(out))) std::memset(out, 0, FrameBytes());
      ClearRowPadding(out);
      return;
    }
  }
}

bool GroupFrameWriter::KeepsPlanes() const { return IsYuv(delivery_); }

KeptPlanes GroupFrameWriter::KeptIn(const std::uint8_t* planes) const {
  const dshow::PictureView view = Planes(const_cast<std::uint8_t*>(planes));
  KeptPlanes kept;
  for (int i = 0; i < 3; ++i) {
    kept.data[i] = view.data[i];
    kept.linesize[i] = view.linesize[i];
  }
  return kept;
}

bool GroupFrameWriter::KeepInPlace(const Picture& picture, KeptPlanes* kept) const {
  dshow::PictureView from, delivered;
  delivered.format = AV_PIX_FMT_YUV420P;
  delivered.width = width_;
  delivered.height = height_;
  delivered.colour = dshow::ColourForOutput(width_, height_);
  if (!KeepsPlanes() || !ViewOfPicture(picture, {0, 0, width_, height_}, &from) ||
      !dshow::PictureScaler::SamePlanarYuv(from, delivered))
    return false;
  for (int i = 0; i < 3; ++i) {
    kept->data[i] = from.data[i];
    kept->linesize[i] = from.linesize[i];
  }
  return true;
}

void GroupFrameWriter::WriteKeeping(const DXFrame& frame, const KeptPlanes& planes, const DXFrame& base,
                                    std::uint8_t* out, LONG first_row, LONG end_row) {
  if (end_row < 0) end_row = height_;
  if (!KeepsPlanes() || frame.width != width_ || frame.height != height_ || base.width != width_ ||
      base.height != height_ || width_ == 0 || height_ == 0) {
    Write(frame, out);
    return;
  }
  const bool all_rows = first_row <= 0 && end_row >= height_;
  // At an odd height the chroma rows do not pair up with the luma rows
  // (the conversion's vertical chroma filter is then not two rows wide), so
  // rows cannot be converted apart from the rest: the whole frame is.
  if (height_ % 2 != 0 || (!all_rows && (first_row % kBlockRows || (end_row % kBlockRows && end_row != height_)))) {
    if (!all_rows) {
      // Rows are left out only in whole blocks of an even height: else the
      // picture as it was.
      CopyRows(planes, 0, height_, out);
      return;
    }
    Write(frame, out);
    KeepUnchanged(frame, planes, base, 0, height_, out);
    return;
  }
  // Blocks of rows the composition left as they were (a caption changes a
  // band of the frame) go out as the kept planes; runs of changed blocks are
  // converted.
  const LONG blocks = (height_ + kBlockRows - 1) / kBlockRows;
  const LONG first_block = all_rows ? 0 : std::clamp<LONG>(first_row / kBlockRows, 0, blocks);
  const LONG end_block = all_rows ? blocks : std::clamp<LONG>((end_row + kBlockRows - 1) / kBlockRows, first_block, blocks);
  const std::size_t row_bytes = std::size_t(width_) * 4;
  changed_blocks_.assign(std::size_t(blocks), 0);
  ForEachRowBand(int(end_block - first_block), row_bytes * kBlockRows, [&](int first, int end) {
    for (int b = first_block + first; b < first_block + end; ++b)
      for (LONG y = b * kBlockRows; y < std::min<LONG>((b + 1) * kBlockRows, height_) && !changed_blocks_[b]; ++y)
        changed_blocks_[b] = std::memcmp(frame.Row(y), base.Row(y), row_bytes) != 0;
  });
  for (LONG b = 0; b < blocks;) {
    LONG end = b + 1;
    while (end < blocks && changed_blocks_[end] == changed_blocks_[b]) ++end;
    const LONG run_first = b * kBlockRows, run_end = std::min<LONG>(end * kBlockRows, height_);
    if (!changed_blocks_[b]) {
      CopyRows(planes, run_first, run_end, out);
    } else if (WriteRows(frame, run_first, run_end, out)) {
      KeepUnchanged(frame, planes, base, run_first, run_end, out);
    } else if (all_rows) {
      Write(frame, out);  // the run could not be set up: the whole frame, as Write does it
      KeepUnchanged(frame, planes, base, 0, height_, out);
      return;
    } else {
      CopyRows(planes, run_first, run_end, out);  // only these rows were composed: the picture as it was
    }
    b = end;
  }
}

bool GroupFrameWriter::WriteRows(const DXFrame& frame, LONG first, LONG end, std::uint8_t* out) {
  if (!rows_scaler_) rows_scaler_ = std::make_unique<dshow::PictureScaler>(RowBandThreads(), fast_);
  dshow::PictureView from;
  from.data[0] = frame.data + std::ptrdiff_t(first) * frame.stride;
  from.linesize[0] = int(frame.stride);
  from.format = AV_PIX_FMT_BGRA;
  from.width = width_;
  from.height = end - first;
  dshow::PictureView to = Planes(out);
  to.data[0] += std::ptrdiff_t(first) * to.linesize[0];
  for (int i = 1; i < 3; ++i) to.data[i] += std::ptrdiff_t(first / 2) * to.linesize[i];
  to.height = end - first;
  // The colour rule belongs to the whole frame's size, not the run's.
  return rows_scaler_->Convert(from, to);
}

void GroupFrameWriter::CopyRows(const KeptPlanes& kept, LONG first, LONG end, std::uint8_t* out) const {
  const dshow::PictureView to = Planes(out);
  for (int i = 0; i < 3; ++i) {
    const LONG from_row = i == 0 ? first : first / 2, end_row = i == 0 ? end : (end + 1) / 2;
    const std::size_t row_bytes = std::size_t(i == 0 ? width_ : (width_ + 1) / 2);
    auto* dst = const_cast<std::uint8_t*>(to.data[i]) + std::ptrdiff_t(from_row) * to.linesize[i];
    const std::uint8_t* src = kept.data[i] + std::ptrdiff_t(from_row) * kept.linesize[i];
    if (kept.linesize[i] == to.linesize[i]) {  // one block (the delivered layout has no gaps)
      std::memcpy(dst, src, std::size_t(end_row - from_row) * std::size_t(to.linesize[i]));
      continue;
    }
    for (LONG y = from_row; y < end_row; ++y, dst += to.linesize[i], src += kept.linesize[i])
      std::memcpy(dst, src, row_bytes);
  }
}

void GroupFrameWriter::KeepUnchanged(const DXFrame& frame, const KeptPlanes& kept, const DXFrame& base, LONG first,
                                     LONG end, std::uint8_t* out) const {
  const dshow::PictureView to = Planes(out);
  std::uint8_t* const luma = const_cast<std::uint8_t*>(to.data[0]);
  std::uint8_t* const chroma_u = const_cast<std::uint8_t*>(to.data[1]);
  std::uint8_t* const chroma_v = const_cast<std::uint8_t*>(to.data[2]);
  const LONG chroma_width = (width_ + 1) / 2, first_pair = first / 2;
  ForEachRowBand((end - first + 1) / 2, std::size_t(width_) * 16, [&](int first_band, int end_band) {
    for (LONG cy = first_pair + first_band; cy < first_pair + end_band; ++cy) {
      const LONG y0 = 2 * cy, y1 = std::min<LONG>(y0 + 1, height_ - 1);
      const std::uint32_t *f0 = frame.Row(y0), *f1 = frame.Row(y1), *b0 = base.Row(y0), *b1 = base.Row(y1);
      std::uint8_t* luma0 = luma + std::ptrdiff_t(y0) * to.linesize[0];
      std::uint8_t* luma1 = luma + std::ptrdiff_t(y1) * to.linesize[0];
      const std::uint8_t* kept0 = kept.data[0] + std::ptrdiff_t(y0) * kept.linesize[0];
      const std::uint8_t* kept1 = kept.data[0] + std::ptrdiff_t(y1) * kept.linesize[0];
      std::uint8_t* const out_u = chroma_u + std::ptrdiff_t(cy) * to.linesize[1];
      std::uint8_t* const out_v = chroma_v + std::ptrdiff_t(cy) * to.linesize[2];
      const std::uint8_t* const kept_u = kept.data[1] + std::ptrdiff_t(cy) * kept.linesize[1];
      const std::uint8_t* const kept_v = kept.data[2] + std::ptrdiff_t(cy) * kept.linesize[2];
      for (LONG cx = 0; cx < chroma_width; ++cx) {
        const LONG x0 = 2 * cx, x1 = std::min<LONG>(x0 + 1, width_ - 1);
        const bool same00 = f0[x0] == b0[x0], same01 = f0[x1] == b0[x1];
        const bool same10 = f1[x0] == b1[x0], same11 = f1[x1] == b1[x1];
        if (same00) luma0[x0] = kept0[x0];
        if (same01) luma0[x1] = kept0[x1];
        if (same10) luma1[x0] = kept1[x0];
        if (same11) luma1[x1] = kept1[x1];
        if (same00 && same01 && same10 && same11) {
          out_u[cx] = kept_u[cx];
          out_v[cx] = kept_v[cx];
        }
      }
    }
  });
}

bool GroupFrameWriter::TakesStraight(const Picture& picture) const {
  const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  if (!desc || (desc->flags & AV_PIX_FMT_FLAG_ALPHA) || (desc->flags & AV_PIX_FMT_FLAG_PAL)) return false;
  switch (delivery_) {
    case Delivery::kRgb24:
    case Delivery::kRgb32:
      return true;
    case Delivery::kRgb555:
      return false;
    case Delivery::kYv12:
    case Delivery::kI420: {
      // YUV to YUV keeps the numbers, so the matrices must agree.
      if (desc->flags & AV_PIX_FMT_FLAG_RGB) return false;
      dshow::PictureView view;
      return ViewOfPicture(picture, {0, 0, picture.width, picture.height}, &view) &&
             view.colour.bt709 == dshow::ColourForOutput(width_, height_).bt709;
    }
  }
  return false;
}

bool GroupFrameWriter::WritePicture(const Picture& picture, const PixelRect& window, std::uint8_t* out) {
  dshow::PictureView from;
  if (!ViewOfPicture(picture, window, &from)) return false;
  const dshow::PictureView to = Planes(out);
  if (!scaler_->Convert(from, to)) return false;
  ClearRowPadding(out);
  return true;
}

std::size_t GroupFrameBytes(const GroupFormat& format) {
  return DeliveryFrameBytes(DeliveryOf(format.pixel), format.width, format.height);
}

void ConvertToGroupFormat(const DXFrame& frame, const GroupFormat& format, std::uint8_t* out) {
  GroupFrameWriter(format.width, format.height, DeliveryOf(format.pixel)).Write(frame, out);
}

}  // namespace vs::des
