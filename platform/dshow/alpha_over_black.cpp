/*
 * Turns a picture with transparency into opaque BGRA: swscale changes the pixel format at the same
 * size, a loop scales each colour by its alpha, and the result takes the frame's place. The new
 * picture is built in a separate frame, so the caller's frame changes only after the last step
 * that can fail.
 */
#include "dshow/alpha_over_black.h"

#include <cstdint>

#include "dshow/av_common.h"
#include "dshow/yuv_colour.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vs::dshow {

namespace {
struct SwsFreer {
  void operator()(SwsContext* c) const { sws_freeContext(c); }
};

// A channel times alpha, 0 to 255 each, rounded.
std::uint8_t Times(std::uint8_t channel, std::uint8_t alpha) {
  // Divides by 255 with rounding, using shifts: 200 at alpha 128 gives 25728, then (25728 + 100)
  // >> 8 = 100. Full alpha leaves a channel as it was.
  const unsigned product = unsigned{channel} * alpha + 128;
  return static_cast<std::uint8_t>((product + (product >> 8)) >> 8);
}
}  // namespace

bool HasAlpha(int format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  return d && (d->flags & AV_PIX_FMT_FLAG_ALPHA);
}

bool CompositeOverBlack(AVFrame* frame) {
  if (!frame || !HasAlpha(frame->format)) return true;
  const auto from = static_cast<AVPixelFormat>(frame->format);
  const int w = frame->width, h = frame->height;
  if (w <= 0 || h <= 0) return false;
  std::unique_ptr<SwsContext, SwsFreer> scaler(
      sws_getContext(w, h, from, w, h, AV_PIX_FMT_BGRA, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  if (!scaler) return false;
  const YuvColour colour = ColourOfPicture(w, h, from, frame->colorspace, frame->color_range);
  ApplyColours(scaler.get(), colour, colour);
  FramePtr opaque(av_frame_alloc());
  if (!opaque) return false;
  opaque->format = AV_PIX_FMT_BGRA;
  opaque->width = w;
  opaque->height = h;
  if (av_frame_get_buffer(opaque.get(), 0) < 0 || av_frame_copy_props(opaque.get(), frame) < 0) return false;
  if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, opaque->data, opaque->linesize) != h) return false;
  // Bytes B, G, R, A: each colour times its alpha (black where the picture
  // is transparent), then opaque.
  for (int y = 0; y < h; ++y) {
    // Rows can be padded, so each start is worked out from linesize, not from the end of the row
    // before.
    std::uint8_t* p = opaque->data[0] + static_cast<std::ptrdiff_t>(y) * opaque->linesize[0];
    for (int x = 0; x < w; ++x, p += 4) {
      const std::uint8_t a = p[3];
      p[0] = Times(p[0], a);
      p[1] = Times(p[1], a);
      p[2] = Times(p[2], a);
      p[3] = 255;
    }
  }
  // av_frame_move_ref overwrites its target without freeing it, so the old buffers must be
  // released first.
  av_frame_unref(frame);
  av_frame_move_ref(frame, opaque.get());
  return true;
}

}  // namespace vs::dshow
