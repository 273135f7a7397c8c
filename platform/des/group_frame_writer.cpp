/*
 * Turns composed frames, or decoded pictures directly, into the bytes of the delivered pixel
 * format. Planes describes the output buffer for the conversions and plane copies, while the
 * 16-bit and 32-bit formats are packed by loops in Write. For planar YUV, WriteKeeping compares
 * the composed frame with the base it started from and sends the source's own planes where nothing
 * changed, so those pixels do not go through RGB and back. It converts only runs of changed rows
 * and then restores the unchanged pixels inside them.
 */
#include "des/group_frame_writer.h"

#include <algorithm>
#include <cstring>

#include "base/row_bands.h"
#include "des/overlay_on_planes.h"

extern "C" {
#include <libavutil/imgutils.h>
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
  // Reached only by a value that is none of the enumerators.
  return Delivery::kRgb24;
}

namespace {
std::size_t RgbStride(Delivery delivery, LONG width) {
  const std::size_t bytes = delivery == Delivery::kRgb24 ? 3 : delivery == Delivery::kRgb555 ? 2 : 4;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and get a
  // stride of 16.
  return (std::size_t(width) * bytes + 3) & ~std::size_t(3);
}
bool IsYuv(Delivery delivery) { return delivery == Delivery::kYv12 || delivery == Delivery::kI420; }
}  // namespace

std::size_t DeliveryFrameBytes(Delivery delivery, LONG width, LONG height) {
  const std::size_t w = std::size_t(std::max<LONG>(width, 0)), h = std::size_t(std::max<LONG>(height, 0));
  // Chroma sizes round up, so odd sizes keep their last column and row: 5 x 3 gives 15 + 2 * (3 *
  // 2) = 27 bytes.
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

// The view points into `out` and owns nothing. Its planes are in the order Y, U, V whichever
// chroma plane is stored first, so callers can use index 1 for U in both YUV layouts.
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
  // With a stride of 16 and 3 rows, the top row starts at offset 32 and the negative line size
  // walks back to offset 0. The max keeps the offset from wrapping round at height 0.
  view.data[0] = out + stride * std::size_t(std::max<LONG>(height_ - 1, 0));
  view.linesize[0] = -int(stride);
  return view;
}

void GroupFrameWriter::ClearRowPadding(std::uint8_t* out) const {
  if (delivery_ != Delivery::kRgb24) return;
  const std::size_t stride = RgbStride(delivery_, width_), row = std::size_t(width_) * 3;
  // The conversion fills just the pixels, so without this the padding would carry whatever the
  // buffer held before.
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
          // The top five bits of each channel are kept: 0xFFFF8000 has red 31, green 16 and blue
          // 0, which packs to 0x7E00 and is stored as the bytes 00 7E.
          const std::uint16_t v = std::uint16_t((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F));
          *dst++ = std::uint8_t(v);
          *dst++ = std::uint8_t(v >> 8);
        }
        // Clears the rest of the row, which covers the padding and also the columns a narrower
        // frame does not reach.
        std::memset(dst, 0, stride - std::size_t(w) * 2);
      }
      return;
    }
    case Delivery::kRgb32: {
      // Each band writes its own output rows, so the bands need no locking between them.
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
      // A 32-bit ARGB value lies in memory as B, G, R, A on a little-endian machine, hence this
      // format.
      from.format = AV_PIX_FMT_BGRA;
      from.width = w;
      from.height = h;
      // A failed conversion leaves zeros instead of a partly written frame or an old one.
      if (!scaler_->Convert(from, Planes(out))) std::memset(out, 0, FrameBytes());
      ClearRowPadding(out);
      return;
    }
  }
}

bool GroupFrameWriter::KeepsPlanes() const { return IsYuv(delivery_); }

KeptPlanes GroupFrameWriter::KeptIn(const std::uint8_t* planes) const {
  // The const_cast only serves to reuse the layout from Planes; nothing is written through the
  // view here.
  const dshow::PictureView view = Planes(const_cast<std::uint8_t*>(planes));
  KeptPlanes kept;
  for (int i = 0; i < 3; ++i) {
    kept.data[i] = view.data[i];
    kept.linesize[i] = view.linesize[i];
  }
  return kept;
}

// Describes the picture's own planes without copying them, so `kept` is usable only as long as the
// picture's memory is. It succeeds only when those planes already have the delivered form, and
// leaves `kept` alone otherwise.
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
                                    std::uint8_t* out) {
  WriteKeeping(frame, planes, base, out, {0, 0, width_, height_});
}

