#include "des/still_picture.h"

#include <algorithm>
#include <cstring>

#include "base/row_bands.h"
#include "des/group_frame_writer.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
}

namespace vs::des {

namespace {
// Where a picture lands on whole chroma samples of 4:2:0 planes.
bool OnChromaSamples(const PixelRect& r, LONG w, LONG h) {
  const auto even_or = [](LONG v, LONG edge) { return v % 2 == 0 || v == edge; };
  return r.left % 2 == 0 && r.top % 2 == 0 && even_or(r.right, w) && even_or(r.bottom, h);
}
}  // namespace

bool StillPicture::Holds(LONG w, LONG h, int stretch_mode) const {
  return valid_ && w == width_ && h == height_ && stretch_mode == stretch_mode_;
}

bool StillPicture::ScaleIntoPlanes(const Picture& decoded, const Placement& place, const KeptPlanes& planes, LONG w,
                                   LONG h) {
  dshow::PictureView from;
  const PixelRect& d = place.dest;
  if (d.Width() <= 0 || d.Height() <= 0 || !ViewOfPicture(decoded, place.source, &from)) return false;
  // The scaler's vector code writes whole blocks past a row's end: the part
  // is scaled into rows of its own, then copied beside the bars.
  dshow::PictureView part;
  part.format = AV_PIX_FMT_YUV420P;
  part.width = d.Width();
  part.height = d.Height();
  part.colour = dshow::ColourForOutput(w, h);
  std::vector<std::uint8_t> rows;
  int row_bytes[4] = {};
  if (av_image_fill_linesizes(row_bytes, AV_PIX_FMT_YUV420P, part.width) < 0) return false;
  const int heights[3] = {part.height, (part.height + 1) / 2, (part.height + 1) / 2};
  std::size_t offsets[3] = {}, total = 0;
  for (int i = 0; i < 3; ++i) {
    part.linesize[i] = FFALIGN(row_bytes[i], 64) + 64;
    offsets[i] = total;
    total += std::size_t(part.linesize[i]) * std::size_t(heights[i] + 1);
  }
  rows.resize(total);
  for (int i = 0; i < 3; ++i) part.data[i] = rows.data() + offsets[i];
  dshow::PictureScaler scaler(RowBandThreads(), fast_);
  if (!scaler.Convert(from, part)) return false;
  // Black around it, in the limited range the output writes.
  const LONG cw = (w + 1) / 2, ch = (h + 1) / 2;
  std::memset(const_cast<std::uint8_t*>(planes.data[0]), 16, std::size_t(w) * std::size_t(h));
  std::memset(const_cast<std::uint8_t*>(planes.data[1]), 128, std::size_t(cw) * std::size_t(ch));
  std::memset(const_cast<std::uint8_t*>(planes.data[2]), 128, std::size_t(cw) * std::size_t(ch));
  for (int i = 0; i < 3; ++i) {
    const LONG left = i == 0 ? d.left : d.left / 2, top = i == 0 ? d.top : d.top / 2;
    for (int y = 0; y < heights[i]; ++y)
      std::memcpy(const_cast<std::uint8_t*>(planes.data[i]) + std::ptrdiff_t(top + y) * planes.linesize[i] + left,
                  part.data[i] + std::ptrdiff_t(y) * part.linesize[i], std::size_t(row_bytes[i]));
  }
  return true;
}

bool StillPicture::Fit(const Picture& decoded, LONG w, LONG h, int stretch_mode, bool planes) {
  valid_ = false;
  if (w <= 0 || h <= 0) return false;
  frame_.ResizeUnfilled(w, h);
  if (planes) {
    GroupFrameWriter writer(w, h, Delivery::kI420, fast_);
    planes_.resize(writer.FrameBytes());
    const KeptPlanes kept = writer.KeptIn(planes_.data());
    fitted_ = {};
    fitted_.format = AV_PIX_FMT_YUV420P;
    fitted_.width = w;
    fitted_.height = h;
    for (int i = 0; i < 3; ++i) {
      fitted_.data[i] = kept.data[i];
      fitted_.linesize[i] = kept.linesize[i];
    }
    fitted_.colorspace = dshow::ColourForOutput(w, h).bt709 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    fitted_.color_range = AVCOL_RANGE_MPEG;
    // Scaled straight into the planes (one conversion from the decoder's
    // numbers) where it lands on whole chroma samples; the frame is then
    // converted from them, as a movie's is. Elsewhere drawn as the
    // compositor draws it and converted as an output converts a frame.
    const Placement place = PlacePicture(decoded, w, h, stretch_mode);
    PictureScaler scaler(fast_);
    if (OnChromaSamples(place.dest, w, h) && ScaleIntoPlanes(decoded, place, kept, w, h)) {
      if (!scaler.Draw(fitted_, RESIZEF_STRETCH, frame_.Frame())) return false;
    } else {
      if (!scaler.Draw(decoded, stretch_mode, frame_.Frame())) return false;
      writer.Write(frame_.Frame(), planes_.data());
    }
  } else {
    // The scaler lives for this one picture: its set-up for a camera-sized
    // source is large and is not needed again.
    PictureScaler scaler(fast_);
    if (!scaler.Draw(decoded, stretch_mode, frame_.Frame())) return false;
    planes_.clear();
    planes_.shrink_to_fit();
    fitted_ = PictureOf(frame_.Frame());
  }
  width_ = w;
  height_ = h;
  stretch_mode_ = stretch_mode;
  valid_ = true;
  return true;
}

}  // namespace vs::des
