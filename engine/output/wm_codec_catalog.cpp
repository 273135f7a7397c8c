/*
 * Lists the installed Windows Media codecs and audio formats, picks the ones that fit an encode,
 * and builds video and audio stream configurations from them. SelectCodecs fills the lists and
 * stores indexes in the Selected fields; the two Create methods take such indexes, fetch the
 * codec's own format and adapt it to a new stream. VBR settings are state of the IWMCodecInfo3
 * object and decide which formats it lists, so they must be set before formats are counted or
 * fetched. The enumerations append to the lists and never clear them first.
 */
#include "wm_codec_catalog.h"

#include <cstring>

#include "com/creation.h"

namespace vidrune {

namespace {
constexpr std::size_t kMaxName = 259;

// Keeps names and descriptions within the 259 characters that the entry types promise.
std::u16string Cut(std::u16string text) {
  if (text.size() > kMaxName) text.resize(kMaxName);
  return text;
}

// Integer at the start of text (leading blanks skipped), 0 when none.
std::int32_t LeadingInteger(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  // The sum is 64 bits wide so that one more digit cannot overflow it before the check below caps
  // the result at INT32_MAX. Text without a leading digit leaves it at 0.
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<std::int32_t>(value);
}

// The names are compared for equality with those the system reports, so spelling and the "V"
// matter. Null tells SelectCodecs to leave the current video choice alone.
const char16_t* VideoCodecName(std::uint32_t id) {
  switch (id) {
    case kVideoCodecWmv7: return u"Windows Media Video V7";
    case kVideoCodecWmv8: return u"Windows Media Video V8";
    case kVideoCodecWmv9: return u"Windows Media Video 9";
    default: return nullptr;
  }
}

// Serves both BOOL and DWORD properties, since both are four bytes. The result is not passed on,
// so a property the stream refuses does not stop its creation.
void SetDwordProperty(IWMPropertyVault* vault, const char16_t* name, WMT_ATTR_DATATYPE type, DWORD value) {
  vault->SetProperty(name, type, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
}  // namespace

// Splits index + 5000 x passes: 10021 gives index 21, 2 passes and VBR on. The scheme works only
// while indexes stay below 5000, and zero passes stands for constant bit rate.
WmAudioFormatChoice UnpackWmAudioFormat(std::int32_t packed) {
  auto value = static_cast<DWORD>(packed);
  DWORD passes = value / 5000;
  return {value % 5000, passes, passes != 0 ? TRUE : FALSE};
}

WmAudioFormatEntry ParseWmAudioFormat(std::int32_t index, std::u16string_view description) {
  WmAudioFormatEntry entry;
  entry.index = index;
  entry.description = Cut(std::u16string(description));
  // This view points into entry.description, so the searches see the shortened text, and the
  // description must not change while the view is in use.
  std::u16string_view text = entry.description;
  std::u16string_view rest;
  std::size_t p = text.find(u"kbps");
  if (p != std::u16string_view::npos) {
    entry.kbps = LeadingInteger(text.substr(0, p));
    // Five characters skip "kbps" and the comma after it. In "64 kbps, 44 kHz" the match is at 3,
    // so the rest starts at 8 with " 44 kHz". In "128 kbps" the match is at 4, and 9 lies past the
    // length of 8; substr would throw there, so the rest is left empty.
    rest = p + 5 <= text.size() ? text.substr(p + 5) : std::u16string_view();
  }
  std::size_t k = rest.find(u"kHz");
  if (k != std::u16string_view::npos) entry.khz = LeadingInteger(rest.substr(0, k));
  entry.stereo = text.find(u"mono") == std::u16string_view::npos ? 1 : 0;
  return entry;
}

CWMCodecCatalog::~CWMCodecCatalog() {
  VideoCodecs.clear();
  AudioCodecs.clear();
  AudioFormats.clear();
}

// Hands out codec information rather than the manager itself. *out is read as well as written: it
// must be null or a valid interface on entry, and a valid one only gains a reference. The caller
// owns the reference it gets in either case.
HRESULT CWMCodecCatalog::GetProfileManager(IWMCodecInfo3** out) {
  if (!out) return E_POINTER;
  if (*out) {
    (*out)->AddRef();
    return S_OK;
  }
  ComPtr<IWMProfileManager> manager;
  HRESULT hr = WMCreateProfileManager(manager.Put());
  if (FAILED(hr)) return hr;
  return manager->QueryInterface(IWMCodecInfo3::iid, reinterpret_cast<void**>(out));
}

// Creates the codec information on first use and keeps it in info for later calls. Returns 0 only
// when that object cannot be had; a failed count or name query still returns 1, with the entries
// read up to that point in the list.
int CWMCodecCatalog::EnumCodecs(REFGUID type, ComPtr<IWMCodecInfo3>& info, std::vector<WmCodecEntry>& list) {
  if (!info) {
    IWMCodecInfo3* created = nullptr;
    if (FAILED(GetProfileManager(&created)) || !created) return 0;
    // Adopt takes over the reference that GetProfileManager already handed out.
    info = ComPtr<IWMCodecInfo3>::Adopt(created);
  }
  DWORD count = 0;
  if (FAILED(info->GetCodecInfoCount(type, &count))) count = 0;
  for (DWORD i = 0; i < count; ++i) {
    DWORD length = 0;
    // The first call, without a buffer, asks only for the length; the second one fetches the text.
    if (FAILED(info->GetCodecName(type, i, nullptr, &length))) break;
    std::u16string name(length + 1, u'\0');
    DWORD size = length + 1;
    if (FAILED(info->GetCodecName(type, i, name.data(), &size))) break;
    // Cuts at the first null character, because the buffer is longer than the name and the padding
    // would otherwise break the length and equality tests in SelectCodecs.
    name.resize(std::u16string_view(name.c_str()).size());
    list.push_back({static_cast<std::int32_t>(i), Cut(std::move(name))});
  }
  return 1;
}

int CWMCodecCatalog::EnumVideoCodecs() { return EnumCodecs(MEDIATYPE_Video, VideoCodecInfo, VideoCodecs); }
int CWMCodecCatalog::EnumAudioCodecs() { return EnumCodecs(MEDIATYPE_Audio, AudioCodecInfo, AudioCodecs); }

int CWMCodecCatalog::EnumAudioFormats(std::int32_t audio_codec_index) {
  if (!AudioCodecInfo) {
    IWMCodecInfo3* created = nullptr;
    if (FAILED(GetProfileManager(&created)) || !created) return 0;
    AudioCodecInfo = ComPtr<IWMCodecInfo3>::Adopt(created);
  }
  // Lists the constant bit rate formats: VBR off, zero passes.
  LoadAudioFormats(audio_codec_index, FALSE, 0);
  return 1;
}

// Appends the formats that the codec offers under the given VBR settings. If those cannot be
// applied, or AudioCodecInfo is still null, the count is 0, the loop is skipped and the result is
// S_OK. If a description fails midway, the entries already added stay.
HRESULT CWMCodecCatalog::LoadAudioFormats(std::int32_t codec_index, BOOL vbr_enabled, DWORD passes) {
  DWORD n = GetFormatCount(AudioCodecInfo.Get(), MEDIATYPE_Audio, static_cast<DWORD>(codec_index), vbr_enabled, passes);
  // There are slots for 0, 1 and 2 passes; a higher pass count is not recorded.
  if (passes < FormatCounts.size()) FormatCounts[passes] = n;
  HRESULT hr = S_OK;
  for (DWORD j = 0; j < n; ++j) {
    DWORD length = 0;
    hr = AudioCodecInfo->GetCodecFormatDesc(MEDIATYPE_Audio, codec_index, j, nullptr, nullptr, &length);
    if (FAILED(hr)) break;
    std::u16string text(length + 1, u'\0');
    DWORD size = length + 1;
    hr = AudioCodecInfo->GetCodecFormatDesc(MEDIATYPE_Audio, codec_index, j, nullptr, text.data(), &size);
    if (FAILED(hr)) break;
    text.resize(std::u16string_view(text.c_str()).size());
    AudioFormats.push_back(ParseWmAudioFormat(static_cast<std::int32_t>(j), text));
  }
  return hr;
}

// A null info and a failed query both count as zero codecs, so the caller cannot tell them from an
// empty list.
DWORD CWMCodecCatalog::GetVideoCodecCount(IWMCodecInfo3* info) {
  DWORD count = 0;
  return info && SUCCEEDED(info->GetCodecInfoCount(MEDIATYPE_Video, &count)) ? count : 0;
}

DWORD CWMCodecCatalog::GetAudioCodecCount(IWMCodecInfo3* info) {
  DWORD count = 0;
  return info && SUCCEEDED(info->GetCodecInfoCount(MEDIATYPE_Audio, &count)) ? count : 0;
}

DWORD CWMCodecCatalog::GetFormatCount(IWMCodecInfo3* info, REFGUID type, DWORD codec_index, BOOL vbr_enabled,
                                      DWORD passes) {
  // The settings go first because they decide which formats the codec counts. They also remain in
  // force on info for the calls that follow, which LoadAudioFormats relies on when it reads
  // descriptions by index.
  if (FAILED(SetVbr(info, type, codec_index, vbr_enabled, passes))) return 0;
  DWORD count = 0;
  return SUCCEEDED(info->GetCodecFormatCount(type, codec_index, &count)) ? count : 0;
}

HRESULT CWMCodecCatalog::SetVbr(IWMCodecInfo3* info, REFGUID type, DWORD codec_index, BOOL vbr_enabled, DWORD passes) {
  if (!info) return E_INVALIDARG;
  HRESULT hr = info->SetCodecEnumerationSetting(type, codec_index, g_wszVBREnabled, WMT_TYPE_BOOL,
                                                reinterpret_cast<const BYTE*>(&vbr_enabled), 4);
  // A codec that does not know the VBR property cannot be in VBR mode, so a request to turn it off
  // is already met. Turning it on for such a codec remains an error.
  if (FAILED(hr)) return (!vbr_enabled && hr == NS_E_UNSUPPORTED_PROPERTY) ? S_OK : hr;
  // The pass count is sent only with VBR on; otherwise passes has no effect.
  if (vbr_enabled)
    return info->SetCodecEnumerationSetting(type, codec_index, g_wszVBRPasses, WMT_TYPE_DWORD,
                                            reinterpret_cast<const BYTE*>(&passes), 4);
  return S_OK;
}

HRESULT CWMCodecCatalog::GetFormatMediaType(WM_MEDIA_TYPE** out_type, IWMCodecInfo3* info,
                                            IWMStreamConfig** out_config, REFGUID type, DWORD codec_index,
                                            DWORD format_index) {
  if (!out_type) return E_INVALIDARG;
  *out_type = nullptr;
  ComPtr<IWMCodecInfo3> holder(info);
  // Without codec information from the caller a new object is made, which carries none of the VBR
  // settings applied elsewhere.
  if (!holder) {
    HRESULT hr = GetProfileManager(holder.Put());
    if (FAILED(hr)) return hr;
  }
  ComPtr<IWMStreamConfig> config;
  HRESULT hr = holder->GetCodecFormat(type, codec_index, format_index, config.Put());
  if (FAILED(hr)) return hr;
  auto props = config.As<IWMMediaProps>();
  if (!props) return E_NOINTERFACE;
  DWORD size = 0;
  // Asks for the size first: the media type and its format bytes are returned in one block of
  // variable length.
  hr = props->GetMediaType(nullptr, &size);
  if (FAILED(hr)) return hr;
  auto* block = static_cast<WM_MEDIA_TYPE*>(CoTaskMemAlloc(size));
  if (!block) return E_OUTOFMEMORY;
  hr = props->GetMediaType(block, &size);
  if (FAILED(hr)) {
    CoTaskMemFree(block);
    return hr;
  }
  *out_type = block;
  // Written only after everything has succeeded, so a failure leaves the caller's pointer as it
  // was. Detach passes the reference on to the caller.
  if (out_config) *out_config = config.Detach();
  return S_OK;
}

HRESULT CWMCodecCatalog::GetFormatWithVbr(WM_MEDIA_TYPE** out_type, IWMCodecInfo3* info, IWMStreamConfig** out_config,
                                          REFGUID type, DWORD codec_index, DWORD format_index, BOOL vbr_enabled,
                                          DWORD passes) {
  // A format index counts within the list that the current VBR settings produce, so the settings
  // must precede the lookup. This step also refuses a null info, so the fallback in
  // GetFormatMediaType is not reached from here.
  HRESULT hr = SetVbr(info, type, codec_index, vbr_enabled, passes);
  if (FAILED(hr)) return hr;
  return GetFormatMediaType(out_type, info, out_config, type, codec_index, format_index);
}

// Makes a copy in a single allocation, structure first and format bytes right behind it, so one
// CoTaskMemFree releases it all.
HRESULT CWMCodecCatalog::DuplicateMediaType(WM_MEDIA_TYPE** out, const WM_MEDIA_TYPE* type) {
  if (!out) return E_POINTER;
  if (!type) return E_NOTIMPL;
  std::size_t size = sizeof(WM_MEDIA_TYPE) + type->cbFormat;
  auto* copy = static_cast<WM_MEDIA_TYPE*>(CoTaskMemAlloc(size));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, type, sizeof(WM_MEDIA_TYPE));
  // The raw copy took no reference on this object, so the duplicate must not appear to hold one.
  copy->pUnk = nullptr;
  // Points at the copy's own bytes; the pointer copied from the source would dangle once the
  // source block is freed.
  copy->pbFormat = type->cbFormat ? reinterpret_cast<BYTE*>(copy + 1) : nullptr;
  if (type->cbFormat && type->pbFormat) std::memcpy(copy->pbFormat, type->pbFormat, type->cbFormat);
  *out = copy;
  return S_OK;
}

// Builds a stream from the codec's format 0, overwriting size, bit rate and frame time with the
// caller's values. The stream is created through the profile but not added to it here. *out is set
// only at the very end, so on failure it stays null and the partly built stream is released.
HRESULT CWMCodecCatalog::CreateVideoStream(IWMStreamConfig** out, IWMCodecInfo3* info, IWMProfile* profile,
                                           const WmVideoStreamSettings& video) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!profile) return E_INVALIDARG;
  // Passes used to look up the format: 0 for mode 0, 1 for mode 1, 2 for modes 2 and 3. They reach
  // the codec only if vbr_setting is nonzero.
  DWORD passes;
  switch (video.vbr_mode) {
    case 0: passes = 0; break;
    case 1: passes = 1; break;
    case 2: case 3: passes = 2; break;
    default: return E_FAIL;
  }
  ComPtr<IWMStreamConfig> stream;
  HRESULT hr = profile->CreateNewStream(MEDIATYPE_Video, stream.Put());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = stream->SetBitrate(video.bitrate))) return hr;
  if (FAILED(hr = stream->SetBufferWindow(video.buffer_window))) return hr;

  WM_MEDIA_TYPE* format = nullptr;
  hr = GetFormatWithVbr(&format, info, nullptr, MEDIATYPE_Video, video.codec_index, 0, video.vbr_setting, passes);
  if (FAILED(hr)) return hr;
  WM_MEDIA_TYPE* copy = nullptr;
  hr = DuplicateMediaType(&copy, format);
  // The duplicate shares nothing with the source block, so that one can go whether or not the
  // copying worked.
  CoTaskMemFree(format);
  if (FAILED(hr)) return hr;
  // The cast below is valid only for this format type and with at least a full header present.
  if (copy->formattype != FORMAT_VideoInfo || copy->cbFormat < sizeof(VIDEOINFOHEADER)) {
    CoTaskMemFree(copy);
    return E_FAIL;
  }
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(copy->pbFormat);
  vih->dwBitRate = video.bitrate;
  vih->rcSource.right = vih->rcTarget.right = video.width;
  vih->rcSource.bottom = vih->rcTarget.bottom = video.height;
  vih->bmiHeader.biWidth = video.width;
  vih->bmiHeader.biHeight = video.height;
  // A rate of zero or less (a preview timeline that never set one) would
  // divide by zero: such streams run at 15 frames per second.
  double rate = video.frame_rate > 0 ? video.frame_rate : 15.0;
  // Duration of one frame in units of 100 ns, fraction dropped: 25 frames per second gives 400000.
  vih->AvgTimePerFrame = static_cast<REFERENCE_TIME>(10000000.0 / rate);

  auto props = stream.As<IWMVideoMediaProps>();
  if (!props) {
    CoTaskMemFree(copy);
    return E_NOINTERFACE;
  }
  hr = props->SetMediaType(copy);
  // The block still belongs to this method after SetMediaType, so it is freed before the result is
  // examined.
  CoTaskMemFree(copy);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = props->SetQuality(video.quality))) return hr;
  // Seconds to units of 100 ns. The widening comes before the multiplication because 32 bits would
  // overflow from 215 seconds on.
  if (FAILED(hr = props->SetMaxKeyFrameSpacing(LONGLONG(video.seconds_per_keyframe) * 10000000))) return hr;

  if (auto vault = stream.As<IWMPropertyVault>()) {
    SetDwordProperty(vault.Get(), g_wszVBREnabled, WMT_TYPE_BOOL, static_cast<DWORD>(video.vbr_setting));
    // Mode 1 writes a quality and mode 2 a peak rate; modes 0 and 3 write nothing beyond the VBR
    // flag.
    if (video.vbr_mode == 1) {
      SetDwordProperty(vault.Get(), g_wszVBRQuality, WMT_TYPE_DWORD, video.vbr_quality);
    } else if (video.vbr_mode == 2) {
      SetDwordProperty(vault.Get(), g_wszVBRBitrateMax, WMT_TYPE_DWORD, video.vbr_peak_bitrate);
      if (video.vbr_peak_buffer_window != 0)
        SetDwordProperty(vault.Get(), g_wszVBRBufferWindowMax, WMT_TYPE_DWORD, video.vbr_peak_buffer_window);
    }
  }
  if (FAILED(hr = SetStreamLanguage(stream.Get(), video.language))) return hr;
  *out = stream.Detach();
  return S_OK;
}

