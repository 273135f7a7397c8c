/*
 * Supplies the MP3 side of the PCM encoder base class, which owns the encoder, the timing and the
 * delivery. The properties are plain fields; DescribeOutput and EncoderSettings both derive rate
 * and channels from them and the connected input, so the advertised format and the encoder agree.
 * Both read the fields when called, so set the properties before the output type is negotiated and
 * leave them alone until streaming has started.
 */
#include "components/lame_encoder.h"

extern "C" {
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

namespace vs::components {

namespace {
constexpr int kMp3Rates[] = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};

bool Mp3Rate(DWORD rate) { return std::find(std::begin(kMp3Rates), std::end(kMp3Rates), int(rate)) != std::end(kMp3Rates); }
}  // namespace

HRESULT CLameAudioEncoder::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CLameAudioEncoder>(outer, iid, object);
}

CLameAudioEncoder::CLameAudioEncoder(IUnknown* outer, HRESULT* hr)
    : CPcmEncoderFilter("LAME Audio Encoder", outer, CLSID_LameAudioEncoder, hr) {}

HRESULT CLameAudioEncoder::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IAudioEncoderProperties::iid) return GetInterface(static_cast<IAudioEncoderProperties*>(this), object);
  return CPcmEncoderFilter::NonDelegatingQueryInterface(iid, object);
}

const WAVEFORMATEX* CLameAudioEncoder::PcmInput(const CMediaType& mt) const {
  const WAVEFORMATEX* wfx = mt.WaveFormat();
  // The base class asks this both when a type is offered and when it needs the connected format,
  // so a format refused here reaches neither DescribeOutput nor EncoderSettings.
  if (!wfx || wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16 || wfx->nChannels < 1 ||
      wfx->nChannels > 2 || wfx->nSamplesPerSec == 0)
    return nullptr;
  return wfx;
}

int CLameAudioEncoder::OutputRate() const {
  // An explicit rate wins, then the input's own rate if it is in the table, then 44100: 96000 Hz
  // input with no rate set comes out at 44100.
  if (rate_ && Mp3Rate(rate_)) return static_cast<int>(rate_);
  const WAVEFORMATEX* in = ConnectedInput();
  if (in && Mp3Rate(in->nSamplesPerSec)) return static_cast<int>(in->nSamplesPerSec);
  return 44100;
}

int CLameAudioEncoder::OutputChannels() const {
  const WAVEFORMATEX* in = ConnectedInput();
  // Mode 3 forces mono; other modes keep the input's channel count, or 2 while nothing is
  // connected.
  if (mode_ == 3) return 1;
  return in ? in->nChannels : 2;
}

void CLameAudioEncoder::DescribeOutput(const WAVEFORMATEX&, WAVEFORMATEX* out) const {
  out->wFormatTag = 0x0055;
  out->nChannels = static_cast<WORD>(OutputChannels());
  out->nSamplesPerSec = static_cast<DWORD>(OutputRate());
  // Kilobits to bytes per second: 1000 / 8 = 125, so 128 kbit/s gives 16000.
  out->nAvgBytesPerSec = kbps_ * 125;
}

vs::mux::PcmFrameEncoder::Settings CLameAudioEncoder::EncoderSettings(const WAVEFORMATEX&) {
  vs::mux::PcmFrameEncoder::Settings settings;
  settings.encoder = "libmp3lame";
  settings.sample_rate = OutputRate();
  settings.channels = OutputChannels();
  settings.format = AV_SAMPLE_FMT_S16P;
  settings.bit_rate = std::int64_t(kbps_) * 1000;
  return settings;
}

// One frame in each sample, as it came from the encoder.
std::size_t CLameAudioEncoder::Pack(const std::vector<EncodedFrame>& frames, std::size_t first, BYTE* buffer,
                                    std::size_t capacity, std::size_t* filled) const {
  const auto& frame = frames[first].data;
  // Taking no frame makes the base class stop with VFW_E_BUFFER_OVERFLOW instead of sending a cut
  // frame.
  if (capacity < frame.size()) return 0;
  std::memcpy(buffer, frame.data(), frame.size());
  *filled = frame.size();
  return 1;
}

HRESULT CLameAudioEncoder::get_Bitrate(DWORD* v) { return v ? (*v = kbps_, S_OK) : E_POINTER; }
HRESULT CLameAudioEncoder::set_Bitrate(DWORD v) {
  if (v < 8 || v > 320) return E_INVALIDARG;
  kbps_ = v;
  return S_OK;
}
HRESULT CLameAudioEncoder::get_SampleRate(DWORD* v) { return v ? (*v = rate_, S_OK) : E_POINTER; }
HRESULT CLameAudioEncoder::set_SampleRate(DWORD v) {
  // Zero is accepted and leaves the choice to OutputRate.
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
