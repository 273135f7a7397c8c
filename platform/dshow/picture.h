// Uncompressed pictures in the graph's buffer layouts, and conversion
// between them and decoded frames through libswscale. RGB subtypes are
// bottom-up with rows padded to 4 bytes when the bitmap height is positive
// (top-down when negative); planar YUV rows are packed.
#pragma once
extern "C" {
#include <libavutil/pixfmt.h>
}
#include "dshow/media_type.h"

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

// A reusable swscale context for one conversion.
class PictureScaler {
 public:
  PictureScaler() = default;
  ~PictureScaler();
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;

  // Converts planes of (src_format, sw x sh) into (dst_format, dw x dh).
  bool Scale(const uint8_t* const src[4], const int src_stride[4], AVPixelFormat src_format, int sw, int sh,
             uint8_t* const dst[4], const int dst_stride[4], AVPixelFormat dst_format, int dw, int dh);
  // A decoded frame into a graph buffer of the given subtype and size.
  bool FrameToBuffer(const AVFrame* frame, const GUID& subtype, int width, int height, BYTE* buffer, size_t size);

 private:
  SwsContext* context_ = nullptr;
};

}  // namespace vs::dshow
