#include "components/aac_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

#include "com/object.h"

namespace vs::components {

namespace {
constexpr int kFrameSamples = 1024;  // samples in one AAC frame
constexpr LONG kDefaultKbps = 128;
constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

const WAVEFORMATEX* PcmFormat(const CMediaType& mt) {
  const WAVEFORMATEX* wfx = mt.WaveFormat();
  if (!wfx || wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16) return nullptr;
  if (wfx->nChannels < 1 || wfx->nChannels > 2) return nullptr;
  if (std::find(std::begin(kRates), std::end(kRates), static_cast<int>(wfx->nSamplesPerSec)) == std::end(kRates))
    return nullptr;
  return wfx;
}
}  // namespace

HRESULT CVarnothAacEncoder::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CVarnothAacEncoder>(outer, iid, object);
}

CVarnothAacEncoder::CVarnothAacEncoder(IUnknown* outer, HRESULT* hr)
    : CTransformFilter("Varnoth AAC Encoder", outer, CLSID_VarnothAacEncoder, hr) {
  vs::ModuleLock();
}

CVarnothAacEncoder::~CVarnothAacEncoder() {
  CloseEncoder();
  vs::ModuleUnlock();
}

HRESULT CVarnothAacEncoder::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IVarnothAacEncoder::iid) return GetInterface(static_cast<IVarnothAacEncoder*>(this), object);
  return CTransformFilter::NonDelegatingQueryInterface(iid, object);
}

HRESULT CVarnothAacEncoder::CheckInputType(const CMediaType* in) {
  if (!in || in->majortype != MEDIATYPE_Audio || in->formattype != FORMAT_WaveFormatEx) return VFW_E_TYPE_NOT_ACCEPTED;
  return PcmFormat(*in) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CVarnothAacEncoder::CheckTransform(const CMediaType* in, const CMediaType* out) {
  if (FAILED(CheckInputType(in))) return VFW_E_TYPE_NOT_ACCEPTED;
  if (!out || out->majortype != MEDIATYPE_Audio || out->subtype != MEDIASUBTYPE_AAC) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT CVarnothAacEncoder::GetMediaType(int position, CMediaType* mt) {
  if (!m_pInput || !m_pInput->IsConnected()) return E_UNEXPECTED;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  const WAVEFORMATEX* in = PcmFormat(m_pInput->CurrentMediaType());
  if (!in) return E_UNEXPECTED;
  CMediaType out;
  out.SetType(&MEDIATYPE_Audio);
  out.SetSubtype(&MEDIASUBTYPE_AAC);
  out.SetFormatType(&FORMAT_WaveFormatEx);
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = 0x00FF;
  wfx.nChannels = in->nChannels;
  wfx.nSamplesPerSec = in->nSamplesPerSec;
  wfx.nAvgBytesPerSec = static_cast<DWORD>((kbps_ > 0 ? kbps_ : kDefaultKbps) * 125);
  wfx.nBlockAlign = 1;
  wfx.wBitsPerSample = 16;
  if (!out.SetFormat(&wfx, sizeof wfx)) return E_OUTOFMEMORY;
  out.bFixedSizeSamples = FALSE;
  out.lSampleSize = 0;
  *mt = out;
  return S_OK;
}

HRESULT CVarnothAacEncoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  // A raw AAC frame holds at most 6144 bits per channel.
  request->cBuffers = std::max<LONG>(request->cBuffers, 8);
  request->cbBuffer = std::max<LONG>(request->cbBuffer, kHeaderBytes + kMaxFramesPerSample * 768 * 2);
  request->cbAlign = std::max<LONG>(request->cbAlign, 1);
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CVarnothAacEncoder::OpenEncoder() {
  CloseEncoder();
  const WAVEFORMATEX* in = PcmFormat(m_pInput->CurrentMediaType());
  if (!in) return VFW_E_TYPE_NOT_ACCEPTED;
  channels_ = in->nChannels;
  rate_ = static_cast<int>(in->nSamplesPerSec);
  vs::mux::PcmFrameEncoder::Settings settings;
  settings.encoder = "aac";
  settings.sample_rate = rate_;
  settings.channels = channels_;
  settings.format = AV_SAMPLE_FMT_FLTP;
  settings.profile = FF_PROFILE_AAC_LOW;
  if (rate_control_ == kRateControlQuality && quality_ > 0)
    settings.quality = std::max<LONG>(1, quality_ / 20);
  else
    settings.bit_rate = std::int64_t(kbps_ > 0 ? kbps_ : kDefaultKbps) * 1000;
  encoder_ = std::make_unique<vs::mux::PcmFrameEncoder>();
  HRESULT hr = encoder_->Open(settings, rate_, channels_);
  if (FAILED(hr)) {
    CloseEncoder();
    return hr;
  }
  frames_.clear();
  have_origin_ = false;
  frames_delivered_ = 0;
  return S_OK;
}

void CVarnothAacEncoder::CloseEncoder() { encoder_.reset(); }

HRESULT CVarnothAacEncoder::StartStreaming() {
  CAutoLock lock(&m_csReceive);
  return OpenEncoder();
}

HRESULT CVarnothAacEncoder::StopStreaming() {
  CAutoLock lock(&m_csReceive);
  CloseEncoder();
  return S_OK;
}

vs::mux::PcmFrameEncoder::PacketSink CVarnothAacEncoder::KeepFrames() {
  return [this](AVPacket* packet) {
    frames_.emplace_back(packet->data, packet->data + packet->size);
    return S_OK;
  };
}

HRESULT CVarnothAacEncoder::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_csReceive);
  if (!encoder_) return VFW_E_WRONG_STATE;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  if (!have_origin_) {
    REFERENCE_TIME start = 0, stop = 0;
    origin_ = SUCCEEDED(sample->GetTime(&start, &stop)) ? start : 0;
    have_origin_ = true;
  }
  HRESULT hr = encoder_->Push(data, static_cast<std::size_t>(sample->GetActualDataLength()), KeepFrames());
  if (FAILED(hr)) {
    NotifyStreamError(hr);
    return hr;
  }
  return DeliverFrames();
}

