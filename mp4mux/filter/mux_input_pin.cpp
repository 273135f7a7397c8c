/*
 * Turns the media type agreed at connection into a MuxPinFormat and passes samples, end of stream
 * and flushes on to the owning filter. SetMediaType stores the format and BreakConnect clears it,
 * both under format_mutex_, because the filter may read it through Format() from another thread.
 * The base class decides first whether a sample may pass at all.
 */
#include "mux_input_pin.h"

#include "dshow/guids.h"
#include "mux_writer_filter.h"

CMpeg4MuxInputPin::CMpeg4MuxInputPin(CMpeg4MuxWriter* filter, CCritSec* lock, HRESULT* result, LPCWSTR name,
                                     int index)
    : CRenderedInputPin("mux input", filter, lock, result, name), owner_(filter), index_(index) {}

HRESULT CMpeg4MuxInputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IMediaSeeking) return owner_->QuerySeeking(object);
  return CRenderedInputPin::NonDelegatingQueryInterface(iid, object);
}

// Works on a local copy, so the caller's format changes only on success. A null format just tests
// the type.
bool CMpeg4MuxInputPin::ParseMediaType(const CMediaType& mt, MuxPinFormat* format) {
  MuxPinFormat f;
  if (mt.majortype == MEDIATYPE_Video && mt.subtype == MEDIASUBTYPE_X264) {
    // The typed views check the format type and the block's size, so a
    // short or foreign format block is refused rather than read past.
    const BITMAPINFOHEADER* bmi = nullptr;
    REFERENCE_TIME frame = 0;
    if (const VIDEOINFOHEADER2* v2 = mt.VideoInfo2()) {
      bmi = &v2->bmiHeader;
      frame = v2->AvgTimePerFrame;
    } else if (const VIDEOINFOHEADER* v1 = mt.VideoInfo()) {
      bmi = &v1->bmiHeader;
      frame = v1->AvgTimePerFrame;
    }
    if (!bmi || bmi->biWidth <= 0 || bmi->biHeight == 0) return false;
    f.kind = MuxMediaKind::kVideo;
    f.width = static_cast<std::uint32_t>(bmi->biWidth);
    // A negative height marks a top-down picture, so -1080 becomes 1080. Widening to 64 bits first
    // keeps the negation of the smallest 32-bit value from overflowing.
    f.height = static_cast<std::uint32_t>(bmi->biHeight < 0 ? -static_cast<std::int64_t>(bmi->biHeight) : bmi->biHeight);
    // Zero stands for a missing or negative frame time.
    f.frame_duration = frame > 0 ? frame : 0;
  } else if (mt.majortype == MEDIATYPE_Audio && mt.subtype == MEDIASUBTYPE_AAC) {
    const WAVEFORMATEX* wf = mt.WaveFormat();
    if (!wf || wf->nSamplesPerSec == 0 || wf->nChannels == 0) return false;
    f.kind = MuxMediaKind::kAudio;
    f.object_type = 2;  // AAC low complexity
    f.sample_rate = wf->nSamplesPerSec;
    f.channels = wf->nChannels;
    f.bits_per_sample = wf->wBitsPerSample;
  } else {
    return false;
  }
  if (format) *format = f;
  return true;
}

HRESULT CMpeg4MuxInputPin::CheckMediaType(const CMediaType* mt) {
  MuxPinFormat f;
  if (!mt || !ParseMediaType(*mt, &f)) return E_FAIL;
  // The file has one track of each kind: a second pin of the same kind
  // would mix two streams into one track.
  if (owner_->OtherPinCarries(this, f.kind)) return E_FAIL;
  return S_OK;
}

HRESULT CMpeg4MuxInputPin::SetMediaType(const CMediaType* mt) {
  HRESULT hr = CRenderedInputPin::SetMediaType(mt);
  if (FAILED(hr)) return hr;
  MuxPinFormat f;
  if (!ParseMediaType(*mt, &f)) return E_FAIL;
  // Parsing is done before the lock is taken, so readers wait only for the copy and never see a
  // half-filled format.
  std::lock_guard lock(format_mutex_);
  format_ = f;
  return S_OK;
}

HRESULT CMpeg4MuxInputPin::CompleteConnect(IPin* receive_pin) {
  HRESULT hr = CRenderedInputPin::CompleteConnect(receive_pin);
  // The filter hears of the connection only after the base has accepted it.
  if (SUCCEEDED(hr)) owner_->InputConnected(index_, CFileSinkHelper::UpstreamDuration(receive_pin));
  return hr;
}

HRESULT CMpeg4MuxInputPin::BreakConnect() {
  {
    // The inner scope frees the mutex before the filter is called: it is not recursive, so a call
    // to Format() from there would deadlock. The filter already finds kNone at that point.
    std::lock_guard lock(format_mutex_);
    format_ = MuxPinFormat{};
  }
  owner_->InputDisconnected(index_);
  return CRenderedInputPin::BreakConnect();
}

MuxPinFormat CMpeg4MuxInputPin::Format() const {
  std::lock_guard lock(format_mutex_);
  return format_;
}

HRESULT CMpeg4MuxInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CRenderedInputPin::Receive(sample);  // stopped, flushing, ended, failed
  // S_FALSE, the base's answer while flushing, is a success code, so the test is against S_OK and
  // not FAILED.
  if (hr != S_OK) return hr;
  BYTE* data = nullptr;
  hr = sample->GetPointer(&data);
  if (FAILED(hr) || !data) return hr;
  LONG length = sample->GetActualDataLength();
  REFERENCE_TIME start = 0, end = 0;
  HRESULT time = sample->GetTime(&start, &end);
  // A sample without times cannot be put in order, so it is refused before it reaches the filter.
  if (FAILED(time)) return time;
  if (length <= 0) return S_OK;
  hr = owner_->Deliver(this, start, end, data, static_cast<std::size_t>(length));
  // A failure of this run refuses its later samples; once stopped, the next
  // run starts clean.
  if (FAILED(hr) && !IsStopped()) SetRunTimeError();
  return hr;
}

HRESULT CMpeg4MuxInputPin::ReceiveCanBlock() { return S_OK; }

HRESULT CMpeg4MuxInputPin::EndOfStream() {
  HRESULT hr = CBaseInputPin::CheckStreaming();
  // An end of stream that arrives during a flush is ignored and reported as success.
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  // The base's own handler is not called here. The filter can run it through SignalEndOfStream
  // when completion is due.
  return owner_->InputEnded(this);
}

HRESULT CMpeg4MuxInputPin::BeginFlush() {
  // The pin starts refusing samples before the filter is told to flush. EndFlush goes the opposite
  // way, so the filter has left the flush before samples can pass again.
  HRESULT hr = CRenderedInputPin::BeginFlush();
  owner_->SetFlushing(true);
  return hr;
}

HRESULT CMpeg4MuxInputPin::EndFlush() {
  owner_->SetFlushing(false);
  return CRenderedInputPin::EndFlush();
}
