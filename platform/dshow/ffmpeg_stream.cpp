#include "dshow/ffmpeg_stream.h"

namespace vs::dshow {

CFfmpegStream::CFfmpegStream(const char* object_name, HRESULT* result, CFfmpegSource* filter, LPCWSTR pin_name,
                             std::unique_ptr<StreamDecoder> decoder)
    : CSourceStream(object_name, result, filter, pin_name),
      source_(filter),
      decoder_(std::move(decoder)),
      frame_(av_frame_alloc()) {
  if (result && !frame_) *result = E_OUTOFMEMORY;
}

CFfmpegStream::~CFfmpegStream() { StopThread(); }

HRESULT CFfmpegStream::Active() {
  // Every start from stopped plays from the filter's current segment.
  seek_pending_ = true;
  return CSourceStream::Active();
}

HRESULT CFfmpegStream::OnThreadStartPlay() {
  segment_ = source_->CurrentSegment();
  discontinuity_ = true;
  frames_delivered_ = 0;
  if (seek_pending_) {
    seek_pending_ = false;
    OnSeek();
    HRESULT hr = decoder_->Seek(segment_.start);
    // A stream that cannot seek still plays from where it is.
    (void)hr;
  }
  return S_OK;
}

REFERENCE_TIME CFfmpegStream::SegmentTime(REFERENCE_TIME position) const {
  double rate = segment_.rate > 0 ? segment_.rate : 1.0;
  return static_cast<REFERENCE_TIME>(static_cast<double>(position - segment_.start) / rate);
}

}  // namespace vs::dshow
