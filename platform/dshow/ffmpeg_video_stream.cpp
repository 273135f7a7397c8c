/*
 * Delivers decoded pictures, one per sample, in the uncompressed format agreed with downstream.
 * GetMediaType offers the formats, CheckMediaType holds them to the decoder's picture size, and
 * DecideBufferSize and FillBuffer then work from the agreed type in m_mt. FillBuffer returns
 * S_FALSE to end the stream, and for a still does so after one picture until OnSeek clears
 * still_sent_.
 */
#include "dshow/ffmpeg_stream.h"

namespace vs::dshow {

namespace {
// Offered in this order; the first that downstream accepts wins.
const GUID* const kVideoSubtypes[] = {&MEDIASUBTYPE_RGB32, &MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_YV12,
                                      &MEDIASUBTYPE_I420,  &MEDIASUBTYPE_YUY2,  &MEDIASUBTYPE_RGB565,
                                      &MEDIASUBTYPE_RGB555};
constexpr REFERENCE_TIME kStillFrameTime = 400000;  // what a still lasts when shown alone: 1/25 s
}  // namespace

CFfmpegVideoStream::CFfmpegVideoStream(HRESULT* result, CFfmpegSource* filter, std::unique_ptr<StreamDecoder> decoder)
    : CFfmpegStream("video stream", result, filter, u"Video", std::move(decoder)) {}

HRESULT CFfmpegVideoStream::GetMediaType(int position, CMediaType* mt) {
  if (position < 0) return E_INVALIDARG;
  if (position >= static_cast<int>(std::size(kVideoSubtypes))) return VFW_S_NO_MORE_ITEMS;
  REFERENCE_TIME frame = decoder_->IsStill() ? kStillFrameTime : decoder_->FrameDuration();
  *mt = MakeVideoType(*kVideoSubtypes[position], decoder_->Codec()->width, decoder_->Codec()->height, frame);
  return S_OK;
}

HRESULT CFfmpegVideoStream::CheckMediaType(const CMediaType* mt) {
  if (!(mt->majortype == MEDIATYPE_Video)) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER* bih = mt->BitmapHeader();
  if (!bih || PixelFormatOf(mt->subtype) == AV_PIX_FMT_NONE) return VFW_E_TYPE_NOT_ACCEPTED;
  // A negative height marks rows stored top-down, so only its magnitude is compared. No other size
  // is accepted.
  int height = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  if (bih->biWidth != decoder_->Codec()->width || height != decoder_->Codec()->height) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT CFfmpegVideoStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  const BITMAPINFOHEADER* bih = m_mt.BitmapHeader();
  if (!bih) return E_UNEXPECTED;
  ALLOCATOR_PROPERTIES want = *request, got{};
  want.cBuffers = std::max<LONG>(want.cBuffers, 3);
  want.cbBuffer = std::max<LONG>(want.cbBuffer, static_cast<LONG>(FrameSizeBytes(m_mt.subtype, bih->biWidth, bih->biHeight)));
  if (want.cbAlign <= 0) want.cbAlign = 16;
  HRESULT hr = allocator->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  // A picture cannot be split over samples, so unlike the audio pin this one insists on the full
  // size.
  return got.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL;
}

HRESULT CFfmpegVideoStream::FillBuffer(IMediaSample* sample) {
  if (decoder_->IsStill() && still_sent_) return S_FALSE;
  REFERENCE_TIME start = 0;
  HRESULT hr = decoder_->NextFrame(frame_.get(), &start);
  if (hr != S_OK) {
    // A still that was shown once ends quietly; a damaged tail ends the stream.
    return FAILED(hr) && frames_delivered_ == 0 ? hr : S_FALSE;
  }
  // Frames at or past the stop end the stream, unless the stop is not after the start, which means
  // no limit. Stills are exempt, as their time in the file has no meaning for the segment.
  if (segment_.stop > segment_.start && start >= segment_.stop && !decoder_->IsStill()) return S_FALSE;
  const BITMAPINFOHEADER* bih = m_mt.BitmapHeader();
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  ULONG size = FrameSizeBytes(m_mt.subtype, bih->biWidth, bih->biHeight);
  if (!scaler_.FrameToBuffer(frame_.get(), m_mt.subtype, bih->biWidth, bih->biHeight, buffer,
                             static_cast<size_t>(sample->GetSize())))
    return E_FAIL;
  sample->SetActualDataLength(static_cast<LONG>(size));
  REFERENCE_TIME frame_time = decoder_->IsStill() ? kStillFrameTime : decoder_->FrameDuration();
  if (frame_time <= 0) frame_time = 400000;
  // A still is timed from the segment start, so at rate 1 it runs from 0 to 400,000. For a start
  // of 10,000,000, a video frame at 10,800,000 lasting 400,000 gets 400,000 to 600,000 at rate 2.
  REFERENCE_TIME t0 = SegmentTime(decoder_->IsStill() ? segment_.start : start);
  REFERENCE_TIME t1 = SegmentTime((decoder_->IsStill() ? segment_.start : start) + frame_time);
  // A frame that began before the segment start is shown from 0: one starting 200,000 early and
  // lasting 400,000 runs from 0 to 200,000 at rate 1. If it also ended before the start, it gets
  // the shortest span, 0 to 1.
  if (t0 < 0) t0 = 0;
  if (t1 <= t0) t1 = t0 + 1;
  sample->SetTime(&t0, &t1);
  sample->SetSyncPoint(TRUE);
  sample->SetDiscontinuity(discontinuity_);
  discontinuity_ = false;
  // Set for moving video too, but read only when the decoder reports a still.
  still_sent_ = true;
  ++frames_delivered_;
  return S_OK;
}

}  // namespace vs::dshow