// Unlike the video stream, this one takes its media type unchanged from the chosen format, and its
// bit rate too, so the two always agree. The caller decides only the buffer window, VBR flag and
// language.
HRESULT CWMCodecCatalog::CreateAudioStream(IWMStreamConfig** out, IWMCodecInfo3* info, IWMProfile* profile,
                                           DWORD buffer_window, DWORD codec_index, DWORD format_index,
                                           BOOL vbr_enabled, DWORD passes, LCID language) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!profile) return E_INVALIDARG;
  ComPtr<IWMStreamConfig> stream;
  HRESULT hr = profile->CreateNewStream(MEDIATYPE_Audio, stream.Put());
  if (FAILED(hr)) return hr;
  WM_MEDIA_TYPE* format = nullptr;
  ComPtr<IWMStreamConfig> format_config;
  hr = GetFormatWithVbr(&format, info, format_config.Put(), MEDIATYPE_Audio, codec_index, format_index, vbr_enabled,
                        passes);
  if (FAILED(hr)) return hr;
  DWORD bitrate = 0;
  format_config->GetBitrate(&bitrate);
  hr = stream->SetBitrate(bitrate);
  // From here each step runs only if the one before succeeded, so that all outcomes meet at the
  // single release of the format block.
  if (SUCCEEDED(hr)) hr = stream->SetBufferWindow(buffer_window);
  if (SUCCEEDED(hr)) {
    auto props = stream.As<IWMMediaProps>();
    hr = props ? props->SetMediaType(format) : E_NOINTERFACE;
  }
  CoTaskMemFree(format);
  if (FAILED(hr)) return hr;
  if (auto vault = stream.As<IWMPropertyVault>())
    SetDwordProperty(vault.Get(), g_wszVBREnabled, WMT_TYPE_BOOL, static_cast<DWORD>(vbr_enabled));
  if (FAILED(hr = SetStreamLanguage(stream.Get(), language))) return hr;
  *out = stream.Detach();
  return S_OK;
}

