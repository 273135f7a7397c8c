// A stream of a profile: its type, number, names, bit rate, buffer window,
// media type, video quality and key-frame spacing, named settings and
// language. The writer reads them back with ReadStreamSettings.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "com/object.h"
#include "com/ptr.h"
#include "wmf/wm_interfaces.h"

namespace vs::wmf {

class CWMStreamConfig : public IWMStreamConfig3, public IWMVideoMediaProps, public IWMPropertyVault {
 public:
  using Interfaces = InterfaceList<IWMStreamConfig3, IWMStreamConfig, IWMVideoMediaProps, IWMMediaProps, IWMPropertyVault>;

  // A new stream of the given major type.
  static HRESULT Create(REFGUID type, IWMStreamConfig** stream);
  // A copy of any stream made by this layer; E_INVALIDARG for a foreign one.
  static HRESULT Clone(IWMStreamConfig* source, IWMStreamConfig** copy);

  // IWMStreamConfig
  HRESULT GetStreamType(GUID* type) override;
  HRESULT GetStreamNumber(WORD* number) override;
  HRESULT SetStreamNumber(WORD number) override;
  HRESULT GetStreamName(char16_t* name, WORD* length) override;
  HRESULT SetStreamName(const char16_t* name) override;
  HRESULT GetConnectionName(char16_t* name, WORD* length) override;
  HRESULT SetConnectionName(const char16_t* name) override;
  HRESULT GetBitrate(DWORD* bits_per_second) override;
  HRESULT SetBitrate(DWORD bits_per_second) override;
  HRESULT GetBufferWindow(DWORD* milliseconds) override;
  HRESULT SetBufferWindow(DWORD milliseconds) override;
  HRESULT GetLanguage(char16_t* language, WORD* length) override;
  HRESULT SetLanguage(const char16_t* language) override;
  // IWMMediaProps / IWMVideoMediaProps
  HRESULT GetType(GUID* type) override;
  HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;
  HRESULT SetMediaType(const WM_MEDIA_TYPE* type) override;
  HRESULT GetMaxKeyFrameSpacing(LONGLONG* spacing) override;
  HRESULT SetMaxKeyFrameSpacing(LONGLONG spacing) override;
  HRESULT GetQuality(DWORD* quality) override;
  HRESULT SetQuality(DWORD quality) override;
  // IWMPropertyVault
  HRESULT GetPropertyCount(DWORD* count) override;
  HRESULT GetPropertyByName(const char16_t* name, WMT_ATTR_DATATYPE* type, BYTE* value, DWORD* size) override;
  HRESULT SetProperty(const char16_t* name, WMT_ATTR_DATATYPE type, const BYTE* value, DWORD size) override;

 private:
  struct Property {
    WMT_ATTR_DATATYPE type;
    std::vector<BYTE> value;
  };
  GUID type_{};
  WORD number_ = 0;
  std::u16string stream_name_, connection_name_, language_;
  DWORD bitrate_ = 0, buffer_window_ = 0, quality_ = 0;
  LONGLONG key_spacing_ = 0;
  CMediaType media_type_;
  std::map<std::u16string, Property> properties_;  // keys in lower case
};

// Everything a writer needs of one stream, read through the interfaces.
struct StreamSettings {
  GUID type{};
  WORD number = 0;
  std::u16string name, connection, language;
  DWORD bitrate = 0, buffer_window = 0, quality = 0;
  LONGLONG key_spacing = 0;
  CMediaType media_type;
  bool vbr = false;
  DWORD vbr_quality = 0, peak_bitrate = 0, peak_buffer_window = 0;
};
bool ReadStreamSettings(IWMStreamConfig* stream, StreamSettings* settings);

}  // namespace vs::wmf
