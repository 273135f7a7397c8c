#include "components/lame_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

#include "com/object.h"

namespace vs::components {

namespace {
constexpr int kMp3Rates[] = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};

const WAVEFORMATEX* PcmFormat(const CMediaType& mt) {
  const WAVEFORMATEX* wfx = mt.WaveFormat();
  if (mt.majortype != MEDIATYPE_Audio || !wfx || wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16 ||
      wfx->nChannels < 1 || wfx->nChannels > 2 || wfx->nSamplesPerSec == 0)
    return nullptr;
  return wfx;
}

bool Mp3Rate(DWORD rate) { return std::find(std::begin(kMp3Rates), std::end(kMp3Rates), int(rate)) != std::end(kMp3Rates); }
}  // namespace

HRESULT CLameAudioEncoder::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CLameAudioEncoder>(outer, iid, object);
}

CLameAudioEncoder::CLameAudioEncoder(IUnknown* outer, HRESULT* hr)
    : CTransformFilter("LAME Audio Encoder", outer, CLSID_LameAudioEncoder, hr) {
  vs::ModuleLock();
}

CLameAudioEncoder::~CLameAudioEncoder() {
  CloseEncoder();
  vs::ModuleUnlock();
}

HRESULT CLameAudioEncoder::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IAudioEncoderProperties::iid) return GetInterface(static_cast<IAudioEncoderProperties*>(this), object);
  return CTransformFilter::NonDelegatingQueryInterface(iid, object);
}

HRESULT CLameAudioEncoder::CheckInputType(const CMediaType* in) {
  return in && PcmFormat(*in) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CLameAudioEncoder::CheckTransform(const CMediaType* in, const CMediaType* out) {
  if (FAILED(CheckInputType(in))) return VFW_E_TYPE_NOT_ACCEPTED;
  return out && out->majortype == MEDIATYPE_Audio && out->subtype == MEDIASUBTYPE_MP3 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

int CLameAudioEncoder::OutputRate() const {
  if (rate_ && Mp3Rate(rate_)) return static_cast<int>(rate_);
  const WAVEFORMATEX* in = m_pInput ? PcmFormat(m_pInput->CurrentMediaType()) : nullptr;
  if (in && Mp3Rate(in->nSamplesPerSec)) return static_cast<int>(in->nSamplesPerSec);
  return 44100;
}

int CLameAudioEncoder::OutputChannels() const {
  const WAVEFORMATEX* in = m_pInput ? PcmFormat(m_pInput->CurrentMediaType()) : nullptr;
  if (mode_ == 3) return 1;
  return in ? in->nChannels : 2;
}

HRESULT CLameAudioEncoder::GetMediaType(int position, CMediaType* mt) {
  if (!m_pInput || !m_pInput->IsConnected()) return E_UNEXPECTED;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  CMediaType out;
  out.SetType(&MEDIATYPE_Audio);
  out.SetSubtype(&MEDIASUBTYPE_MP3);
  out.SetFormatType(&FORMAT_WaveFormatEx);
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = 0x0055;
  wfx.nChannels = static_cast<WORD>(OutputChannels());
  wfx.nSamplesPerSec = static_cast<DWORD>(OutputRate());
  wfx.nAvgBytesPerSec = kbps_ * 125;
  wfx.nBlockAlign = 1;
  if (!out.SetFormat(&wfx, sizeof wfx)) return E_OUTOFMEMORY;
  out.bFixedSizeSamples = FALSE;
  out.lSampleSize = 0;
  *mt = out;
  return S_OK;
}

HRESULT CLameAudioEncoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  request->cBuffers = std::max<LONG>(request->cBuffers, 8);
  request->cbBuffer = std::max<LONG>(request->cbBuffer, 8192);  // one frame is at most 1441 bytes
  request->cbAlign = std::max<LONG>(request->cbAlign, 1);
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CLameAudioEncoder::OpenEncoder() {
  CloseEncoder();
  const WAVEFORMATEX* in = PcmFormat(m_pInput->CurrentMediaType());
  if (!in) return VFW_E_TYPE_NOT_ACCEPTED;
  vs::mux::PcmFrameEncoder::Settings settings;
  settings.encoder = "libmp3lame";
  settings.sample_rate = out_rate_ = OutputRate();
  settings.channels = OutputChannels();
  settings.format = AV_SAMPLE_FMT_S16P;
  settings.bit_rate = std::int64_t(kbps_) * 1000;
  encoder_ = std::make_unique<vs::mux::PcmFrameEncoder>();
  HRESULT hr = encoder_->Open(settings, static_cast<int>(in->nSamplesPerSec), in->nChannels);
  if (FAILED(hr)) {
    CloseEncoder();
    return hr;
  }
  packets_.clear();
  have_origin_ = false;
  samples_out_ = 0;
  return S_OK;
}

void CLameAudioEncoder::CloseEncoder() { encoder_.reset(); }

HRESULT CLameAudioEncoder::StartStreaming() {
  CAutoLock lock(&m_csReceive);
  return OpenEncoder();
}

HRESULT CLameAudioEncoder::StopStreaming() {
  CAutoLock lock(&m_csReceive);
  CloseEncoder();
  return S_OK;
}

vs::mux::PcmFrameEncoder::PacketSink CLameAudioEncoder::KeepPackets() {
  return [this](AVPacket* packet) {
    int covered = packet->duration > 0 ? static_cast<int>(packet->duration) : encoder_->FrameSize();
    packets_.emplace_back(std::vector<std::uint8_t>(packet->data, packet->data + packet->size), covered);
    return S_OK;
  };
}

HRESULT CLameAudioEncoder::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_csReceive);
  if (!encoder_) return VFW_E_WRONG_STATE;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  if (!have_origin_) {
    REFERENCE_TIME start = 0, stop = 0;
    origin_ = SUCCEEDED(sample->GetTime(&start, &stop)) ? start : 0;
    have_origin_ = true;
  }
  HRESULT hr = encoder_->Push(data, static_cast<std::size_t>(sample->GetActualDataLength()), KeepPackets());
  if (FAILED(hr)) {
    NotifyStreamError(hr);
    return hr;
  }
  return DeliverPackets();
}

