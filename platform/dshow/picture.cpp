/*
 * Converts pictures between pixel formats, sizes and colour descriptions with libswscale. Scale
 * and FrameToBuffer describe both sides as a PictureView and call Convert, which chooses between a
 * plain plane copy, a detour through an even width, and a scaler context from Prepare that runs on
 * one thread or several. The context, its key, the two frames and the even-width buffers stay in
 * the object between calls, so two threads must not use one PictureScaler at the same time.
 */
#include "dshow/picture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vs::dshow {

namespace {
// Shared by all scalers. Relaxed order is enough because no other data is published through the
// count.
std::atomic<std::uint64_t> resizings{0};
}  // namespace

std::uint64_t PictureScaler::Resizings() { return resizings.load(std::memory_order_relaxed); }

AVPixelFormat PixelFormatOf(const GUID& subtype) {
  // The RGB subtypes name the channels from the high byte down, while FFmpeg names them in memory
  // order, blue first. BGR0 ignores the fourth byte; BGRA below keeps it as alpha.
  if (subtype == MEDIASUBTYPE_RGB32) return AV_PIX_FMT_BGR0;
  if (subtype == MEDIASUBTYPE_ARGB32) return AV_PIX_FMT_BGRA;
  if (subtype == MEDIASUBTYPE_RGB24) return AV_PIX_FMT_BGR24;
  if (subtype == MEDIASUBTYPE_RGB565) return AV_PIX_FMT_RGB565LE;
  if (subtype == MEDIASUBTYPE_RGB555) return AV_PIX_FMT_RGB555LE;
  // These share one format because they differ at most in the order of the chroma planes, which
  // PicturePlanes sorts out.
  if (subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_I420 || subtype == MEDIASUBTYPE_IYUV)
    return AV_PIX_FMT_YUV420P;
  if (subtype == MEDIASUBTYPE_YUY2) return AV_PIX_FMT_YUYV422;
  if (subtype == MEDIASUBTYPE_UYVY) return AV_PIX_FMT_UYVY422;
  if (subtype == MEDIASUBTYPE_NV12) return AV_PIX_FMT_NV12;
  return AV_PIX_FMT_NONE;
}

// Points data and linesize into the caller's buffer without copying anything. The sign of height
// matters for RGB only: positive is bottom-up, negative top-down; YUV rows run top-down either
// way. Each false return leaves all planes null and all strides zero.
bool PicturePlanes(const GUID& subtype, int width, int height, BYTE* buffer, size_t size, uint8_t* data[4],
                   int linesize[4]) {
  for (int i = 0; i < 4; ++i) {
    data[i] = nullptr;
    linesize[i] = 0;
  }
  if (width <= 0 || height == 0 || !buffer) return false;
  bool top_down = height < 0;
  int h = top_down ? -height : height;
  size_t needed = FrameSizeBytes(subtype, width, h);
  if (needed == 0 || size < needed) return false;
  int bits = BitsPerPixel(subtype);
  AVPixelFormat format = PixelFormatOf(subtype);
  if (format == AV_PIX_FMT_BGR0 || format == AV_PIX_FMT_BGRA || format == AV_PIX_FMT_BGR24 ||
      format == AV_PIX_FMT_RGB565LE || format == AV_PIX_FMT_RGB555LE) {
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, so 16 bytes.
    int stride = ((width * bits + 31) / 32) * 4;
    if (top_down) {
      data[0] = buffer;
      linesize[0] = stride;
    } else {
      // The top row of a bottom-up picture is the last one in memory, so the plane starts there
      // and a negative stride walks back. With a stride of 16 and 3 rows it starts at byte 32.
      data[0] = buffer + static_cast<size_t>(stride) * (h - 1);
      linesize[0] = -stride;
    }
    return true;
  }
  if (format == AV_PIX_FMT_YUYV422 || format == AV_PIX_FMT_UYVY422) {
    data[0] = buffer;
    // Two pixels share 4 bytes, so an odd width is rounded up to a whole pair: 5 pixels take 12
    // bytes.
    linesize[0] = ((width + 1) / 2) * 4;
    return true;
  }
  size_t luma = static_cast<size_t>(width) * h;
  // Chroma is halved both ways and rounded up. A 5x3 picture has 15 luma bytes and 3x2 chroma
  // planes, so the second chroma plane starts at byte 15 + 6 = 21.
  int cw = (width + 1) / 2, ch = (h + 1) / 2;
  if (format == AV_PIX_FMT_NV12) {
    data[0] = buffer;
    linesize[0] = width;
    data[1] = buffer + luma;
    linesize[1] = cw * 2;
    return true;
  }
  if (format == AV_PIX_FMT_YUV420P) {
    BYTE* first = buffer + luma;
    BYTE* second = first + static_cast<size_t>(cw) * ch;
    data[0] = buffer;
    linesize[0] = width;
    // YV12 stores V before U.
    bool yv12 = subtype == MEDIASUBTYPE_YV12;
    data[1] = yv12 ? second : first;
    data[2] = yv12 ? first : second;
    linesize[1] = linesize[2] = cw;
    return true;
  }
  return false;
}