// `composed` is the part of the frame that was drawn; pixels outside it are not compared and go
// out from the kept planes. `frame` and `base` need valid pixels inside it, and `planes` must
// describe the whole output size.
void GroupFrameWriter::WriteKeeping(const DXFrame& frame, const KeptPlanes& planes, const DXFrame& base,
                                    std::uint8_t* out, const PixelRect& composed) {
  // Frame, base and planes are compared at equal coordinates, which needs planar output and equal
  // sizes; otherwise the frame is simply converted.
  if (!KeepsPlanes() || frame.width != width_ || frame.height != height_ || base.width != width_ ||
      base.height != height_ || width_ == 0 || height_ == 0) {
    Write(frame, out);
    return;
  }
  const PixelRect whole{0, 0, width_, height_};
  const bool all = composed == whole;
  // An edge is accepted on a multiple of kBlockRows or at the frame's own end, since the last
  // block may be a short one.
  const auto on_block = [](LONG at, LONG end) { return at % kBlockRows == 0 || at == end; };
  // At an odd height the chroma rows do not pair up with the luma rows
  // (the conversion's vertical chroma filter is then not two rows wide), so
  // rows cannot be converted apart from the rest: the whole frame is. Columns
  // are left out only at even widths, for the same reason.
  const bool blocks_ok = composed.left >= 0 && composed.top >= 0 && composed.right <= width_ &&
                         composed.bottom <= height_ && on_block(composed.left, width_) &&
                         on_block(composed.top, height_) && on_block(composed.right, width_) &&
                         on_block(composed.bottom, height_) && (width_ % 2 == 0 || composed.Width() == width_ ||
                                                                 composed.Width() <= 0);
  if (height_ % 2 != 0 || (!all && !blocks_ok)) {
    if (!all) {
      // Parts are left out only in whole blocks at even sizes: else the
      // picture as it was.
      CopyRows(planes, 0, height_, out);
      return;
    }
    Write(frame, out);
    // Write has converted every pixel, so the unchanged ones are put back from the planes
    // afterwards.
    KeepUnchanged(frame, planes, base, whole, out);
    return;
  }
  // Blocks of rows the composition left as they were (a caption changes a
  // band of the frame) go out as the kept planes; runs of changed blocks are
  // converted, in the composed columns alone.
  const LONG blocks = (height_ + kBlockRows - 1) / kBlockRows;
  const bool empty = composed.Width() <= 0 || composed.Height() <= 0;
  const LONG first_block = empty ? 0 : composed.top / kBlockRows;
  // The start rounds down and the end rounds up to whole blocks. Supposing blocks of 16 rows, a
  // part from row 32 to row 70 of a 70-row frame gives blocks 2 up to, not including, 5. The max
  // keeps the count from going negative.
  const LONG end_block = empty ? 0 : std::max<LONG>((composed.bottom + kBlockRows - 1) / kBlockRows, first_block);
  const std::size_t column_bytes = std::size_t(std::max<LONG>(composed.Width(), 0)) * 4;
  // Blocks outside the composed rows keep the 0 set here and so count as unchanged without being
  // compared.
  changed_blocks_.assign(std::size_t(blocks), 0);
  // Each band sets the flags of its own blocks only. A block's comparison stops at the first row
  // that differs.
  ForEachRowBand(int(end_block - first_block), column_bytes * kBlockRows, [&](int first, int end) {
    for (int b = first_block + first; b < first_block + end; ++b)
      for (LONG y = b * kBlockRows; y < std::min<LONG>((b + 1) * kBlockRows, height_) && !changed_blocks_[b]; ++y)
        changed_blocks_[b] = std::memcmp(frame.Row(y) + composed.left, base.Row(y) + composed.left, column_bytes) != 0;
  });
  const bool all_columns = composed.left == 0 && composed.right == width_;
  // Neighbouring blocks with the same flag are handled as one run, which means fewer conversions:
  // the flags 0 1 1 0 give three runs.
  for (LONG b = 0; b < blocks;) {
    LONG end = b + 1;
    while (end < blocks && changed_blocks_[end] == changed_blocks_[b]) ++end;
    const LONG run_first = b * kBlockRows, run_end = std::min<LONG>(end * kBlockRows, height_);
    const PixelRect run{composed.left, run_first, composed.right, run_end};
    const bool changed = changed_blocks_[b];
    // Unchanged rows, and the columns beside a composed part, go out as the
    // planes were.
    if (!changed || !all_columns) CopyRows(planes, run_first, run_end, out);
    if (changed) {
      if (WriteArea(frame, run, out)) {
        // A changed run still holds untouched pixels, for instance beside a caption's letters;
        // these get their kept values back.
        KeepUnchanged(frame, planes, base, run, out);
      } else if (all) {
        Write(frame, out);  // the run could not be set up: the whole frame, as Write does it
        // Write has just overwritten the runs done before as well, so the restoring covers the
        // whole frame and the loop ends here.
        KeepUnchanged(frame, planes, base, whole, out);
        // With only some columns composed, the rows were already copied from the planes above, so
        // nothing is left to do in that case.
        return;
      } else if (all_columns) {
        CopyRows(planes, run_first, run_end, out);  // only these rows were composed: the picture as it was
      }
    }
    b = end;
  }
}

