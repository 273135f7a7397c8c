/*
 * Supplies the AAC-specific parts of a PCM encoder filter: which input it accepts, how the output
 * is described, which settings libavcodec's encoder gets and how finished frames are packed into
 * output samples. The property setters store bitrate, quality and rate control, which
 * EncoderSettings later turns into encoder settings. Channel count and sample rate flow the other
 * way: they come from the input format and are kept for the getters.
 */
#include "components/aac_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

namespace vs::components {

namespace {
constexpr int kFrameSamples = 1024;  // samples in one AAC frame
constexpr LONG kDefaultKbps = 128;
// PcmInput refuses input at a rate missing from this list, as nothing here resamples.
constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
}  // namespace

HRESULT CVarnothAacEncoder::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CVarnothAacEncoder>(outer, iid, object);
}

CVarnothAacEncoder::CVarnothAacEncoder(IUnknown* outer, HRESULT* hr)
    : CPcmEncoderFilter("Varnoth AAC Encoder", outer, CLSID_VarnothAacEncoder, hr) {}

HRESULT CVarnothAacEncoder::NonDelegatingQueryInterface(REFIID iid, void** object) {
  // Answers for the interface added by this class and leaves the others to the base. The cast
  // selects the right base subobject, whose address can differ from this.
  if (iid == IVarnothAacEncoder::iid) return GetInterface(static_cast<IVarnothAacEncoder*>(this), object);
  return CPcmEncoderFilter::NonDelegatingQueryInterface(iid, object);
}

// Returns the format when it is 16-bit PCM, mono or stereo, at a listed rate; null means the input
// can't be encoded.
const WAVEFORMATEX* CVarnothAacEncoder::PcmInput(const CMediaType& mt) const {
  const WAVEFORMATEX* wfx = mt.WaveFormat();
  if (!wfx || wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16) return nullptr;
  if (wfx->nChannels < 1 || wfx->nChannels > 2) return nullptr;
  if (std::find(std::begin(kRates), std::end(kRates), static_cast<int>(wfx->nSamplesPerSec)) == std::end(kRates))
    return nullptr;
  return wfx;
}

// Falls back to 128 while no positive bitrate is stored, so the output format, the encoder and
// get_Bitrate agree on one value.
LONG CVarnothAacEncoder::Kbps() const { return kbps_ > 0 ? kbps_ : kDefaultKbps; }

void CVarnothAacEncoder::DescribeOutput(const WAVEFORMATEX& in, WAVEFORMATEX* out) const {
  out->wFormatTag = 0x00FF;
  out->nChannels = in.nChannels;
  out->nSamplesPerSec = in.nSamplesPerSec;
  // 1000 bits over 8 gives 125 bytes per kilobit: 128 kbps is 16000 bytes per second.
  out->nAvgBytesPerSec = static_cast<DWORD>(Kbps() * 125);
  out->wBitsPerSample = 16;
}

// A raw AAC frame holds at most 6144 bits per channel.
LONG CVarnothAacEncoder::OutputBufferBytes() const { return kHeaderBytes + kMaxFramesPerSample * 768 * 2; }

// Also keeps the stream's layout for the getters.
vs::mux::PcmFrameEncoder::Settings CVarnothAacEncoder::EncoderSettings(const WAVEFORMATEX& in) {
  channels_ = in.nChannels;
  rate_ = static_cast<int>(in.nSamplesPerSec);
  vs::mux::PcmFrameEncoder::Settings settings;
  settings.encoder = "aac";
  settings.sample_rate = rate_;
  settings.channels = channels_;
  settings.format = AV_SAMPLE_FMT_FLTP;
  settings.profile = FF_PROFILE_AAC_LOW;
  // Integer division maps quality 1-100 to 1-5: 100 gives 5, 50 gives 2, and 10 gives 0, which is
  // raised to 1. A quality of 0 falls through to the bitrate even in quality mode.
  if (rate_control_ == kRateControlQuality && quality_ > 0)
    settings.quality = std::max<LONG>(1, quality_ / 20);
  else
    settings.bit_rate = std::int64_t(Kbps()) * 1000;
  return settings;
}

// Every frame counts as a whole frame, the last one too.
int CVarnothAacEncoder::SamplesCovered(const AVPacket&) const { return kFrameSamples; }

// Up to 63 frames behind a 256-byte header that lists them (from byte 4: a
// 16-bit present flag and a 16-bit length each).
std::size_t CVarnothAacEncoder::Pack(const std::vector<EncodedFrame>& frames, std::size_t first, BYTE* buffer,
                                     std::size_t capacity, std::size_t* filled) const {
  // The subtraction is unsigned, so first must not exceed frames.size().
  const std::size_t count = std::min<std::size_t>(kMaxFramesPerSample, frames.size() - first);
  std::size_t total = kHeaderBytes;
  for (std::size_t i = 0; i < count; ++i) total += frames[first + i].data.size();
  // Checked before anything is written: on 0 both the buffer and filled are untouched.
  if (capacity < total) return 0;
  // Clears the present flags of unused entries, so a short sample doesn't list stale frames.
  std::memset(buffer, 0, kHeaderBytes);
  std::size_t offset = kHeaderBytes;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& frame = frames[first + i].data;
    // Entry i starts at 4 + 4 * i, so the 63rd ends at byte 256, where the frame data begins.
    BYTE* entry = buffer + 4 + 4 * i;
    entry[0] = 1;  // present
    // Low byte first: a 300-byte frame stores 0x2C, then 0x01. The length must stay below 65536 to
    // fit.
    entry[2] = static_cast<BYTE>(frame.size() & 0xFF);
    entry[3] = static_cast<BYTE>(frame.size() >> 8);
    std::memcpy(buffer + offset, frame.data(), frame.size());
    offset += frame.size();
  }
  *filled = offset;
  return count;
}

HRESULT CVarnothAacEncoder::get_Channels(LONG* v) { return v ? (*v = channels_, S_OK) : E_POINTER; }
// Accepted values are not stored; the channel count follows the input.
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
  // Used when EncoderSettings next runs, and then only in quality mode.
  quality_ = v;
  return S_OK;
}
HRESULT CVarnothAacEncoder::get_Bitrate(LONG* v) { return v ? (*v = Kbps(), S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_Bitrate(LONG v) {
  if (v <= 0 || v > 512) return E_INVALIDARG;
  // The first valid bitrate sticks. Later valid calls still return S_OK but change nothing, so
  // read get_Bitrate for the value in force.
  if (!kbps_fixed_) {
    kbps_ = v;
    kbps_fixed_ = true;
  }
  return S_OK;
}
HRESULT CVarnothAacEncoder::get_RateControl(LONG* v) { return v ? (*v = rate_control_, S_OK) : E_POINTER; }
HRESULT CVarnothAacEncoder::put_RateControl(LONG v) {
  // Relies on the modes being consecutive numbers from kRateControlQuality to
  // kRateControlConstant; a new mode outside that span would be rejected.
  if (v < kRateControlQuality || v > kRateControlConstant) return E_INVALIDARG;
  rate_control_ = v;
  return S_OK;
}

}  // namespace vs::components
