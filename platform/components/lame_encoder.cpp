#include "components/lame_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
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
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  auto* filter = new (std::nothrow) CLameAudioEncoder(outer, &hr);
  return HandOutNew(filter, hr, iid, object);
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
  const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
  if (!codec) return E_FAIL;
  codec_ = avcodec_alloc_context3(codec);
  if (!codec_) return E_OUTOFMEMORY;
  in_channels_ = in->nChannels;
  in_rate_ = static_cast<int>(in->nSamplesPerSec);
  codec_->sample_rate = OutputRate();
  av_channel_layout_default(&codec_->ch_layout, OutputChannels());
  codec_->sample_fmt = AV_SAMPLE_FMT_S16P;
  codec_->bit_rate = std::int64_t(kbps_) * 1000;
  codec_->time_base = AVRational{1, codec_->sample_rate};
  if (avcodec_open2(codec_, codec, nullptr) < 0) {
    CloseEncoder();
    return E_FAIL;
  }
  AVChannelLayout in_layout;
  av_channel_layout_default(&in_layout, in_channels_);
  if (swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, AV_SAMPLE_FMT_S16P, codec_->sample_rate, &in_layout,
                          AV_SAMPLE_FMT_S16, in_rate_, 0, nullptr) < 0 ||
      swr_init(resampler_) < 0) {
    CloseEncoder();
    return E_FAIL;
  }
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!frame_ || !packet_) {
    CloseEncoder();
    return E_OUTOFMEMORY;
  }
  pending_.assign(codec_->ch_layout.nb_channels, {});
  packets_.clear();
  have_origin_ = false;
  samples_out_ = 0;
  return S_OK;
}

void CLameAudioEncoder::CloseEncoder() {
  avcodec_free_context(&codec_);
  swr_free(&resampler_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
}

HRESULT CLameAudioEncoder::StartStreaming() {
  CAutoLock lock(&m_csReceive);
  return OpenEncoder();
}

HRESULT CLameAudioEncoder::StopStreaming() {
  CAutoLock lock(&m_csReceive);
  CloseEncoder();
  return S_OK;
}

HRESULT CLameAudioEncoder::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_csReceive);
  if (!codec_) return VFW_E_WRONG_STATE;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  if (!have_origin_) {
    REFERENCE_TIME start = 0, stop = 0;
    origin_ = SUCCEEDED(sample->GetTime(&start, &stop)) ? start : 0;
    have_origin_ = true;
  }
  int in_samples = sample->GetActualDataLength() / (2 * in_channels_);
  int room = swr_get_out_samples(resampler_, in_samples);
  if (room > 0) {
    std::vector<std::vector<std::int16_t>> planes(pending_.size(), std::vector<std::int16_t>(room));
    std::vector<std::uint8_t*> pointers;
    for (auto& p : planes) pointers.push_back(reinterpret_cast<std::uint8_t*>(p.data()));
    const std::uint8_t* source = data;
    int produced = swr_convert(resampler_, pointers.data(), room, &source, in_samples);
    if (produced < 0) return E_FAIL;
    for (std::size_t c = 0; c < pending_.size(); ++c)
      pending_[c].insert(pending_[c].end(), planes[c].begin(), planes[c].begin() + produced);
  }
  HRESULT hr = EncodePending(false);
  return FAILED(hr) ? hr : DeliverPackets();
}

HRESULT CLameAudioEncoder::EncodePending(bool final) {
  const int frame_size = codec_->frame_size > 0 ? codec_->frame_size : 1152;
  while (!pending_.empty() && (pending_[0].size() >= std::size_t(frame_size) || (final && !pending_[0].empty()))) {
    int n = static_cast<int>(std::min<std::size_t>(frame_size, pending_[0].size()));
    av_frame_unref(frame_);
    frame_->format = AV_SAMPLE_FMT_S16P;
    frame_->sample_rate = codec_->sample_rate;
    frame_->nb_samples = frame_size;
    av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    if (av_frame_get_buffer(frame_, 0) < 0) return E_OUTOFMEMORY;
    for (std::size_t c = 0; c < pending_.size(); ++c) {
      auto* plane = reinterpret_cast<std::int16_t*>(frame_->data[c]);
      std::fill_n(plane, frame_size, std::int16_t{0});
      std::copy_n(pending_[c].begin(), n, plane);
      pending_[c].erase(pending_[c].begin(), pending_[c].begin() + n);
    }
    if (avcodec_send_frame(codec_, frame_) < 0) return E_FAIL;
    HRESULT hr = Drain();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CLameAudioEncoder::Drain() {
  for (;;) {
    int result = avcodec_receive_packet(codec_, packet_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return S_OK;
    if (result < 0) return E_FAIL;
    int covered = packet_->duration > 0 ? static_cast<int>(packet_->duration) : codec_->frame_size;
    packets_.emplace_back(std::vector<std::uint8_t>(packet_->data, packet_->data + packet_->size), covered);
    av_packet_unref(packet_);
  }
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
    REFERENCE_TIME start = origin_ + samples_out_ * 10000000LL / codec_->sample_rate;
    samples_out_ += covered;
    REFERENCE_TIME stop = origin_ + samples_out_ * 10000000LL / codec_->sample_rate;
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
    if (codec_) {
      if (SUCCEEDED(EncodePending(true)) && avcodec_send_frame(codec_, nullptr) >= 0) Drain();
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