// Converts one rectangle of the frame into the same place of the planar output. Left and top must
// be even, because the chroma position is found by halving them; WriteKeeping passes block edges.
bool GroupFrameWriter::WriteArea(const DXFrame& frame, const PixelRect& area, std::uint8_t* out) {
  // A scaler of its own, so that changing area sizes do not disturb the set-up scaler_ keeps for
  // whole frames.
  if (!rows_scaler_) rows_scaler_ = std::make_unique<dshow::PictureScaler>(RowBandThreads(), fast_);
  dshow::PictureView from;
  from.data[0] = reinterpret_cast<const std::uint8_t*>(frame.Row(area.top) + area.left);
  from.linesize[0] = int(frame.stride);
  from.format = AV_PIX_FMT_BGRA;
  from.width = area.Width();
  from.height = area.Height();
  dshow::PictureView to = Planes(out);
  // For an area at left 16 and top 32, luma moves by 32 rows and 16 bytes, and each chroma plane
  // by 16 rows and 8 bytes.
  to.data[0] += std::ptrdiff_t(area.top) * to.linesize[0] + area.left;
  for (int i = 1; i < 3; ++i) to.data[i] += std::ptrdiff_t(area.top / 2) * to.linesize[i] + area.left / 2;
  to.width = area.Width();
  to.height = area.Height();
  // The colour rule belongs to the whole frame's size, not the area's.
  if (area.left == 0 && area.right == width_) return rows_scaler_->Convert(from, to);
  // The conversion's vector code writes rows in whole blocks, past the end
  // of a part's row onto the pixels beside it: a part goes through rows of
  // its own first.
  dshow::PictureView part = to;
  int row_bytes[4] = {};
  if (av_image_fill_linesizes(row_bytes, AV_PIX_FMT_YUV420P, area.Width()) < 0) return false;
  const int rows[3] = {area.Height(), (area.Height() + 1) / 2, (area.Height() + 1) / 2};
  std::size_t offsets[3] = {}, total = 0;
  for (int i = 0; i < 3; ++i) {
    // The extra kPartRowAlign after the aligned width leaves a gap at the end of each row, where
    // writes past the picture do no harm. Each plane also gets one spare row.
    part.linesize[i] = FFALIGN(row_bytes[i], kPartRowAlign) + kPartRowAlign;
    offsets[i] = total;
    total += std::size_t(part.linesize[i]) * std::size_t(rows[i] + 1);
  }
  // Resized before the plane pointers are taken, as growing may move the buffer. It is a member so
  // that later areas can reuse the memory.
  part_planes_.resize(total);
  for (int i = 0; i < 3; ++i) part.data[i] = part_planes_.data() + offsets[i];
  if (!rows_scaler_->Convert(from, part)) return false;
  // Copies only the area's real bytes, leaving the pixels beside it in `out` as they were.
  for (int i = 0; i < 3; ++i)
    for (int y = 0; y < rows[i]; ++y)
      std::memcpy(const_cast<std::uint8_t*>(to.data[i]) + std::ptrdiff_t(y) * to.linesize[i],
                  part.data[i] + std::ptrdiff_t(y) * part.linesize[i], std::size_t(row_bytes[i]));
  return true;
}

// Copies full-width rows from `first` up to `end`. `first` should be even, so that it starts a
// chroma row; an odd `end` rounds up, so rows 0 to 5 take chroma rows 0 to 3 and the last luma row
// keeps its colour.
void GroupFrameWriter::CopyRows(const KeptPlanes& kept, LONG first, LONG end, std::uint8_t* out) const {
  const dshow::PictureView to = Planes(out);
  for (int i = 0; i < 3; ++i) {
    const LONG from_row = i == 0 ? first : first / 2, end_row = i == 0 ? end : (end + 1) / 2;
    const std::size_t row_bytes = std::size_t(i == 0 ? width_ : (width_ + 1) / 2);
    auto* dst = const_cast<std::uint8_t*>(to.data[i]) + std::ptrdiff_t(from_row) * to.linesize[i];
    const std::uint8_t* src = kept.data[i] + std::ptrdiff_t(from_row) * kept.linesize[i];
    if (kept.linesize[i] == to.linesize[i]) {  // one block (the delivered layout has no gaps)
      // Equal line sizes mean the source has no gaps either, so one copy takes all rows of the
      // plane.
      std::memcpy(dst, src, std::size_t(end_row - from_row) * std::size_t(to.linesize[i]));
      continue;
    }
    for (LONG y = from_row; y < end_row; ++y, dst += to.linesize[i], src += kept.linesize[i])
      std::memcpy(dst, src, row_bytes);
  }
}