namespace {
bool IsRgbFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  return d && (d->flags & AV_PIX_FMT_FLAG_RGB);
}

int FlagsFor(AVPixelFormat from, int sw, int sh, AVPixelFormat to, int dw, int dh) {
  const bool rgb_in = IsRgbFormat(from), rgb_out = IsRgbFormat(to);
  if (sw != dw || sh != dh) return SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
  // Same size: chroma is repeated on the way to RGB and averaged on the way
  // back, which undoes the repetition exactly.
  if (!rgb_in && rgb_out) return SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
  if (rgb_in && !rgb_out) return SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP;
  return SWS_POINT | SWS_ACCURATE_RND;
}

// Frames for the threaded conversion: they point at the caller's planes and
// hold a reference to a one-byte buffer only so that FFmpeg treats them as
// counted (their planes are never freed through it).
AVBufferRef* Placeholder() {
  // Allocated on first use and kept for the life of the process; each call hands out a further
  // reference, which av_frame_unref gives back.
  static AVBufferRef* const buffer = av_buffer_alloc(1);
  return buffer ? av_buffer_ref(buffer) : nullptr;
}

bool Point(AVFrame* frame, const PictureView& view) {
  // Drops the reference and fields of an earlier use before the frame is pointed elsewhere.
  av_frame_unref(frame);
  frame->buf[0] = Placeholder();
  if (!frame->buf[0]) return false;
  for (int i = 0; i < 4; ++i) {
    frame->data[i] = const_cast<uint8_t*>(view.data[i]);
    frame->linesize[i] = view.linesize[i];
  }
  frame->format = view.format;
  frame->width = view.width;
  frame->height = view.height;
  return true;
}
}  // namespace

int PictureScaler::ThreadsFor(int source_rows, int target_rows) const {
  // FFmpeg's sliced conversion of a picture of a few rows gives rows that
  // differ from run to run: small pictures are converted on one thread.
  constexpr int kThreadedRows = 64;
  // The smaller side decides: 1080 rows scaled down to 48 run on one thread.
  return std::min(source_rows, target_rows) >= kThreadedRows ? threads_ : 1;
}

// A copy is enough only if the colour descriptions agree too, since it changes neither matrix nor
// range.
bool PictureScaler::SamePlanarYuv(const PictureView& from, const PictureView& to) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(from.format);
  return desc && from.format == to.format && from.width == to.width && from.height == to.height &&
         from.colour == to.colour && (desc->flags & AV_PIX_FMT_FLAG_PLANAR) &&
         !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM));
}

