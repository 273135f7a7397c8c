/*
 * Converts PCM one buffer at a time: output buffers are sized from the ratio of the two byte
 * rates, then each Transform runs the resampler into converted_ and copies the result to the
 * output sample. The resampler keeps state from one buffer to the next, so output sizes vary and
 * StartStreaming clears it before a new run. Both pins need their types before DecideBufferSize or
 * Transform is called.
 */
#include "dshow/audio_converter.h"

#include <cstring>

#include "dshow/guids.h"

namespace vs::dshow {

namespace {
bool IsPcm(const CMediaType* mt) {
  if (!(mt->majortype == MEDIATYPE_Audio)) return false;
  if (!(mt->subtype == MEDIASUBTYPE_PCM) && !(mt->subtype == MEDIASUBTYPE_IEEE_FLOAT)) return false;
  const WAVEFORMATEX* w = mt->WaveFormat();
  // 24-bit PCM fails here, as does a zero rate or channel count, because PcmFormatOf gives no
  // sample format for them.
  return w && PcmFormatOf(*w).sample_format != AV_SAMPLE_FMT_NONE && w->nChannels <= 8;
}
}  // namespace

CAudioConverter::CAudioConverter(IUnknown* outer, HRESULT* result)
    : CTransformFilter("audio converter", outer, CLSID_AudioConverter, result) {}

HRESULT CAudioConverter::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  return HandOutNew(new (std::nothrow) CAudioConverter(nullptr, &hr), hr, iid, object);
}

HRESULT CAudioConverter::CheckInputType(const CMediaType* in) { return IsPcm(in) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }

HRESULT CAudioConverter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  return IsPcm(in) && IsPcm(out) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CAudioConverter::GetMediaType(int position, CMediaType* mt) {
  const WAVEFORMATEX* w = m_pInput->CurrentMediaType().WaveFormat();
  if (!w) return E_UNEXPECTED;
  // Mono stays mono, and anything above two channels is offered as stereo. CheckTransform also
  // accepts PCM outputs beyond the three offered here.
  WORD stereo = static_cast<WORD>(std::min<int>(w->nChannels, 2));
  switch (position) {
    case 0: *mt = MakePcmType(w->nSamplesPerSec, stereo, 16); return S_OK;
    case 1: *mt = MakePcmType(44100, 2, 16); return S_OK;
    case 2: *mt = MakePcmType(48000, 2, 16); return S_OK;
    default: return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
  }
}

HRESULT CAudioConverter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  const WAVEFORMATEX* in = m_pInput->CurrentMediaType().WaveFormat();
  const WAVEFORMATEX* out = m_pOutput->CurrentMediaType().WaveFormat();
  if (!in || !out || in->nAvgBytesPerSec == 0) return E_UNEXPECTED;
  LONG in_bytes = 65536;
  ALLOCATOR_PROPERTIES props{};
  if (m_pInput->Allocator() && SUCCEEDED(m_pInput->Allocator()->GetProperties(&props)) && props.cbBuffer > 0)
    in_bytes = props.cbBuffer;
  double ratio = static_cast<double>(out->nAvgBytesPerSec) / in->nAvgBytesPerSec;
  ALLOCATOR_PROPERTIES want = *request, got{};
  want.cBuffers = std::max<LONG>(want.cBuffers, 4);
  // Twice the expected size plus a margin, as the resampler can add samples held from earlier
  // buffers. From 48000 Hz mono to stereo at 16 bits the ratio is 2, so 65536 input bytes ask for
  // 262144 + 8192 = 270336.
  want.cbBuffer = std::max<LONG>(want.cbBuffer, static_cast<LONG>(in_bytes * ratio * 2) + 8192);
  if (want.cbAlign <= 0) want.cbAlign = 1;
  return allocator->SetProperties(&want, &got);
}

HRESULT CAudioConverter::StartStreaming() {
  resampler_.Reset();
  return S_OK;
}

HRESULT CAudioConverter::Transform(IMediaSample* in, IMediaSample* out) {
  const WAVEFORMATEX* wi = m_pInput->CurrentMediaType().WaveFormat();
  const WAVEFORMATEX* wo = m_pOutput->CurrentMediaType().WaveFormat();
  BYTE* src = nullptr;
  BYTE* dst = nullptr;
  in->GetPointer(&src);
  out->GetPointer(&dst);
  // ConvertBuffer appends, so the previous buffer's bytes have to go first.
  converted_.clear();
  if (!resampler_.ConvertBuffer(src, static_cast<size_t>(in->GetActualDataLength()), PcmFormatOf(*wi),
                                PcmFormatOf(*wo), &converted_))
    return E_FAIL;
  if (converted_.size() > static_cast<size_t>(out->GetSize())) return VFW_E_BUFFER_OVERFLOW;
  if (converted_.empty()) return S_FALSE;  // the resampler holds it back for now
  std::memcpy(dst, converted_.data(), converted_.size());
  out->SetActualDataLength(static_cast<LONG>(converted_.size()));
  return S_OK;
}

}  // namespace vs::dshow