// Expects `out` to hold the converted area already and overwrites parts of it with kept values. It
// works in blocks of 2 x 2 pixels, the share of one chroma sample.
void GroupFrameWriter::KeepUnchanged(const DXFrame& frame, const KeptPlanes& kept, const DXFrame& base,
                                     const PixelRect& area, std::uint8_t* out) const {
  const dshow::PictureView to = Planes(out);
  std::uint8_t* const luma = const_cast<std::uint8_t*>(to.data[0]);
  std::uint8_t* const chroma_u = const_cast<std::uint8_t*>(to.data[1]);
  std::uint8_t* const chroma_v = const_cast<std::uint8_t*>(to.data[2]);
  const LONG first_column = area.left / 2, end_column = (area.right + 1) / 2, first_pair = area.top / 2;
  // Bands are counted in pairs of rows, so no two bands write the same chroma row.
  ForEachRowBand((area.Height() + 1) / 2, std::size_t(area.Width()) * 16, [&](int first_band, int end_band) {
    for (LONG cy = first_pair + first_band; cy < first_pair + end_band; ++cy) {
      // At an odd height the last pair has a single row: for height 5 and cy 2, both y0 and y1 are
      // 4. Columns are held inside the width in the same way.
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
      for (LONG cx = first_column; cx < end_column; ++cx) {
        const LONG x0 = 2 * cx, x1 = std::min<LONG>(x0 + 1, width_ - 1);
        const bool same00 = f0[x0] == b0[x0], same01 = f0[x1] == b0[x1];
        const bool same10 = f1[x0] == b1[x0], same11 = f1[x1] == b1[x1];
        if (same00) luma0[x0] = kept0[x0];
        if (same01) luma0[x1] = kept0[x1];
        if (same10) luma1[x0] = kept1[x0];
        if (same11) luma1[x1] = kept1[x1];
        // One chroma sample stands for all four pixels, so a single changed pixel makes the block
        // keep its converted chroma, while the unchanged pixels still get their kept luma.
        if (same00 && same01 && same10 && same11) {
          out_u[cx] = kept_u[cx];
          out_v[cx] = kept_v[cx];
        }
      }
    }
  });
}

// Tells whether a picture can skip the composition and go through WritePicture.
bool GroupFrameWriter::TakesStraight(const Picture& picture) const {
  const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  // Unknown formats have no descriptor; pictures with alpha or a palette are left to the composed
  // path.
  if (!desc || (desc->flags & AV_PIX_FMT_FLAG_ALPHA) || (desc->flags & AV_PIX_FMT_FLAG_PAL)) return false;
  switch (delivery_) {
    case Delivery::kRgb24:
    case Delivery::kRgb32:
      return true;
    case Delivery::kRgb555:
      // Planes has no 16-bit layout, so this delivery is packed by Write alone.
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

// Draws a small overlay onto planes that are already written, with no conversion of the whole
// frame. On false `out` is untouched, and the caller has to compose the overlay another way.
bool GroupFrameWriter::LayOverlay(const DXFrame& part, LONG left, LONG top, std::uint8_t* out) const {
  // At odd sizes the conversion's chroma of the last row or column is no mean of a block.
  if (!IsYuv(delivery_) || width_ % 2 != 0 || height_ % 2 != 0) return false;
  LayOverPlanes(part, left, top, Planes(out));
  return true;
}

// Converts the window of the picture to the full output size without a composed frame in between.
// After false the content of `out` is not to be relied on.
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

// Sets up a writer and its scaler for this one call, so for a series of frames a lasting
// GroupFrameWriter is cheaper. `out` must hold GroupFrameBytes(format) bytes.
void ConvertToGroupFormat(const DXFrame& frame, const GroupFormat& format, std::uint8_t* out) {
  GroupFrameWriter(format.width, format.height, DeliveryOf(format.pixel)).Write(frame, out);
}

}  // namespace vs::des