// Tells whether each row has room for whole vector blocks, so that threads working on neighbouring
// slices do not write into each other's rows. A 638-pixel RGB32 row has 2552 bytes and needs a
// stride of 2560; a tightly packed one fails. The absolute value admits bottom-up strides.
bool PictureScaler::RowsApart(const PictureView& to) {
  // The widest block FFmpeg's vector code writes at once (AVX-512).
  constexpr int kBlockBytes = 64;
  int row_bytes[4];
  if (av_image_fill_linesizes(row_bytes, to.format, to.width) < 0) return false;
  for (int i = 0; i < 4; ++i)
    if (to.data[i] && std::abs(to.linesize[i]) < FFALIGN(row_bytes[i], kBlockBytes)) return false;
  return true;
}

namespace {
bool Subsampled(const AVPixFmtDescriptor* d) {
  return d && d->log2_chroma_w > 0 && (d->flags & AV_PIX_FMT_FLAG_PLANAR) &&
         !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL));
}
bool PackedRgb(const AVPixFmtDescriptor* d) {
  return d && (d->flags & AV_PIX_FMT_FLAG_RGB) && !(d->flags & AV_PIX_FMT_FLAG_PLANAR) && d->nb_components >= 3;
}

// Planes of `format` at `width` x `height` in `buffer`, rows aligned for vector code.
bool EvenLayout(AVPixelFormat format, int width, int height, std::vector<uint8_t>& buffer, uint8_t* planes[4],
                int lines[4]) {
  if (av_image_fill_linesizes(lines, format, width) < 0) return false;
  // This alignment also makes the layout pass RowsApart, so the even-width conversion may still be
  // threaded.
  for (int i = 0; i < 4; ++i) lines[i] = FFALIGN(lines[i], 64);
  // With a null base this call only yields the total size. The pointers are set by the second
  // call, after resize, because resizing can move the buffer.
  const int size = av_image_fill_pointers(planes, format, height, nullptr, lines);
  if (size < 0) return false;
  buffer.resize(std::size_t(size));
  return av_image_fill_pointers(planes, format, height, buffer.data(), lines) >= 0;
}
}  // namespace

// With an odd width the last chroma sample covers one real column and one beyond the edge: at
// width 5 the third sample covers the fifth column and a missing sixth. Only conversions that keep
// the size are picked.
bool PictureScaler::OddWidthIntoSubsampled(const PictureView& from, const PictureView& to) {
  if (from.width % 2 == 0 || from.width != to.width || from.height != to.height) return false;
  const AVPixFmtDescriptor* in = av_pix_fmt_desc_get(from.format);
  const AVPixFmtDescriptor* out = av_pix_fmt_desc_get(to.format);
  return PackedRgb(in) && Subsampled(out);
}

