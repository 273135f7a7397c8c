/*
 * Runs PCM through a frame encoder and sends the packets downstream. StartStreaming opens the
 * encoder, Receive pushes each input sample into it, and the sink from KeepFrames collects the
 * resulting packets in frames_, which DeliverFrames then packs, times and empties. EndOfStream
 * drains the encoder before passing the end on, and StopStreaming closes it. The streaming calls
 * hold m_csReceive, since they share the encoder, the frame queue and the sample count.
 */
#include "components/pcm_encoder_filter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "com/object.h"

namespace vs::components {

CPcmEncoderFilter::CPcmEncoderFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr)
    : CTransformFilter(name, outer, clsid, hr) {
  vs::ModuleLock();
}

CPcmEncoderFilter::~CPcmEncoderFilter() {
  CloseEncoder();
  vs::ModuleUnlock();
}

const WAVEFORMATEX* CPcmEncoderFilter::ConnectedInput() const {
  // Going through PcmInput means that a connected type the subclass does not take also yields
  // null.
  return m_pInput ? PcmInput(m_pInput->CurrentMediaType()) : nullptr;
}

HRESULT CPcmEncoderFilter::CheckInputType(const CMediaType* in) {
  return in && in->majortype == MEDIATYPE_Audio && PcmInput(*in) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CPcmEncoderFilter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  if (FAILED(CheckInputType(in))) return VFW_E_TYPE_NOT_ACCEPTED;
  return out && out->majortype == MEDIATYPE_Audio && out->subtype == OutputSubtype() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CPcmEncoderFilter::GetMediaType(int position, CMediaType* mt) {
  if (!m_pInput || !m_pInput->IsConnected()) return E_UNEXPECTED;
  if (position < 0) return E_INVALIDARG;
  // There is one output type, at position 0, and it depends on the input, so the input pin must be
  // connected first.
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  const WAVEFORMATEX* in = ConnectedInput();
  if (!in) return E_UNEXPECTED;
  CMediaType out;
  out.SetType(&MEDIATYPE_Audio);
  out.SetSubtype(&OutputSubtype());
  out.SetFormatType(&FORMAT_WaveFormatEx);
  WAVEFORMATEX wfx{};
  DescribeOutput(*in, &wfx);
  // Encoded frames vary in length, so the format is declared in single bytes and the samples as
  // not fixed in size.
  wfx.nBlockAlign = 1;
  if (!out.SetFormat(&wfx, sizeof wfx)) return E_OUTOFMEMORY;
  out.bFixedSizeSamples = FALSE;
  out.lSampleSize = 0;
  *mt = out;
  return S_OK;
}

HRESULT CPcmEncoderFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return RequireBuffers(allocator, request, 8, OutputBufferBytes());
}

HRESULT CPcmEncoderFilter::OpenEncoder() {
  CloseEncoder();
  const WAVEFORMATEX* in = ConnectedInput();
  if (!in) return VFW_E_TYPE_NOT_ACCEPTED;
  const vs::mux::PcmFrameEncoder::Settings settings = EncoderSettings(*in);
  // Output times are counted at the encoder's rate, which may differ from the input's when the
  // subclass asks for another one.
  output_rate_ = settings.sample_rate;
  encoder_ = std::make_unique<vs::mux::PcmFrameEncoder>();
  HRESULT hr = encoder_->Open(settings, static_cast<int>(in->nSamplesPerSec), in->nChannels);
  if (FAILED(hr)) {
    // With encoder_ null again, Receive answers VFW_E_WRONG_STATE instead of using a half-opened
    // encoder.
    CloseEncoder();
    return hr;
  }
  frames_.clear();
  have_origin_ = false;
  samples_out_ = 0;
  return S_OK;
}

void CPcmEncoderFilter::CloseEncoder() { encoder_.reset(); }

HRESULT CPcmEncoderFilter::StartStreaming() {
  CAutoLock lock(&m_csReceive);
  return OpenEncoder();
}

HRESULT CPcmEncoderFilter::StopStreaming() {
  CAutoLock lock(&m_csReceive);
  // Only EndOfStream calls Finish, so a stop without it does not flush the encoder's remaining
  // audio.
  CloseEncoder();
  return S_OK;
}

int CPcmEncoderFilter::SamplesCovered(const AVPacket& packet) const {
  return packet.duration > 0 ? static_cast<int>(packet.duration) : encoder_->FrameSize();
}

vs::mux::PcmFrameEncoder::PacketSink CPcmEncoderFilter::KeepFrames() {
  return [this](AVPacket* packet) {
    // The bytes are copied, so frames_ does not depend on the packet after the sink returns.
    frames_.push_back({std::vector<std::uint8_t>(packet->data, packet->data + packet->size), SamplesCovered(*packet)});
    return S_OK;
  };
}

HRESULT CPcmEncoderFilter::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_csReceive);
  if (!encoder_) return VFW_E_WRONG_STATE;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  if (!have_origin_) {
    REFERENCE_TIME start = 0, stop = 0;
    // Only the first sample's start time is used; later times follow from the count of encoded
    // samples, so gaps between input timestamps do not show in the output. Without a timestamp the
    // origin is 0.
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

// Frames that could not be delivered (the downstream refused or failed) are
// dropped: the stream is ending or failing then.
HRESULT CPcmEncoderFilter::DeliverFrames() {
  HRESULT hr = S_OK;
  // Any result but S_OK ends the loop, including the success code S_FALSE, with which a downstream
  // filter declines more data.
  for (std::size_t at = 0; at < frames_.size() && hr == S_OK;) {
    IMediaSample* sample = nullptr;
    hr = m_pOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr)) break;
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    std::size_t filled = 0;
    const std::size_t taken = Pack(frames_, at, buffer, static_cast<std::size_t>(sample->GetSize()), &filled);
    if (taken == 0) {
      sample->Release();
      NotifyStreamError(VFW_E_BUFFER_OVERFLOW);
      hr = VFW_E_BUFFER_OVERFLOW;
      break;
    }
    // Times come from the running total, not from summed durations, so rounding does not build up.
    // At 44100 Hz with 1152-sample frames the first sample runs from 0 to 261224 and the second
    // from 261224 to 522448, in 100 ns units.
    REFERENCE_TIME start = origin_ + samples_out_ * 10000000LL / output_rate_;
    for (std::size_t i = at; i < at + taken; ++i) samples_out_ += frames_[i].samples;
    REFERENCE_TIME stop = origin_ + samples_out_ * 10000000LL / output_rate_;
    sample->SetActualDataLength(static_cast<LONG>(filled));
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    hr = m_pOutput->Deliver(sample);
    sample->Release();
    at += taken;
  }
  frames_.clear();
  return hr;
}

HRESULT CPcmEncoderFilter::EndOfStream() {
  {
    CAutoLock lock(&m_csReceive);
    if (encoder_) {
      // The last partial frame and the encoder's delay go out before the end.
      encoder_->Finish(KeepFrames());
      DeliverFrames();
    }
  }
  // The lock is released by now, and the end is passed on even if no encoder is open.
  return CTransformFilter::EndOfStream();
}

}  // namespace vs::components
