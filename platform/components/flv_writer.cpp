/*
 * Configures a two-input FLV writer and chooses how each connected stream gets into the file. The
 * setters check their values and store them in video_ and audio_ while the filter is stopped;
 * AddStream later hands these settings to the output, which encodes video and PCM and passes
 * ready-made audio through. Both setters and SetOutputPath take the filter lock before they look
 * at the state, so settings cannot change during a run.
 */
#include "components/flv_writer.h"

#include <cmath>

#include "com/object.h"

namespace vs::components {

using vs::mux::IsEncodablePcm;
using vs::mux::IsEncodableVideo;
using vs::mux::IsPassableAudio;

namespace {
constexpr LONG kLargestSide = 4096;
constexpr REFERENCE_TIME kKeyFrameSpacing = 50000000;  // a key frame every 5 s keeps the file seekable

// The MP3 sample rates the container stores.
bool StorableRate(long rate) { return rate == 48000 || rate == 44100 || rate == 22050 || rate == 11025; }
}  // namespace

HRESULT CFlvWriter::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CFlvWriter>(outer, iid, object);
}

CFlvWriter::CFlvWriter(IUnknown* outer, HRESULT* hr)
    : CWriterFilter("FLV Writer", outer, CLSID_FlvWriter, hr, u"Video", u"Audio") {
  vs::ModuleLock();
  video_.encoder = "flv";
  video_.bitrate = 500000;
  video_.key_spacing = kKeyFrameSpacing;
  audio_.encoder = "libmp3lame";
}

CFlvWriter::~CFlvWriter() { vs::ModuleUnlock(); }

HRESULT CFlvWriter::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IFlvWriterConfig::iid) return GetInterface(static_cast<IFlvWriterConfig*>(this), object);
  return CWriterFilter::NonDelegatingQueryInterface(iid, object);
}

// AddStream relies on these same three tests: whatever is neither video nor passable audio is
// treated there as PCM.
bool CFlvWriter::AcceptsInput(const CMediaType& mt) {
  return IsEncodableVideo(mt) || IsEncodablePcm(mt) || IsPassableAudio(mt);
}

HRESULT CFlvWriter::SetVideoFormat(LONG width, LONG height, double frames_per_second, LONG bits_per_second) {
  // Width and height have to be both zero or both set. The finite test is needed because NaN would
  // slip through the range comparisons.
  if (width < 0 || height < 0 || width > kLargestSide || height > kLargestSide || (width == 0) != (height == 0) ||
      !std::isfinite(frames_per_second) || frames_per_second < 0 || frames_per_second > 1000 || bits_per_second < 0)
    return E_INVALIDARG;
  CAutoLock lock(&filter_lock_);
  if (m_State != State_Stopped) return VFW_E_NOT_STOPPED;
  video_.width = width;
  video_.height = height;
  // The duration is in 100 ns units: 25 frames per second gives 400,000 and 29.97 gives 333,667. 0
  // leaves the duration unset.
  video_.frame_duration = frames_per_second > 0 ? std::llround(1e7 / frames_per_second) : 0;
  // 0 brings back the constructor's default.
  video_.bitrate = bits_per_second > 0 ? bits_per_second : 500000;
  return S_OK;
}

HRESULT CFlvWriter::SetAudioFormat(LONG samples_per_second, LONG channels, LONG bits_per_sample,
                                   LONG bits_per_second) {
  // A rate of 0 is let through and leaves the choice to AddStream; any other has to be one the
  // container stores.
  if ((samples_per_second != 0 && !StorableRate(samples_per_second)) || channels < 0 || channels > 2 || (bits_per_sample != 16 && bits_per_sample != 0) ||
      bits_per_second < 0 || bits_per_second > 320000)
    return E_INVALIDARG;
  CAutoLock lock(&filter_lock_);
  if (m_State != State_Stopped) return VFW_E_NOT_STOPPED;
  audio_.sample_rate = samples_per_second;
  audio_.channels = channels;
  audio_.bitrate = bits_per_second;
  return S_OK;
}

HRESULT CFlvWriter::SetOutputPath(const OLECHAR* path) {
  CAutoLock lock(&filter_lock_);
  if (m_State != State_Stopped) return VFW_E_NOT_STOPPED;
  return SetFileName(path);
}

// Video is tested first, then audio that is already compressed, and the rest is encoded as MP3.
vs::mux::StreamEncoder* CFlvWriter::AddStream(vs::mux::MediaOutput* output, const CMediaType& input, HRESULT* hr) {
  if (IsEncodableVideo(input)) return output->AddVideo(input, video_, hr);
  // The MP3 encoder is set up after it connected, as the engine does it: the
  // format it was told to make, given here too, describes its output.
  if (IsPassableAudio(input)) return output->AddPassThrough(input, audio_, hr);
  // Works on a copy, so that a rate chosen for this input does not stick in audio_. With no rate
  // set, 32000 Hz input becomes 44100, while 22050 Hz input leaves the rate at 0.
  vs::mux::AudioEncoding audio = audio_;
  // Rates the container cannot store are resampled to 44.1 kHz.
  if (audio.sample_rate == 0 && !StorableRate(static_cast<long>(input.WaveFormat()->nSamplesPerSec)))
    audio.sample_rate = 44100;
  return output->AddAudio(input, audio, hr);
}

}  // namespace vs::components