bool PictureScaler::ConvertAtEvenWidth(const PictureView& from, const PictureView& to) {
  const int even = from.width + 1;
  PictureView wide_from = from, wide_to = to;
  wide_from.width = wide_to.width = even;
  uint8_t* in_planes[4] = {};
  uint8_t* out_planes[4] = {};
  if (!EvenLayout(from.format, even, from.height, even_from_, in_planes, wide_from.linesize) ||
      !EvenLayout(to.format, even, to.height, even_to_, out_planes, wide_to.linesize))
    return false;
  // The source with its last column repeated: planes of full width get one
  // more sample (or pixel); subsampled chroma planes are as wide already.
  const AVPixFmtDescriptor* in = av_pix_fmt_desc_get(from.format);
  int steps[4] = {};
  av_image_fill_max_pixsteps(steps, nullptr, in);
  for (int i = 0; i < 4 && from.data[i]; ++i) {
    const bool chroma = (i == 1 || i == 2) && !PackedRgb(in);
    // Negating around the shift rounds up: 5 rows halved give -((-5) >> 1) = 3.
    const int rows = chroma ? -((-from.height) >> in->log2_chroma_h) : from.height;
    const int samples = chroma ? -((-from.width) >> in->log2_chroma_w) : from.width;
    for (int y = 0; y < rows; ++y) {
      uint8_t* row = in_planes[i] + std::ptrdiff_t(y) * wide_from.linesize[i];
      // Strides may be negative for bottom-up pictures, hence the signed offset.
      const uint8_t* source = from.data[i] + std::ptrdiff_t(y) * from.linesize[i];
      std::copy_n(source, std::size_t(samples) * steps[i], row);
      // For 5 pixels of 3 bytes, bytes 12 to 14 of the source are repeated at 15 to 17 of the row.
      if (!chroma) std::copy_n(source + std::size_t(samples - 1) * steps[i], steps[i], row + std::size_t(samples) * steps[i]);
    }
    wide_from.data[i] = in_planes[i];
  }
  for (int i = 0; i < 4; ++i) wide_to.data[i] = out_planes[i];
  // The width is even now, so OddWidthIntoSubsampled is false and Convert cannot come back here.
  if (!Convert(wide_from, wide_to)) return false;
  // Back at the odd width: the repeated column is left behind.
  uint8_t* targets[4] = {const_cast<uint8_t*>(to.data[0]), const_cast<uint8_t*>(to.data[1]),
                         const_cast<uint8_t*>(to.data[2]), const_cast<uint8_t*>(to.data[3])};
  const uint8_t* sources[4] = {out_planes[0], out_planes[1], out_planes[2], out_planes[3]};
  int target_lines[4] = {to.linesize[0], to.linesize[1], to.linesize[2], to.linesize[3]};
  av_image_copy(targets, target_lines, sources, wide_to.linesize, to.format, to.width, to.height);
  return true;
}

PictureScaler::~PictureScaler() {
  // These calls accept null, so a scaler that never converted anything needs no special case.
  sws_freeContext(context_);
  av_frame_free(&from_);
  av_frame_free(&to_);
}

// Keeps the current context while the key stays the same and builds a new one otherwise. After a
// failure context_ is null, so the next call tries again even with an equal key. fast_ and
// threads_ are not among the values Convert puts in the key; they are read only when a context is
// built.
bool PictureScaler::Prepare(const Key& key) {
  if (context_ && key == key_) return true;
  sws_freeContext(context_);
  context_ = sws_alloc_context();
  key_ = key;
  if (!context_) return false;
  av_opt_set_int(context_, "srcw", key.sw, 0);
  av_opt_set_int(context_, "srch", key.sh, 0);
  av_opt_set_int(context_, "src_format", key.src_format, 0);
  av_opt_set_int(context_, "dstw", key.dw, 0);
  av_opt_set_int(context_, "dsth", key.dh, 0);
  av_opt_set_int(context_, "dst_format", key.dst_format, 0);
  const int flags = fast_ ? SWS_BILINEAR : FlagsFor(key.src_format, key.sw, key.sh, key.dst_format, key.dw, key.dh);
  av_opt_set_int(context_, "sws_flags", flags, 0);
  av_opt_set_int(context_, "threads", ThreadsFor(key.sh, key.dh), 0);
  if (sws_init_context(context_, nullptr, nullptr) < 0) {
    sws_freeContext(context_);
    context_ = nullptr;
    return false;
  }
  ApplyColours(context_, key.src_colour, key.dst_colour);
  return true;
}

