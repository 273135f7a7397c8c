// Uncompressed pictures in the graph's buffer layouts, and conversion
// between them and decoded frames through libswscale. RGB subtypes are
// bottom-up with rows padded to 4 bytes when the bitmap height is positive
// (top-down when negative); planar YUV rows are packed.
#pragma once
extern "C" {
#include <libavutil/pixfmt.h>
}
#include <cstdint>
#include <vector>

#include "dshow/media_type.h"
#include "dshow/yuv_colour.h"

struct SwsContext;
struct AVFrame;

namespace vs::dshow {

// AV_PIX_FMT_NONE for subtypes the graph does not convert.
AVPixelFormat PixelFormatOf(const GUID& subtype);

// Plane pointers and strides of a picture stored in buffer (bottom-up RGB
// gets a negative stride starting at the last row). False when the buffer
// is too small.
bool PicturePlanes(const GUID& subtype, int width, int height, BYTE* buffer, size_t size, uint8_t* data[4],
                   int linesize[4]);

// One side of a conversion: planes (a negative stride runs bottom-up),
// pixel format, size, and for YUV the colour it holds.
struct PictureView {
  const uint8_t* data[4] = {};
  int linesize[4] = {};
  AVPixelFormat format = AV_PIX_FMT_NONE;
  int width = 0, height = 0;
  YuvColour colour;
};

// The colour rule for a graph buffer, which carries no tags: by its size.
inline YuvColour ColourOfBuffer(int width, int height) {
  return ColourOfPicture(width, height, AV_PIX_FMT_YUV420P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED);
}

// A reusable swscale context for one conversion at a time (rebuilt when
// sizes, formats or colours change). Pictures of the same size convert
// without any filtering beyond the chroma resampling, with accurate
// rounding, so a YUV picture that goes to RGB and back comes out as it went
// in, give or take a unit; other sizes scale bicubically. With more than one
// thread, bands of rows convert in parallel. A fast scaler (for previews)
// takes FFmpeg's quicker, less exact paths instead.
class PictureScaler {
 public:
  explicit PictureScaler(int threads = 1, bool fast = false) : threads_(threads < 1 ? 1 : threads), fast_(fast) {}
  ~PictureScaler();
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  bool Convert(const PictureView& from, const PictureView& to);
  // Converts planes of (src_format, sw x sh) into (dst_format, dw x dh), the
  // YUV side(s) taken by the colour rule for their size.
  bool Scale(const uint8_t* const src[4], const int src_stride[4], AVPixelFormat src_format, int sw, int sh,
             uint8_t* const dst[4], const int dst_stride[4], AVPixelFormat dst_format, int dw, int dh);
  // A decoded frame (its colour tags honoured) into a graph buffer of the
  // given subtype and size.
  bool FrameToBuffer(const AVFrame* frame, const GUID& subtype, int width, int height, BYTE* buffer, size_t size);
  // Whether both are planar YUV of one format, size and colour (a copy).
  static bool SamePlanarYuv(const PictureView& from, const PictureView& to);
  // How many conversions that changed a picture's size this process has
  // made, over all scalers (so that a caller's count of them can be checked).
  static std::uint64_t Resizings();

 private:
  struct Key {
    AVPixelFormat src_format = AV_PIX_FMT_NONE, dst_format = AV_PIX_FMT_NONE;
    int sw = 0, sh = 0, dw = 0, dh = 0;
    YuvColour src_colour, dst_colour;
    friend bool operator==(const Key&, const Key&) = default;
  };
  bool Prepare(const Key& key);
  // The threads a conversion between pictures of these heights may use.
  int ThreadsFor(int source_rows, int target_rows) const;
  // Whether bands of rows of `to` can be written at the same time: FFmpeg's
  // vector code writes whole blocks of samples, past the end of a row
  // whose length is not a whole number of blocks, over the start of the
  // next row when the rows lie end to end. Written in order, the next row
  // puts that right; written by two threads, it can come out damaged.
  static bool RowsApart(const PictureView& to);
  // Whether packed RGB goes into subsampled chroma at an odd width, same
  // size: FFmpeg's vector code then gets the last chroma column wrong on
  // some rows (from memory it never wrote).
  static bool OddWidthIntoSubsampled(const PictureView& from, const PictureView& to);
  // Such a conversion made at the next even width, the last column
  // repeated, so that the last chroma sample stands for that column alone.
  bool ConvertAtEvenWidth(const PictureView& from, const PictureView& to);

  int threads_;
  bool fast_;
  Key key_;
  SwsContext* context_ = nullptr;
  AVFrame* from_ = nullptr;
  AVFrame* to_ = nullptr;
  std::vector<uint8_t> even_from_, even_to_;  // ConvertAtEvenWidth's pictures
};

}  // namespace vs::dshow
