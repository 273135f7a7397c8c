/*
 * Supplies the profile side of the ASF writer filter: which streams it encodes, with which codecs
 * and at what sizes and rates. The constructor installs a default profile, and
 * ConfigureFilterUsingProfile replaces it with a checked copy while the filter is stopped. For a
 * connected input, AddStream finds the first profile stream of the same major type, translates its
 * settings into the vs::mux form and lets the MediaOutput create the encoder. RegisterAsfWriter
 * makes the class available to COM creation.
 */
#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <tuple>

#include "wmf/asf_writer.h"

#include "com/creation.h"
#include "com/server.h"
#include "dshow/capture_graph_builder.h"
#include "wmf/profile.h"
#include "wmf/wm_catalogue.h"

namespace vs::wmf {

namespace {
const char* VideoEncoderFor(const GUID& subtype) {
  for (const auto& codec : VideoCodecs())
    if (FourccSubtype(codec.fourcc) == subtype) return codec.encoder;
  return "";
}

const char* AudioEncoderFor(const GUID& subtype) {
  for (const auto& codec : AudioCodecs())
    if (FourccSubtype(codec.format_tag) == subtype) return codec.encoder;
  return "";
}

// A profile stream as the shared output's encoder settings; the codec is the
// one the catalogue names for the stream's subtype.
vs::mux::VideoEncoding VideoEncodingOf(const StreamSettings& settings) {
  vs::mux::VideoEncoding encoding;
  encoding.encoder = VideoEncoderFor(settings.media_type.subtype);
  // Width and duration that are not positive are passed on as 0, the same mark DefaultProfile uses
  // for values taken from the input. A top-down height loses its sign: -240 becomes 240.
  if (const VIDEOINFOHEADER* profile = settings.media_type.VideoInfo()) {
    encoding.width = profile->bmiHeader.biWidth > 0 ? profile->bmiHeader.biWidth : 0;
    encoding.height = std::labs(profile->bmiHeader.biHeight);
    encoding.frame_duration = profile->AvgTimePerFrame > 0 ? profile->AvgTimePerFrame : 0;
  }
  encoding.bitrate = settings.bitrate;
  encoding.buffer_window = settings.buffer_window;
  encoding.key_spacing = settings.key_spacing;
  return encoding;
}

bool AudioEncodingOf(const StreamSettings& settings, vs::mux::AudioEncoding* encoding) {
  const WAVEFORMATEX* out = settings.media_type.WaveFormat();
  // Without a wave format there is no rate or channel count to encode to; AddStream then reports
  // VFW_E_TYPE_NOT_ACCEPTED.
  if (!out) return false;
  encoding->encoder = AudioEncoderFor(settings.media_type.subtype);
  encoding->sample_rate = static_cast<int>(out->nSamplesPerSec);
  encoding->channels = out->nChannels;
  encoding->bitrate = settings.bitrate;
  return true;
}

// The profile a writer has before it is configured: Windows Media Video 8 at
// the input's size and rate, and 64 kbit/s, 44 kHz stereo audio.
HRESULT DefaultProfile(IWMProfile** profile) {
  ComPtr<IWMProfileManager> manager;
  HRESULT hr = WMCreateProfileManager(manager.Put());
  if (FAILED(hr)) return hr;
  auto info = manager.As<IWMCodecInfo3>();
  ComPtr<IWMProfile> created;
  if (FAILED(hr = manager->CreateEmptyProfile(WMT_VER_9_0, created.Put()))) return hr;
  // Each entry is a major type, a codec index and a format index for GetCodecFormat, so the
  // defaults depend on the order of the catalogue.
  for (auto [type, codec, format] : {std::tuple{MEDIATYPE_Video, 1u, 0u}, std::tuple{MEDIATYPE_Audio, 0u, 22u}}) {
    ComPtr<IWMStreamConfig> stream;
    if (FAILED(hr = info->GetCodecFormat(type, codec, format, stream.Put()))) return hr;
    if (type == MEDIATYPE_Video) {
      stream->SetBitrate(500000);
      // Size and rate 0: taken from the connected input.
      StreamSettings s;
      ReadStreamSettings(stream.Get(), &s);
      // The edit is made on the settings read from the stream, and has no effect until
      // SetMediaType hands the type back. That must happen before the stream joins the profile.
      auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(s.media_type.pbFormat);
      vih->bmiHeader.biWidth = vih->bmiHeader.biHeight = 0;
      vih->AvgTimePerFrame = 0;
      stream.As<IWMMediaProps>()->SetMediaType(&s.media_type);
    }
    if (FAILED(hr = created->AddStream(stream.Get()))) return hr;
  }
  *profile = created.Detach();
  return S_OK;
}
}  // namespace

HRESULT CWMAsfWriter::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CWMAsfWriter>(outer, iid, object);
}

