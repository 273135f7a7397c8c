#include "des/video_source_reader.h"

#include <algorithm>
#include <utility>

namespace vs::des {
namespace {
// Further ahead than this, a seek is cheaper than decoding every frame between.
constexpr REFERENCE_TIME kSeekAhead = 30'000'000;
}  // namespace

VideoSourceReader::VideoSourceReader() : current_(av_frame_alloc()), next_(av_frame_alloc()) {}

VideoSourceReader::~VideoSourceReader() {
  av_frame_free(&current_);
  av_frame_free(&next_);
}

bool VideoSourceReader::Open(const std::string& path) {
  // The composition and the encoder work beside the decoder.
  return current_ && next_ &&
         SUCCEEDED(stream_.Open(path, AVMEDIA_TYPE_VIDEO, -1, false, dshow::DecodeThreads::kBesideOtherWork));
}

bool VideoSourceReader::Advance() {
  if (ended_) return false;
  av_frame_unref(next_);
  if (stream_.NextFrame(next_, &next_time_) != S_OK) {
    ended_ = true;
    have_next_ = false;
    return false;
  }
  have_next_ = true;
  return true;
}

bool VideoSourceReader::PictureAt(REFERENCE_TIME time, Picture* picture) {
  if (stream_.IsStill()) {
    if (!have_current_) {
      if (!Advance()) return false;
      std::swap(current_, next_);
      have_current_ = true;
      have_next_ = false;
    }
  } else {
    // Going back: the frame shown is no longer strictly before the time
    // (unless it is the stream's first, which shows for every earlier time).
    const bool backwards = have_current_ && time <= current_time_ && current_time_ != first_time_;
    // A fresh reader starts at the beginning of the stream.
    const bool far_ahead = have_next_ ? time > next_time_ + kSeekAhead : !have_current_ && time > kSeekAhead;
    if (backwards || far_ahead) {
      // The decoder keeps the frame that covers the target. A frame earlier,
      // that is at or before the one starting strictly before the time
      // (whatever the rounding of frame ends); the loop below reads on.
      stream_.Seek(std::max<REFERENCE_TIME>(time - std::max<REFERENCE_TIME>(stream_.FrameDuration(), 1), 0));
      have_current_ = have_next_ = ended_ = false;
      seeked_ = true;
      av_frame_unref(current_);
    }
    for (;;) {
      if (!have_next_ && !Advance()) break;
      if (have_current_ && next_time_ >= time) break;
      // The next frame starts before the time (or nothing is shown yet).
      std::swap(current_, next_);
      current_time_ = next_time_;
      if (first_time_ < 0 && !seeked_) first_time_ = current_time_;
      have_current_ = true;
      have_next_ = false;
      if (current_time_ >= time) break;
    }
  }
  if (!have_current_) return false;
  picture->format = current_->format;
  picture->width = current_->width;
  picture->height = current_->height;
  for (int i = 0; i < 4; ++i) {
    picture->data[i] = current_->data[i];
    picture->linesize[i] = current_->linesize[i];
  }
  picture->sar_num = current_->sample_aspect_ratio.num;
  picture->sar_den = current_->sample_aspect_ratio.den;
  picture->colorspace = current_->colorspace;
  picture->color_range = current_->color_range;
  return true;
}

}  // namespace vs::des
