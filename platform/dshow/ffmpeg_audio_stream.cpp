/*
 * Turns decoded audio into 16-bit PCM and cuts it into buffers of whatever size the allocator
 * agreed to. Target fixes the one format that the type, buffer and fill methods share. FillBuffer
 * converts frames into pending_ until a buffer's worth is there, trims to the segment at both ends
 * and stamps the sample by counting samples from base_time_. OnSeek drops all of that state, and
 * runs just before the decoder seeks.
 */
#include "dshow/ffmpeg_stream.h"

#include <cstring>

namespace vs::dshow {

CFfmpegAudioStream::CFfmpegAudioStream(HRESULT* result, CFfmpegSource* filter, std::unique_ptr<StreamDecoder> decoder)
    : CFfmpegStream("audio stream", result, filter, u"Audio", std::move(decoder)) {}

PcmFormat CFfmpegAudioStream::Target() const {
  PcmFormat f;
  f.rate = decoder_->Codec()->sample_rate;
  f.channels = std::min(decoder_->Codec()->ch_layout.nb_channels, 2);
  f.sample_format = AV_SAMPLE_FMT_S16;
  return f;
}

HRESULT CFfmpegAudioStream::GetMediaType(int position, CMediaType* mt) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  PcmFormat f = Target();
  *mt = MakePcmType(static_cast<DWORD>(f.rate), static_cast<WORD>(f.channels), 16);
  return S_OK;
}

HRESULT CFfmpegAudioStream::CheckMediaType(const CMediaType* mt) {
  CMediaType mine;
  GetMediaType(0, &mine);
  if (!(mt->majortype == MEDIATYPE_Audio) || !(mt->subtype == MEDIASUBTYPE_PCM)) return VFW_E_TYPE_NOT_ACCEPTED;
  const WAVEFORMATEX* w = mt->WaveFormat();
  const WAVEFORMATEX* m = mine.WaveFormat();
  if (!w || !m || w->nChannels != m->nChannels || w->nSamplesPerSec != m->nSamplesPerSec ||
      w->wBitsPerSample != 16)
    return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT CFfmpegAudioStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  PcmFormat f = Target();
  // About 50 ms per buffer, so a renderer can pace finely.
  LONG block = f.channels * 2;
  // At 48000 Hz stereo this is 2400 * 4 = 9600 bytes; at 8000 Hz mono it would be 800, so the
  // floor of 4096 applies.
  LONG bytes = std::max<LONG>(4096, (f.rate / 20) * block);
  ALLOCATOR_PROPERTIES want = *request, got{};
  want.cBuffers = std::max<LONG>(want.cBuffers, 4);
  want.cbBuffer = std::max<LONG>(want.cbBuffer, bytes);
  if (want.cbAlign <= 0) want.cbAlign = 1;
  HRESULT hr = allocator->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  // A smaller buffer than requested will do, because FillBuffer carries the rest over in pending_.
  // It must hold one whole block, or no sample would ever fit.
  return got.cbBuffer >= block ? S_OK : E_FAIL;
}

void CFfmpegAudioStream::OnSeek() {
  pending_.clear();
  resampler_.Reset();
  have_base_ = false;
  samples_out_ = 0;
  ended_ = false;
}

HRESULT CFfmpegAudioStream::FillBuffer(IMediaSample* sample) {
  PcmFormat f = Target();
  const size_t block = static_cast<size_t>(f.channels) * 2;
  const size_t want = static_cast<size_t>(sample->GetSize()) / block * block;
  while (!ended_ && pending_.size() < want) {
    REFERENCE_TIME start = 0;
    HRESULT hr = decoder_->NextFrame(frame_.get(), &start);
    if (hr != S_OK) {
      // An error is reported only when nothing was delivered since the start and nothing is
      // pending. Otherwise it counts as the end, and the pending samples still go out.
      if (FAILED(hr) && frames_delivered_ == 0 && pending_.empty()) return hr;
      ended_ = true;
      break;
    }
    // A stop at or before the start means no stop limit, here and in the cut below.
    if (segment_.stop > segment_.start && start >= segment_.stop) {
      ended_ = true;
      break;
    }
    size_t before = pending_.size();
    if (!resampler_.ConvertFrame(frame_.get(), f, &pending_)) return E_FAIL;
    if (!have_base_) {
      have_base_ = true;
      base_time_ = start;
      // Drop what lies before the position asked for, to the sample.
      if (start < segment_.start) {
        // At 48000 Hz, a frame at 9,900,000 for a start of 10,000,000 skips 100,000 * 48000 /
        // 10,000,000 = 480 samples, and base_time_ becomes 10,000,000. The skip is capped at what
        // this frame added.
        std::int64_t skip = (segment_.start - start) * f.rate / kUnitsPerSecond;
        size_t skip_bytes = std::min(pending_.size() - before, static_cast<size_t>(skip) * block);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(before),
                       pending_.begin() + static_cast<std::ptrdiff_t>(before + skip_bytes));
        base_time_ = start + static_cast<REFERENCE_TIME>(skip_bytes / block) * kUnitsPerSecond / f.rate;
      }
    }
  }
  size_t take = std::min(want, pending_.size() / block * block);
  // Cut at the stop position.
  if (segment_.stop > segment_.start) {
    // Computed from the running sample total instead of adding up buffer lengths, so rounding
    // errors do not accumulate.
    REFERENCE_TIME at = base_time_ + samples_out_ * kUnitsPerSecond / f.rate;
    std::int64_t left = (segment_.stop - at) * f.rate / kUnitsPerSecond;
    if (left <= 0) return S_FALSE;
    take = std::min(take, static_cast<size_t>(left) * block);
  }
  if (take == 0) return S_FALSE;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  std::memcpy(buffer, pending_.data(), take);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
  sample->SetActualDataLength(static_cast<LONG>(take));
  std::int64_t samples = static_cast<std::int64_t>(take / block);
  REFERENCE_TIME p0 = base_time_ + samples_out_ * kUnitsPerSecond / f.rate;
  samples_out_ += samples;
  REFERENCE_TIME p1 = base_time_ + samples_out_ * kUnitsPerSecond / f.rate;
  REFERENCE_TIME t0 = std::max<REFERENCE_TIME>(0, SegmentTime(p0));
  // The end is kept at least one unit after the start, so rounding or a high rate cannot give an
  // empty time span.
  REFERENCE_TIME t1 = std::max<REFERENCE_TIME>(t0 + 1, SegmentTime(p1));
  sample->SetTime(&t0, &t1);
  sample->SetSyncPoint(TRUE);
  sample->SetDiscontinuity(discontinuity_);
  discontinuity_ = false;
  ++frames_delivered_;
  return S_OK;
}

}  // namespace vs::dshow