bool PictureScaler::Convert(const PictureView& from, const PictureView& to) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return false;
  if (SamePlanarYuv(from, to)) {
    // Nothing to convert: the planes are copied (as the scaler would, at less cost).
    uint8_t* planes[4];
    const uint8_t* source[4];
    int to_lines[4], from_lines[4];
    for (int i = 0; i < 4; ++i) {
      planes[i] = const_cast<uint8_t*>(to.data[i]);
      source[i] = from.data[i];
      to_lines[i] = to.linesize[i];
      from_lines[i] = from.linesize[i];
    }
    av_image_copy(planes, to_lines, source, from_lines, from.format, from.width, from.height);
    return true;
  }
  if (OddWidthIntoSubsampled(from, to)) return ConvertAtEvenWidth(from, to);
  if (!Prepare({from.format, to.format, from.width, from.height, to.width, to.height, from.colour, to.colour}))
    return false;
  // Counted once the context is ready. Plain copies and conversions at the same size, the
  // even-width detour included, do not count.
  if (from.width != to.width || from.height != to.height) resizings.fetch_add(1, std::memory_order_relaxed);
  // Small pictures, and targets whose rows are packed too closely, are converted by sws_scale on
  // the calling thread.
  if (ThreadsFor(from.height, to.height) <= 1 || !RowsApart(to)) {
    uint8_t* const planes[4] = {const_cast<uint8_t*>(to.data[0]), const_cast<uint8_t*>(to.data[1]),
                                const_cast<uint8_t*>(to.data[2]), const_cast<uint8_t*>(to.data[3])};
    // sws_scale returns the number of rows written; fewer than the full height counts as failure.
    return sws_scale(context_, from.data, from.linesize, 0, from.height, planes, to.linesize) == to.height;
  }
  if (!from_) from_ = av_frame_alloc();
  if (!to_) to_ = av_frame_alloc();
  if (!from_ || !to_ || !Point(from_, from) || !Point(to_, to)) return false;
  const int result = sws_scale_frame(context_, to_, from_);
  // The frames are reused, but they must not keep pointers to the caller's planes after this call.
  av_frame_unref(from_);
  av_frame_unref(to_);
  return result >= 0;
}

bool PictureScaler::Scale(const uint8_t* const src[4], const int src_stride[4], AVPixelFormat src_format, int sw,
                          int sh, uint8_t* const dst[4], const int dst_stride[4], AVPixelFormat dst_format, int dw,
                          int dh) {
  PictureView from, to;
  for (int i = 0; i < 4; ++i) {
    from.data[i] = src[i];
    from.linesize[i] = src_stride[i];
    to.data[i] = dst[i];
    to.linesize[i] = dst_stride[i];
  }
  from.format = src_format;
  from.width = sw;
  from.height = sh;
  // Bare planes carry no colour information, so it is derived from the picture size on both sides.
  from.colour = ColourOfBuffer(sw, sh);
  to.format = dst_format;
  to.width = dw;
  to.height = dh;
  to.colour = ColourOfBuffer(dw, dh);
  return Convert(from, to);
}

bool PictureScaler::FrameToBuffer(const AVFrame* frame, const GUID& subtype, int width, int height, BYTE* buffer,
                                  size_t size) {
  uint8_t* data[4];
  PictureView to;
  // Fails before anything is written if the buffer is too small or the subtype has no known
  // layout.
  if (!PicturePlanes(subtype, width, height, buffer, size, data, to.linesize)) return false;
  for (int i = 0; i < 4; ++i) to.data[i] = data[i];
  to.format = PixelFormatOf(subtype);
  to.width = width;
  // PicturePlanes has already turned the sign into the row direction, and Convert rejects heights
  // below 1, so -480 becomes 480 here.
  to.height = height < 0 ? -height : height;
  to.colour = ColourOfBuffer(to.width, to.height);
  PictureView from;
  for (int i = 0; i < 4; ++i) {
    from.data[i] = frame->data[i];
    from.linesize[i] = frame->linesize[i];
  }
  from.format = static_cast<AVPixelFormat>(frame->format);
  from.width = frame->width;
  from.height = frame->height;
  // Unlike a plain buffer, a decoded frame states its own colour space and range, which are passed
  // along with its size and format.
  from.colour = ColourOfPicture(frame->width, frame->height, from.format, frame->colorspace, frame->color_range);
  return Convert(from, to);
}

}  // namespace vs::dshow
