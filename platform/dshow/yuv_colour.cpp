/*
 * Picks the YUV matrix and range of a picture from its tags, with size and pixel format as the
 * fallback, and passes that choice to swscale conversions and encoders. Sources and outputs share
 * one size test, so an untagged picture and an output of equal size get the same matrix.
 */
#include "dshow/yuv_colour.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace vs::dshow {

namespace {
// Either side is enough: 1280x544 counts as HD by its width and 960x720 by its rows, while 720x576
// does not.
bool IsHd(int width, int height) { return width >= 1280 || height > 576; }

bool IsJpegFormat(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: case AV_PIX_FMT_YUVJ422P: case AV_PIX_FMT_YUVJ444P: case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return false;
  }
}
}  // namespace

YuvColour ColourOfPicture(int width, int height, AVPixelFormat format, AVColorSpace matrix, AVColorRange range) {
  YuvColour colour;
  switch (matrix) {
    case AVCOL_SPC_BT709:
      colour.bt709 = true;
      break;
    case AVCOL_SPC_BT470BG: case AVCOL_SPC_SMPTE170M: case AVCOL_SPC_FCC: case AVCOL_SPC_SMPTE240M:
      colour.bt709 = false;
      break;
    default:
      // Matrices not listed above, not just an unspecified one, are decided by size as well.
      colour.bt709 = IsHd(width, height);
      break;
  }
  // An explicit range tag beats the format: a YUVJ420P picture tagged MPEG is still treated as
  // limited.
  colour.full_range = range == AVCOL_RANGE_JPEG || (range != AVCOL_RANGE_MPEG && IsJpegFormat(format));
  return colour;
}

YuvColour ColourForOutput(int width, int height) { return {IsHd(width, height), false}; }

void ApplyColours(SwsContext* context, const YuvColour& source, const YuvColour& target) {
  if (!context) return;
  const int* from = sws_getCoefficients(source.bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
  const int* to = sws_getCoefficients(target.bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
  // Brightness 0 with contrast and saturation at 1.0 in 16.16 fixed point leaves the picture
  // unadjusted.
  sws_setColorspaceDetails(context, from, source.full_range ? 1 : 0, to, target.full_range ? 1 : 0, 0, 1 << 16,
                           1 << 16);
}

void TagEncoder(AVCodecContext* codec, const YuvColour& colour) {
  if (!codec) return;
  if (colour.bt709) {
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->colorspace = AVCOL_SPC_BT709;
  } else {
    codec->color_primaries = AVCOL_PRI_SMPTE170M;
    codec->color_trc = AVCOL_TRC_SMPTE170M;
    codec->colorspace = AVCOL_SPC_SMPTE170M;
  }
  codec->color_range = colour.full_range ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
}

}  // namespace vs::dshow