// Turns a locale number into the language name that the stream stores, for example 0x409 into
// "en-us". COM must be initialized on the calling thread, and a locale without a name makes the
// call fail, and with it the creation of the stream.
HRESULT CWMCodecCatalog::SetStreamLanguage(IWMStreamConfig* stream, LCID language) {
  ComPtr<IMultiLanguage> languages;
  HRESULT hr = CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_INPROC_SERVER, IMultiLanguage::iid,
                                languages.PutVoid());
  if (FAILED(hr)) return hr;
  vs::Bstr name;
  hr = languages->GetRfc1766FromLcid(language, name.Put());
  if (FAILED(hr)) return hr;
  ComPtr<IWMStreamConfig3> config3 = ComPtr<IWMStreamConfig>(stream).As<IWMStreamConfig3>();
  if (!config3) return E_NOINTERFACE;
  return config3->SetLanguage(name.Get());
}

// Works in order, since the format list depends on the audio codec chosen just before. A codec
// that is not found keeps its earlier index. Repeated calls append to the lists, so older entries
// are searched first.
void CWMCodecCatalog::SelectCodecs(std::uint32_t video_codec_id, std::int32_t channels, std::int32_t audio_kbps) {
  EnumVideoCodecs();
  if (const char16_t* wanted = VideoCodecName(video_codec_id)) {
    for (const auto& codec : VideoCodecs) {
      // The wanted names are 21 characters ("Windows Media Video 9") or 22 (those with "V7" and
      // "V8") long.
      if (codec.name.size() != 21 && codec.name.size() != 22) continue;
      if (codec.name == wanted) {
        SelectedVideoCodec = codec.index;
        break;
      }
    }
  }
  EnumAudioCodecs();
  for (const auto& codec : AudioCodecs) {
    // The prefix may be followed by at most two characters, such as ".2"; longer names that begin
    // the same way are passed over.
    if (codec.name.size() < 21 || codec.name.size() > 23) continue;
    if (codec.name.compare(0, 21, u"Windows Media Audio 9") == 0) {
      SelectedAudioCodec = codec.index;
      break;
    }
  }
  EnumAudioFormats(SelectedAudioCodec);
  // The tolerance is the outer loop so that a closer bit rate wins over an earlier list position;
  // within one step the first entry wins. At tolerance 10 a 64 kbit/s format accepts requests from
  // 54 to 74.
  for (int tolerance = 0; tolerance <= 25; tolerance += 5) {
    for (const auto& format : AudioFormats) {
      bool channels_match = (channels == 1 && format.stereo == 0) || (channels == 2 && format.stereo == 1);
      if (channels_match && format.kbps - tolerance <= audio_kbps && audio_kbps <= format.kbps + tolerance) {
        SelectedAudioFormat = format.index;
        return;
      }
    }
  }
  // Reached when no format has the right channels within 25 kbit/s, which includes any channel
  // count other than 1 or 2. The index is fixed and is not checked against the list.
  SelectedAudioFormat = 24;
}

}  // namespace vidrune
