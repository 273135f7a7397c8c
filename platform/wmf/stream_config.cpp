/*
 * Holds the description of one stream (its type, number, names, rates, media type and named
 * properties) and reads such a description back into a plain StreamSettings. Setters check a value
 * before storing it, and getters of variable length are called twice, first for the size and then
 * for the data. Create fixes the major type that later media types must match, and Clone makes the
 * independent copy a profile keeps. ReadStreamSettings goes through the COM interfaces alone.
 * Nothing here takes a lock.
 */
#include "wmf/stream_config.h"

#include <cstring>

#include "base/utf.h"
#include "wmf/text_out.h"

namespace vs::wmf {

namespace {
// A null name clears the text; building a string straight from a null pointer would be undefined
// behaviour.
std::u16string TextOf(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

HRESULT CWMStreamConfig::Create(REFGUID type, IWMStreamConfig** stream) {
  if (!stream) return E_POINTER;
  ComPtr<IWMStreamConfig> created;
  HRESULT hr = MakeObject<CWMStreamConfig>(created.Put());
  if (FAILED(hr)) return hr;
  // Set after construction, since MakeObject is given no arguments. SetMediaType depends on it.
  dynamic_cast<CWMStreamConfig*>(created.Get())->type_ = type;
  *stream = created.Detach();
  return S_OK;
}

// The cast fails for a null source and for another class's implementation, and both end in
// E_INVALIDARG. A field added to the class must be copied here too, or it is lost when the stream
// is added to a profile.
HRESULT CWMStreamConfig::Clone(IWMStreamConfig* source, IWMStreamConfig** copy) {
  if (!copy) return E_POINTER;
  auto* original = dynamic_cast<CWMStreamConfig*>(source);
  if (!original) return E_INVALIDARG;
  ComPtr<IWMStreamConfig> created;
  HRESULT hr = MakeObject<CWMStreamConfig>(created.Put());
  if (FAILED(hr)) return hr;
  auto* target = dynamic_cast<CWMStreamConfig*>(created.Get());
  target->type_ = original->type_;
  target->number_ = original->number_;
  target->stream_name_ = original->stream_name_;
  target->connection_name_ = original->connection_name_;
  target->language_ = original->language_;
  target->bitrate_ = original->bitrate_;
  target->buffer_window_ = original->buffer_window_;
  target->quality_ = original->quality_;
  target->key_spacing_ = original->key_spacing_;
  target->media_type_ = original->media_type_;
  target->properties_ = original->properties_;
  *copy = created.Detach();
  return S_OK;
}

HRESULT CWMStreamConfig::GetStreamType(GUID* type) {
  if (!type) return E_POINTER;
  *type = type_;
  return S_OK;
}
HRESULT CWMStreamConfig::GetStreamNumber(WORD* number) {
  if (!number) return E_POINTER;
  *number = number_;
  return S_OK;
}
HRESULT CWMStreamConfig::SetStreamNumber(WORD number) {
  // Zero is accepted and means that no number has been chosen; AddStream of the profile then
  // assigns one.
  if (number > 63) return E_INVALIDARG;
  number_ = number;
  return S_OK;
}
HRESULT CWMStreamConfig::GetStreamName(char16_t* name, WORD* length) { return CopyTextOut(stream_name_, name, length); }
HRESULT CWMStreamConfig::SetStreamName(const char16_t* name) {
  stream_name_ = TextOf(name);
  return S_OK;
}
HRESULT CWMStreamConfig::GetConnectionName(char16_t* name, WORD* length) { return CopyTextOut(connection_name_, name, length); }
HRESULT CWMStreamConfig::SetConnectionName(const char16_t* name) {
  connection_name_ = TextOf(name);
  return S_OK;
}
HRESULT CWMStreamConfig::GetBitrate(DWORD* bits) {
  if (!bits) return E_POINTER;
  *bits = bitrate_;
  return S_OK;
}
HRESULT CWMStreamConfig::SetBitrate(DWORD bits) {
  bitrate_ = bits;
  return S_OK;
}
HRESULT CWMStreamConfig::GetBufferWindow(DWORD* ms) {
  if (!ms) return E_POINTER;
  *ms = buffer_window_;
  return S_OK;
}
HRESULT CWMStreamConfig::SetBufferWindow(DWORD ms) {
  buffer_window_ = ms;
  return S_OK;
}
HRESULT CWMStreamConfig::GetLanguage(char16_t* language, WORD* length) { return CopyTextOut(language_, language, length); }
HRESULT CWMStreamConfig::SetLanguage(const char16_t* language) {
  language_ = TextOf(language);
  return S_OK;
}

HRESULT CWMStreamConfig::GetType(GUID* type) { return GetStreamType(type); }

HRESULT CWMStreamConfig::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) {
  if (!size) return E_POINTER;
  // One block carries both parts: an 18-byte WAVEFORMATEX makes this the struct size plus 18.
  DWORD needed = static_cast<DWORD>(sizeof(WM_MEDIA_TYPE) + media_type_.cbFormat);
  if (!type) {
    *size = needed;
    return S_OK;
  }
  // Reports the size needed along with the error, so the caller can enlarge its block and try
  // again.
  if (*size < needed) {
    *size = needed;
    return E_INVALIDARG;
  }
  // The format block follows the struct inside the caller's block.
  std::memcpy(type, static_cast<const AM_MEDIA_TYPE*>(&media_type_), sizeof(WM_MEDIA_TYPE));
  // The struct copy also brought over this object's own pointers. pUnk is cleared because no
  // reference is passed on, and pbFormat is redirected to the caller's block, so the result does
  // not depend on this object's lifetime.
  type->pUnk = nullptr;
  type->pbFormat = media_type_.cbFormat ? reinterpret_cast<BYTE*>(type + 1) : nullptr;
  if (media_type_.cbFormat) std::memcpy(type->pbFormat, media_type_.pbFormat, media_type_.cbFormat);
  *size = needed;
  return S_OK;
}

HRESULT CWMStreamConfig::SetMediaType(const WM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  // A stream keeps the major type it was created with: an audio type is refused on a video stream.
  if (type->majortype != type_) return E_INVALIDARG;
  if (type->cbFormat && !type->pbFormat) return E_INVALIDARG;
  media_type_ = *type;
  return S_OK;
}

HRESULT CWMStreamConfig::GetMaxKeyFrameSpacing(LONGLONG* spacing) {
  if (!spacing) return E_POINTER;
  *spacing = key_spacing_;
  return S_OK;
}
HRESULT CWMStreamConfig::SetMaxKeyFrameSpacing(LONGLONG spacing) {
  if (spacing < 0) return E_INVALIDARG;
  key_spacing_ = spacing;
  return S_OK;
}
HRESULT CWMStreamConfig::GetQuality(DWORD* quality) {
  if (!quality) return E_POINTER;
  *quality = quality_;
  return S_OK;
}
HRESULT CWMStreamConfig::SetQuality(DWORD quality) {
  if (quality > 100) return E_INVALIDARG;
  quality_ = quality;
  return S_OK;
}

HRESULT CWMStreamConfig::GetPropertyCount(DWORD* count) {
  if (!count) return E_POINTER;
  *count = static_cast<DWORD>(properties_.size());
  return S_OK;
}

// Names are lower-cased here and in SetProperty, so case does not matter. The type is reported
// even when the caller only asks for the size or its buffer is too small.
HRESULT CWMStreamConfig::GetPropertyByName(const char16_t* name, WMT_ATTR_DATATYPE* type, BYTE* value, DWORD* size) {
  if (!name || !type || !size) return E_POINTER;
  auto it = properties_.find(AsciiLower(std::u16string_view(name)));
  if (it == properties_.end()) return NS_E_UNSUPPORTED_PROPERTY;
  DWORD needed = static_cast<DWORD>(it->second.value.size());
  *type = it->second.type;
  if (!value) {
    *size = needed;
    return S_OK;
  }
  if (*size < needed) {
    *size = needed;
    return E_INVALIDARG;
  }
  std::memcpy(value, it->second.value.data(), needed);
  *size = needed;
  return S_OK;
}

HRESULT CWMStreamConfig::SetProperty(const char16_t* name, WMT_ATTR_DATATYPE type, const BYTE* value, DWORD size) {
  if (!name || (size && !value)) return E_POINTER;
  // The fixed-size kinds must be exactly four bytes; other kinds may have any length, and a null
  // value with size 0 stores an empty property.
  if ((type == WMT_TYPE_DWORD || type == WMT_TYPE_BOOL) && size != 4) return E_INVALIDARG;
  properties_[AsciiLower(std::u16string_view(name))] = Property{type, std::vector<BYTE>(value, value + size)};
  return S_OK;
}

namespace {
DWORD DwordProperty(IWMPropertyVault* vault, const char16_t* name, DWORD fallback) {
  WMT_ATTR_DATATYPE type;
  DWORD value = 0, size = sizeof value;
  // A stored value longer than four bytes makes the call fail, while a shorter one succeeds with a
  // smaller size, so both have to be tested before the number is used.
  if (FAILED(vault->GetPropertyByName(name, &type, reinterpret_cast<BYTE*>(&value), &size)) || size != 4) return fallback;
  return value;
}

// Takes the getter as a member pointer so that the stream name and the connection name share the
// two-call sequence. The length counts the terminating null, which is cut off at the end: "abc" is
// reported as 4 and returned with 3 characters. A failure gives an empty text.
std::u16string ReadText(IWMStreamConfig* stream, HRESULT (IWMStreamConfig::*get)(char16_t*, WORD*)) {
  WORD length = 0;
  if (FAILED((stream->*get)(nullptr, &length)) || length == 0) return {};
  std::u16string text(length, u'\0');
  if (FAILED((stream->*get)(text.data(), &length))) return {};
  text.resize(length ? length - 1 : 0);
  return text;
}
}  // namespace

// Gathers into a local and assigns it only at the end, so a false return leaves *settings
// untouched. Type, number, bit rate, buffer window and media type are required; names, language,
// video settings and properties are optional.
bool ReadStreamSettings(IWMStreamConfig* stream, StreamSettings* settings) {
  if (!stream || !settings) return false;
  StreamSettings s;
  if (FAILED(stream->GetStreamType(&s.type)) || FAILED(stream->GetStreamNumber(&s.number)) ||
      FAILED(stream->GetBitrate(&s.bitrate)) || FAILED(stream->GetBufferWindow(&s.buffer_window)))
    return false;
  s.name = ReadText(stream, &IWMStreamConfig::GetStreamName);
  s.connection = ReadText(stream, &IWMStreamConfig::GetConnectionName);
  ComPtr<IWMStreamConfig> holder(stream);
  if (auto config3 = holder.As<IWMStreamConfig3>()) {
    WORD length = 0;
    // A length of 1 is just the terminator, which means that no language was set.
    if (SUCCEEDED(config3->GetLanguage(nullptr, &length)) && length > 1) {
      s.language.assign(length, u'\0');
      config3->GetLanguage(s.language.data(), &length);
      s.language.resize(length - 1);
    }
  }
  auto props = holder.As<IWMMediaProps>();
  if (!props) return false;
  DWORD size = 0;
  if (FAILED(props->GetMediaType(nullptr, &size))) return false;
  // Allocated in max_align_t units so that the struct at the start is properly aligned, and
  // rounded up to hold every byte: with 16-byte units, 90 bytes take (90 + 15) / 16 = 6 units. The
  // format block that `type` points to lives in here as well and goes away on return.
  std::vector<std::max_align_t> block((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(block.data());
  if (FAILED(props->GetMediaType(type, &size))) return false;
  s.media_type = *type;
  if (auto video = holder.As<IWMVideoMediaProps>()) {
    video->GetQuality(&s.quality);
    video->GetMaxKeyFrameSpacing(&s.key_spacing);
  }
  // Properties that were never set read as 0, so a stream without them counts as constant bit
  // rate.
  if (auto vault = holder.As<IWMPropertyVault>()) {
    s.vbr = DwordProperty(vault.Get(), g_wszVBREnabled, 0) != 0;
    s.vbr_quality = DwordProperty(vault.Get(), g_wszVBRQuality, 0);
    s.peak_bitrate = DwordProperty(vault.Get(), g_wszVBRBitrateMax, 0);
    s.peak_buffer_window = DwordProperty(vault.Get(), g_wszVBRBufferWindowMax, 0);
  }
  *settings = std::move(s);
  return true;
}

}  // namespace vs::wmf