CWMAsfWriter::CWMAsfWriter(IUnknown* outer, HRESULT* hr)
    : CWriterFilter("WM ASF Writer", outer, vs::dshow::CLSID_WMAsfWriter, hr, u"Video Input 01", u"Audio Input 01") {
  // The caller's result is overwritten only on failure, so success here does not hide an error
  // from the base class.
  HRESULT made = DefaultProfile(profile_.Put());
  if (FAILED(made) && hr) *hr = made;
}

HRESULT CWMAsfWriter::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IConfigAsfWriter) return GetInterface(static_cast<IConfigAsfWriter*>(this), object);
  return CWriterFilter::NonDelegatingQueryInterface(iid, object);
}

bool CWMAsfWriter::AcceptsInput(const CMediaType& mt) {
  return vs::mux::IsEncodableVideo(mt) || vs::mux::IsEncodablePcm(mt);
}

HRESULT CWMAsfWriter::ConfigureFilterUsingProfile(IWMProfile* profile) {
  if (!profile) return E_POINTER;
  CAutoLock lock(&filter_lock_);
  // Checked under the lock that is held until the new profile is in place.
  if (m_State != State_Stopped) return VFW_E_NOT_STOPPED;
  DWORD count = 0;
  if (FAILED(profile->GetStreamCount(&count)) || count == 0) return E_INVALIDARG;
  // Streams are gathered in a separate profile and assigned only at the end, so any failure on the
  // way leaves the previous profile in force.
  ComPtr<IWMProfile> copy;
  HRESULT hr = CreateProfile(WMT_VER_9_0, copy.Put());
  if (FAILED(hr)) return hr;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IWMStreamConfig> stream;
    if (FAILED(hr = profile->GetStream(i, stream.Put()))) return hr;
    StreamSettings s;
    if (!ReadStreamSettings(stream.Get(), &s)) return E_INVALIDARG;
    // Everything that is not video is taken as audio and needs a wave format; one stream of
    // another kind makes the whole profile invalid.
    if (s.type == MEDIATYPE_Video ? !s.media_type.VideoInfo() : !s.media_type.WaveFormat()) return E_INVALIDARG;
    if (FAILED(hr = copy->AddStream(stream.Get()))) return hr;
  }
  profile_ = copy;
  return S_OK;
}

HRESULT CWMAsfWriter::GetCurrentProfile(IWMProfile** profile) {
  if (!profile) return E_POINTER;
  CAutoLock lock(&filter_lock_);
  *profile = profile_.Get();
  // The caller gets its own reference to release, but to the very profile the writer uses, not to
  // a duplicate.
  if (*profile) (*profile)->AddRef();
  return *profile ? S_OK : E_FAIL;
}

HRESULT CWMAsfWriter::SetIndexMode(BOOL index) {
  index_mode_ = index;
  return S_OK;
}

HRESULT CWMAsfWriter::GetIndexMode(BOOL* index) {
  if (!index) return E_POINTER;
  *index = index_mode_;
  return S_OK;
}

// The first match wins, so a second video stream in the profile is not used. Streams that do not
// match also write to *settings, which means its content counts only when the result is true.
bool CWMAsfWriter::StreamFor(const GUID& major, StreamSettings* settings) {
  DWORD count = 0;
  if (!profile_ || FAILED(profile_->GetStreamCount(&count))) return false;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IWMStreamConfig> stream;
    if (SUCCEEDED(profile_->GetStream(i, stream.Put())) && ReadStreamSettings(stream.Get(), settings) &&
        settings->type == major)
      return true;
  }
  return false;
}

vs::mux::StreamEncoder* CWMAsfWriter::AddStream(vs::mux::MediaOutput* output, const CMediaType& input, HRESULT* hr) {
  StreamSettings settings;
  if (!StreamFor(input.majortype, &settings)) {
    *hr = VFW_E_TYPE_NOT_ACCEPTED;
    return nullptr;
  }
  // Inputs of any other major type go down the audio path.
  if (input.majortype == MEDIATYPE_Video) return output->AddVideo(input, VideoEncodingOf(settings), hr);
  vs::mux::AudioEncoding audio;
  if (AudioEncodingOf(settings, &audio)) return output->AddAudio(input, audio, hr);
  *hr = VFW_E_TYPE_NOT_ACCEPTED;
  return nullptr;
}

namespace {
const ClassEntry kWriterClasses[] = {{vs::dshow::CLSID_WMAsfWriter, &CWMAsfWriter::Create, {}}};
ComServer& WriterClasses() {
  // Built on the first request rather than at program start, so it does not depend on the order in
  // which static objects are initialised.
  static ComServer server(kWriterClasses);
  return server;
}
}  // namespace

void RegisterAsfWriter() {
  RegisterBuiltinClass(vs::dshow::CLSID_WMAsfWriter, [](REFCLSID clsid, REFIID iid, void** object) {
    return WriterClasses().GetClassObject(clsid, iid, object);
  });
}

}  // namespace vs::wmf