HRESULT CVarnothAacEncoder::DeliverFrames() {
  std::size_t at = 0;
  while (at < frames_.size()) {
    std::size_t count = std::min<std::size_t>(kMaxFramesPerSample, frames_.size() - at);
    IMediaSample* sample = nullptr;
    HRESULT hr = m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    std::size_t total = kHeaderBytes;
    for (std::size_t i = 0; i < count; ++i) total += frames_[at + i].size();
    if (static_cast<std::size_t>(sample->GetSize()) < total) {
      sample->Release();
      NotifyStreamError(VFW_E_BUFFER_OVERFLOW);
      return VFW_E_BUFFER_OVERFLOW;
    }
    std::memset(buffer, 0, kHeaderBytes);
    std::size_t offset = kHeaderBytes;
    for (std::size_t i = 0; i < count; ++i) {
      const auto& frame = frames_[at + i];
      BYTE* entry = buffer + 4 + 4 * i;
      entry[0] = 1;  // present
      entry[2] = static_cast<BYTE>(frame.size() & 0xFF);
      entry[3] = static_cast<BYTE>(frame.size() >> 8);
      std::memcpy(buffer + offset, frame.data(), frame.size());
      offset += frame.size();
    }
    REFERENCE_TIME start = origin_ + frames_delivered_ * kFrameSamples * 10000000LL / rate_;
    frames_delivered_ += static_cast<std::int64_t>(count);
    REFERENCE_TIME stop = origin_ + frames_delivered_ * kFrameSamples * 10000000LL / rate_;
    sample->SetActualDataLength(static_cast<LONG>(offset));
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    hr = m_pOutput->Deliver(sample);
    sample->Release();
    at += count;
    if (hr != S_OK) {
      frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(at));
      return hr;
    }
  }
  frames_.clear();
  return S_OK;
}

HRESULT CVarnothAacEncoder::EndOfStream() {
  {
    CAutoLock lock(&m_csReceive);
    if (encoder_) {
      // The last partial frame and the encoder's delay go out before the end.
      encoder_->Finish(KeepFrames());
      DeliverFrames();
    }
  }
  return CTransformFilter::EndOfStream();
}

HRESULT CVarnothAacEncoder::get_Channels(LONG* v) { return v ? (*v = channels_, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_Channels(LONG v) { return v == 0 || v == 1 || v == 2 ? S_OK : E_INVALIDARG; }
HRESULT CVarnothAacEncoder::get_OutputFormat(LONG* v) { return v ? (*v = 0, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_OutputFormat(LONG v) { return v == 0 ? S_OK : E_INVALIDARG; }
HRESULT CVarnothAacEncoder::get_SampleRate(LONG* v) { return v ? (*v = rate_, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_SampleRate(LONG v) { return v == 0 ? S_OK : E_INVALIDARG; }
HRESULT CVarnothAacEncoder::get_ObjectType(LONG* v) { return v ? (*v = 2, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_ObjectType(LONG v) { return v == 2 ? S_OK : E_INVALIDARG; }
HRESULT CVarnothAacEncoder::get_Quality(LONG* v) { return v ? (*v = quality_, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_Quality(LONG v) {
  if (v < 0 || v > 100) return E_INVALIDARG;
  quality_ = v;
  return S_OK;
}
HRESULT CVarnothAacEncoder::get_Bitrate(LONG* v) { return v ? (*v = kbps_ > 0 ? kbps_ : kDefaultKbps, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_Bitrate(LONG v) {
  if (v <= 0 || v > 512) return E_INVALIDARG;
  if (!kbps_fixed_) {
    kbps_ = v;
    kbps_fixed_ = true;
  }
  return S_OK;
}
HRESULT CVarnothAacEncoder::get_RateControl(LONG* v) { return v ? (*v = rate_control_, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_RateControl(LONG v) {
  if (v < kRateControlQuality || v > kRateControlConstant) return E_INVALIDARG;
  rate_control_ = v;
  return S_OK;
}

}  // namespace vs::components
