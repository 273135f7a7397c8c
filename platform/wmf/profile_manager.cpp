// The profile manager, which also answers as the codec information of this
// machine: the codecs and formats of wm_catalogue, with the enumeration
// settings ("_VBRENABLED", "_PASSESUSED") kept per codec.
#include <cstring>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf.h"
#include "com/object.h"
#include "com/ptr.h"
#include "wmf/profile.h"
#include "wmf/stream_config.h"
#include "wmf/text_out.h"
#include "wmf/wm_catalogue.h"
#include "wmf/wm_classes.h"

namespace vs::wmf {

void RegisterMultiLanguage();
void RegisterAsfWriter();

namespace {
// The defaults describe a single constant-bit-rate pass. Settings belong to one manager object and
// are not shared with others.
struct EnumerationSettings {
  BOOL vbr = FALSE;
  DWORD passes = 1;
};

class CWMProfileManager : public IWMProfileManager, public IWMCodecInfo3 {
 public:
  using Interfaces = InterfaceList<IWMProfileManager, IWMCodecInfo3>;

  HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) override {
    // Only these four exact values pass; a version in between is refused before any profile is
    // created.
    if (version != WMT_VER_4_0 && version != WMT_VER_7_0 && version != WMT_VER_8_0 && version != WMT_VER_9_0)
      return E_INVALIDARG;
    return CreateProfile(version, profile);
  }

  HRESULT GetCodecInfoCount(REFGUID type, DWORD* count) override {
    if (!count) return E_POINTER;
    if (type == MEDIATYPE_Video) *count = static_cast<DWORD>(VideoCodecs().size());
    else if (type == MEDIATYPE_Audio) *count = static_cast<DWORD>(AudioCodecs().size());
    else return E_INVALIDARG;
    return S_OK;
  }

  // Doubles as the index check for the methods below: an unknown type gives E_INVALIDARG, a codec
  // past the end of its list NS_E_INVALID_INDEX. A video codec has exactly one format, an audio
  // codec as many as its catalogue entry lists.
  HRESULT GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) override {
    if (!count) return E_POINTER;
    if (type == MEDIATYPE_Video) {
      if (codec >= VideoCodecs().size()) return NS_E_INVALID_INDEX;
      *count = 1;
      return S_OK;
    }
    if (type == MEDIATYPE_Audio) {
      if (codec >= AudioCodecs().size()) return NS_E_INVALID_INDEX;
      *count = static_cast<DWORD>(AudioCodecs()[codec].formats.size());
      return S_OK;
    }
    return E_INVALIDARG;
  }

