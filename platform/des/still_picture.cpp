#include "des/still_picture.h"

#include "des/group_frame_writer.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace vs::des {

bool StillPicture::Holds(LONG w, LONG h, int stretch_mode) const {
  return valid_ && w == width_ && h == height_ && stretch_mode == stretch_mode_;
}

bool StillPicture::Fit(const Picture& decoded, LONG w, LONG h, int stretch_mode, bool planes) {
  valid_ = false;
  if (w <= 0 || h <= 0) return false;
  frame_.ResizeUnfilled(w, h);
  // The scaler lives for this one picture: its set-up for a camera-sized
  // source is large and is not needed again.
  PictureScaler scaler(fast_);
  if (!scaler.Draw(decoded, stretch_mode, frame_.Frame())) return false;
  if (planes) {
    // Converted as an output converts a composed frame, so that the planes
    // and the frame show the same picture.
    GroupFrameWriter writer(w, h, Delivery::kI420, fast_);
    planes_.resize(writer.FrameBytes());
    writer.Write(frame_.Frame(), planes_.data());
    const KeptPlanes kept = writer.KeptIn(planes_.data());
    fitted_ = {};
    fitted_.format = AV_PIX_FMT_YUV420P;
    for (int i = 0; i < 3; ++i) {
      fitted_.data[i] = kept.data[i];
      fitted_.linesize[i] = kept.linesize[i];
    }
    const bool hd = dshow::ColourForOutput(w, h).bt709;
    fitted_.colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    fitted_.color_range = AVCOL_RANGE_MPEG;
  } else {
    planes_.clear();
    planes_.shrink_to_fit();
    fitted_ = PictureOf(frame_.Frame());
  }
  fitted_.width = w;
  fitted_.height = h;
  width_ = w;
  height_ = h;
  stretch_mode_ = stretch_mode;
  valid_ = true;
  return true;
}

}  // namespace vs::des
