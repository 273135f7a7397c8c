#include "dshow/picture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace vs::dshow {

AVPixelFormat PixelFormatOf(const GUID& subtype) {
  if (subtype == MEDIASUBTYPE_RGB32) return AV_PIX_FMT_BGR0;
  if (subtype == MEDIASUBTYPE_ARGB32) return AV_PIX_FMT_BGRA;
  if (subtype == MEDIASUBTYPE_RGB24) return AV_PIX_FMT_BGR24;
  if (subtype == MEDIASUBTYPE_RGB565) return AV_PIX_FMT_RGB565LE;
  if (subtype == MEDIASUBTYPE_RGB555) return AV_PIX_FMT_RGB555LE;
  if (subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_I420 || subtype == MEDIASUBTYPE_IYUV)
    return AV_PIX_FMT_YUV420P;
  if (subtype == MEDIASUBTYPE_YUY2) return AV_PIX_FMT_YUYV422;
  if (subtype == MEDIASUBTYPE_UYVY) return AV_PIX_FMT_UYVY422;
  if (subtype == MEDIASUBTYPE_NV12) return AV_PIX_FMT_NV12;
  return AV_PIX_FMT_NONE;
}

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
    int stride = ((width * bits + 31) / 32) * 4;
    if (top_down) {
      data[0] = buffer;
      linesize[0] = stride;
    } else {
      data[0] = buffer + static_cast<size_t>(stride) * (h - 1);
      linesize[0] = -stride;
    }
    return true;
  }
  if (format == AV_PIX_FMT_YUYV422 || format == AV_PIX_FMT_UYVY422) {
    data[0] = buffer;
    linesize[0] = ((width + 1) / 2) * 4;
    return true;
  }
  size_t luma = static_cast<size_t>(width) * h;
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

PictureScaler::~PictureScaler() { sws_freeContext(context_); }

bool PictureScaler::Scale(const uint8_t* const src[4], const int src_stride[4], AVPixelFormat src_format, int sw,
                          int sh, uint8_t* const dst[4], const int dst_stride[4], AVPixelFormat dst_format, int dw,
                          int dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
  int flags = (sw == dw && sh == dh) ? SWS_POINT : SWS_BICUBIC;
  context_ = sws_getCachedContext(context_, sw, sh, src_format, dw, dh, dst_format, flags | SWS_ACCURATE_RND,
                                  nullptr, nullptr, nullptr);
  if (!context_) return false;
  return sws_scale(context_, src, src_stride, 0, sh, dst, dst_stride) == dh;
}

bool PictureScaler::FrameToBuffer(const AVFrame* frame, const GUID& subtype, int width, int height, BYTE* buffer,
                                  size_t size) {
  uint8_t* data[4];
  int linesize[4];
  if (!PicturePlanes(subtype, width, height, buffer, size, data, linesize)) return false;
  return Scale(frame->data, frame->linesize, static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
               data, linesize, PixelFormatOf(subtype), width, height < 0 ? -height : height);
}

}  // namespace vs::dshow