  // Builds a new stream configuration from a catalogue entry on each call, so the caller may
  // change the result freely. The output stays null unless every checked step succeeds.
  HRESULT GetCodecFormat(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** stream) override {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    DWORD count = 0;
    HRESULT hr = GetCodecFormatCount(type, codec, &count);
    if (FAILED(hr)) return hr;
    if (format >= count) return NS_E_INVALID_INDEX;
    ComPtr<IWMStreamConfig> created;
    hr = CWMStreamConfig::Create(type, created.Put());
    if (FAILED(hr)) return hr;
    CMediaType mt;
    DWORD bitrate = 0;
    if (type == MEDIATYPE_Video) {
      const auto& entry = VideoCodecs()[codec];
      // A starting point for the caller to adjust: 320 by 240 pixels, with a frame time of 333333
      // units of 100 ns, about 30 frames per second.
      mt = MakeVideoType(FourccSubtype(entry.fourcc), 320, 240, 333333);
      auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat);
      bitrate = 300000;
      vih->dwBitRate = bitrate;
      vih->bmiHeader.biCompression = entry.fourcc;
      vih->bmiHeader.biBitCount = 24;
      // Compressed frames differ in size, so the type must not promise a fixed sample size.
      mt.bTemporalCompression = TRUE;
      mt.bFixedSizeSamples = FALSE;
      mt.lSampleSize = 0;
    } else {
      const auto& entry = AudioCodecs()[codec];
      const auto& f = entry.formats[format];
      mt.SetType(&MEDIATYPE_Audio);
      // Wave format tags and FOURCC codes form subtypes in the same way, with the code as the
      // first field of a common GUID, so one helper serves both.
      GUID subtype = FourccSubtype(entry.format_tag);
      mt.SetSubtype(&subtype);
      mt.SetFormatType(&FORMAT_WaveFormatEx);
      WAVEFORMATEX wfx{};
      wfx.wFormatTag = entry.format_tag;
      wfx.nChannels = f.channels;
      wfx.nSamplesPerSec = f.sample_rate;
      // Kilobits become bytes per second: 128 gives 128 * 1000 / 8 = 16000. Multiplying first
      // keeps the fraction that dividing first would lose.
      wfx.nAvgBytesPerSec = f.kbps * 1000 / 8;
      wfx.nBlockAlign = static_cast<WORD>(2 * f.channels);
      wfx.wBitsPerSample = 16;
      if (!mt.SetFormat(&wfx, sizeof wfx)) return E_OUTOFMEMORY;
      bitrate = f.kbps * 1000;
    }
    auto props = created.As<IWMMediaProps>();
    // SetMediaType compares the major type with the one given to Create above; both come from the
    // same argument or constant.
    hr = props->SetMediaType(&mt);
    if (FAILED(hr)) return hr;
    created->SetBitrate(bitrate);
    *stream = created.Detach();
    return S_OK;
  }

  // Unlike the count methods, this one reports an unknown type and an index out of range with the
  // same code.
  HRESULT GetCodecName(REFGUID type, DWORD codec, char16_t* name, DWORD* length) override {
    if (type == MEDIATYPE_Video && codec < VideoCodecs().size())
      return CopyTextOut(std::u16string(VideoCodecs()[codec].name), name, length);
    if (type == MEDIATYPE_Audio && codec < AudioCodecs().size())
      return CopyTextOut(std::u16string(AudioCodecs()[codec].name), name, length);
    return NS_E_INVALID_INDEX;
  }

  HRESULT GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** stream,
                             char16_t* description, DWORD* length) override {
    DWORD count = 0;
    HRESULT hr = GetCodecFormatCount(type, codec, &count);
    if (FAILED(hr)) return hr;
    if (format >= count) return NS_E_INVALID_INDEX;
    // The stream is optional: a caller that only wants the text passes null and no configuration
    // is built.
    if (stream) {
      hr = GetCodecFormat(type, codec, format, stream);
      if (FAILED(hr)) return hr;
    }
    std::u16string text;
    if (type == MEDIATYPE_Video) {
      text = u"Video format";
    } else {
      text = DescribeAudioFormat(AudioCodecs()[codec].formats[format]);
      // A codec that was never configured gets a default entry here, so its text stays as the
      // catalogue describes it.
      const EnumerationSettings& s = settings_[Key(type, codec)];
      if (s.vbr) {
        // Written at constant bit rate here; the text still says which pass
        // count was asked for.
        auto cut = text.rfind(u"1-pass CBR");
        if (cut != std::u16string::npos)
          text.replace(cut, std::u16string::npos, s.passes == 2 ? u"2-pass VBR" : u"1-pass VBR");
      }
    }
    return CopyTextOut(text, description, length);
  }

  HRESULT SetCodecEnumerationSetting(REFGUID type, DWORD codec, const char16_t* name, WMT_ATTR_DATATYPE kind,
                                     const BYTE* value, DWORD size) override {
    if (!name || !value) return E_POINTER;
    DWORD count = 0;
    // The count itself is not used; the call keeps settings from being stored for a codec that
    // does not exist.
    HRESULT hr = GetCodecFormatCount(type, codec, &count);
    if (FAILED(hr)) return hr;
    std::u16string_view setting(name);
    EnumerationSettings& s = settings_[Key(type, codec)];
    if (EqualsIgnoreCase(setting, g_wszVBREnabled)) {
      // A BOOL attribute is four bytes wide, not the one byte of a C++ bool.
      if (kind != WMT_TYPE_BOOL || size != 4) return E_INVALIDARG;
      std::memcpy(&s.vbr, value, 4);
      return S_OK;
    }
    if (EqualsIgnoreCase(setting, g_wszVBRPasses)) {
      if (kind != WMT_TYPE_DWORD || size != 4) return E_INVALIDARG;
      // Checked in a local first, so a refused value leaves the earlier setting in place. memcpy
      // is used because the caller's bytes need not be aligned for a DWORD.
      DWORD passes;
      std::memcpy(&passes, value, 4);
      if (passes < 1 || passes > 2) return E_INVALIDARG;
      s.passes = passes;
      return S_OK;
    }
    return NS_E_UNSUPPORTED_PROPERTY;
  }

  // With a null value the call only reports the kind and the size of 4 bytes, so a caller can ask
  // first and fetch afterwards.
  HRESULT GetCodecEnumerationSetting(REFGUID type, DWORD codec, const char16_t* name, WMT_ATTR_DATATYPE* kind,
                                     BYTE* value, DWORD* size) override {
    if (!name || !kind || !size) return E_POINTER;
    const EnumerationSettings& s = settings_[Key(type, codec)];
    DWORD word;
    if (EqualsIgnoreCase(std::u16string_view(name), g_wszVBREnabled)) {
      *kind = WMT_TYPE_BOOL;
      word = static_cast<DWORD>(s.vbr);
    } else if (EqualsIgnoreCase(std::u16string_view(name), g_wszVBRPasses)) {
      *kind = WMT_TYPE_DWORD;
      word = s.passes;
    } else {
      return NS_E_UNSUPPORTED_PROPERTY;
    }
    if (value) {
      if (*size < 4) return E_INVALIDARG;
      std::memcpy(value, &word, 4);
    }
    *size = 4;
    return S_OK;
  }

 private:
  // Video and audio codecs are both numbered from 0, so the flag keeps video codec 0 and audio
  // codec 0 apart.
  static std::pair<bool, DWORD> Key(REFGUID type, DWORD codec) { return {type == MEDIATYPE_Video, codec}; }
  std::map<std::pair<bool, DWORD>, EnumerationSettings> settings_;
};
}  // namespace

}  // namespace vs::wmf

namespace vs::wmf {
void RegisterWindowsMediaClasses() {
  // Every manager creation comes through here, but the classes are to be registered once per
  // process, even when several threads arrive together.
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegisterMultiLanguage();
    RegisterAsfWriter();
  });
}
}  // namespace vs::wmf

HRESULT WMCreateProfileManager(IWMProfileManager** manager) {
  if (!manager) return E_POINTER;
  // Registration comes first, so the classes are in place by the time the caller holds a manager.
  vs::wmf::RegisterWindowsMediaClasses();
  return vs::MakeObject<vs::wmf::CWMProfileManager>(manager);
}