HRESULT CLameAudioEncoder::DeliverPackets() {
  for (auto& [data, covered] : packets_) {
    IMediaSample* sample = nullptr;
    HRESULT hr = m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    if (static_cast<std::size_t>(sample->GetSize()) < data.size()) {
      sample->Release();
      return VFW_E_BUFFER_OVERFLOW;
    }
    std::memcpy(buffer, data.data(), data.size());
    REFERENCE_TIME start = origin_ + samples_out_ * 10000000LL / out_rate_;
    samples_out_ += covered;
    REFERENCE_TIME stop = origin_ + samples_out_ * 10000000LL / out_rate_;
    sample->SetActualDataLength(static_cast<LONG>(data.size()));
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    hr = m_pOutput->Deliver(sample);
    sample->Release();
    if (hr != S_OK) {
      packets_.clear();
      return hr;
    }
  }
  packets_.clear();
  return S_OK;
}

HRESULT CLameAudioEncoder::EndOfStream() {
  {
    CAutoLock lock(&m_csReceive);
    if (encoder_) {
      encoder_->Finish(KeepPackets());
      DeliverPackets();
    }
  }
  return CTransformFilter::EndOfStream();
}

HRESULT CLameAudioEncoder::get_Bitrate(DWORD* v) { return v ? (*v = kbps_, S_OK) : E_POINTER; }
HRESULT CLameAudioEncoder::set_Bitrate(DWORD v) {
  if (v < 8 || v > 320) return E_INVALIDARG;
  kbps_ = v;
  return S_OK;
}
HRESULT CLameAudioEncoder::get_SampleRate(DWORD* v) { return v ? (*v = rate_, S_OK) : E_POINTER; }
HRESULT CLameAudioEncoder::set_SampleRate(DWORD v) {
  if (v != 0 && !Mp3Rate(v)) return E_INVALIDARG;
  rate_ = v;
  return S_OK;
}
HRESULT CLameAudioEncoder::get_Variable(DWORD* v) { return v ? (*v = variable_, S_OK) : E_POINTER; }
HRESULT CLameAudioEncoder::set_Variable(DWORD v) {
  if (v != 0) return E_NOTIMPL;  // constant bit rate only
  variable_ = v;
  return S_OK;
}
HRESULT CLameAudioEncoder::get_ChannelMode(DWORD* v) { return v ? (*v = mode_, S_OK) : E_POINTER; }
HRESULT CLameAudioEncoder::set_ChannelMode(DWORD v) {
  if (v > 3) return E_INVALIDARG;
  mode_ = v;
  return S_OK;
}

}  // namespace vs::components
