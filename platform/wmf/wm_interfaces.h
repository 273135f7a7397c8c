// The Windows Media profile layer: a profile manager that creates empty
// profiles and answers as codec information (the codecs and formats this
// machine can write), profiles made of stream configurations, and the
// language look-up the streams are labelled with.
//
//   IWMProfileManager* manager;  WMCreateProfileManager(&manager);
//   ComPtr<IWMCodecInfo3> info = ...QueryInterface...;
//   info->GetCodecInfoCount(MEDIATYPE_Audio, &n);  info->GetCodecFormat(...)
//   manager->CreateEmptyProfile(WMT_VER_9_0, &profile);
//   profile->CreateNewStream(MEDIATYPE_Video, &stream); ... profile->AddStream(stream);
#pragma once
#include "com/bstr.h"
#include "dshow/media_type.h"

using WM_MEDIA_TYPE = AM_MEDIA_TYPE;

enum WMT_ATTR_DATATYPE {
  WMT_TYPE_DWORD = 0,
  WMT_TYPE_STRING = 1,
  WMT_TYPE_BINARY = 2,
  WMT_TYPE_BOOL = 3,
  WMT_TYPE_QWORD = 4,
  WMT_TYPE_WORD = 5,
  WMT_TYPE_GUID = 6,
};

enum WMT_VERSION : DWORD {
  WMT_VER_4_0 = 0x00040000,
  WMT_VER_7_0 = 0x00070000,
  WMT_VER_8_0 = 0x00080000,
  WMT_VER_9_0 = 0x00090000,
};

// The setting a codec does not have.
constexpr HRESULT NS_E_UNSUPPORTED_PROPERTY = MakeHr(0xC00D0BCD);
// A codec or format index beyond the catalogue.
constexpr HRESULT NS_E_INVALID_INDEX = MakeHr(0xC00D0BBF);

// Enumeration and stream settings by name.
inline constexpr char16_t g_wszVBREnabled[] = u"_VBRENABLED";
inline constexpr char16_t g_wszVBRPasses[] = u"_PASSESUSED";
inline constexpr char16_t g_wszVBRQuality[] = u"_VBRQUALITY";
inline constexpr char16_t g_wszVBRBitrateMax[] = u"_RMAX";
inline constexpr char16_t g_wszVBRBufferWindowMax[] = u"_BMAX";

struct IWMMediaProps : IUnknown {
  static constexpr IID iid = MakeGuid("{291A053D-52E7-4C2B-B783-0458C8CB0EB7}");
  virtual HRESULT GetType(GUID* type) = 0;
  // Asked with a null type for the size in bytes (the media type struct
  // followed by its format block), then with a block of that size.
  virtual HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) = 0;
  virtual HRESULT SetMediaType(const WM_MEDIA_TYPE* type) = 0;
};

struct IWMVideoMediaProps : IWMMediaProps {
  static constexpr IID iid = MakeGuid("{A63A0884-B6A4-475D-AC71-23609BA034D0}");
  virtual HRESULT GetMaxKeyFrameSpacing(LONGLONG* spacing) = 0;
  virtual HRESULT SetMaxKeyFrameSpacing(LONGLONG spacing) = 0;  // 100-ns units
  virtual HRESULT GetQuality(DWORD* quality) = 0;
  virtual HRESULT SetQuality(DWORD quality) = 0;  // 0..100
};

struct IWMStreamConfig : IUnknown {
  static constexpr IID iid = MakeGuid("{713823BF-50EA-403F-8B15-441E70621C1C}");
  virtual HRESULT GetStreamType(GUID* type) = 0;
  virtual HRESULT GetStreamNumber(WORD* number) = 0;
  virtual HRESULT SetStreamNumber(WORD number) = 0;
  virtual HRESULT GetStreamName(char16_t* name, WORD* length) = 0;
  virtual HRESULT SetStreamName(const char16_t* name) = 0;
  virtual HRESULT GetConnectionName(char16_t* name, WORD* length) = 0;
  virtual HRESULT SetConnectionName(const char16_t* name) = 0;
  virtual HRESULT GetBitrate(DWORD* bits_per_second) = 0;
  virtual HRESULT SetBitrate(DWORD bits_per_second) = 0;
  virtual HRESULT GetBufferWindow(DWORD* milliseconds) = 0;
  virtual HRESULT SetBufferWindow(DWORD milliseconds) = 0;
};

struct IWMStreamConfig3 : IWMStreamConfig {
  static constexpr IID iid = MakeGuid("{29BF541F-DADB-4FE1-A424-D0CAAF902FCD}");
  virtual HRESULT GetLanguage(char16_t* language, WORD* length) = 0;
  virtual HRESULT SetLanguage(const char16_t* language) = 0;
};

struct IWMPropertyVault : IUnknown {
  static constexpr IID iid = MakeGuid("{C1BC0DF2-94D9-48F2-9694-18B32C57534D}");
  virtual HRESULT GetPropertyCount(DWORD* count) = 0;
  virtual HRESULT GetPropertyByName(const char16_t* name, WMT_ATTR_DATATYPE* type, BYTE* value, DWORD* size) = 0;
  virtual HRESULT SetProperty(const char16_t* name, WMT_ATTR_DATATYPE type, const BYTE* value, DWORD size) = 0;
};

struct IWMProfile : IUnknown {
  static constexpr IID iid = MakeGuid("{83FFCC04-4585-44D4-84C3-F9FFC976FB77}");
  virtual HRESULT GetVersion(WMT_VERSION* version) = 0;
  virtual HRESULT GetStreamCount(DWORD* count) = 0;
  // A reference to the profile's own stream (changes reach the profile).
  virtual HRESULT GetStream(DWORD index, IWMStreamConfig** stream) = 0;
  // A new, unattached stream of the given major type.
  virtual HRESULT CreateNewStream(REFGUID type, IWMStreamConfig** stream) = 0;
  // Adds a copy of the stream; a stream number of 0 is given the next free one.
  virtual HRESULT AddStream(IWMStreamConfig* stream) = 0;
};

struct IWMProfileManager : IUnknown {
  static constexpr IID iid = MakeGuid("{13E4A66A-396C-4C1C-9996-CEF9FEB0B5F5}");
  virtual HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) = 0;
};

struct IWMCodecInfo3 : IUnknown {
  static constexpr IID iid = MakeGuid("{CC9882C7-6F9F-4F43-8CAF-6859E5F5F73F}");
  virtual HRESULT GetCodecInfoCount(REFGUID type, DWORD* count) = 0;
  virtual HRESULT GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) = 0;
  // A new stream configuration holding the format's media type and bit rate.
  virtual HRESULT GetCodecFormat(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** stream) = 0;
  // Text out-parameters: with a null buffer *length receives the length in
  // characters including the terminator; with a buffer of *length characters
  // the text is copied (E_INVALIDARG when too small).
  virtual HRESULT GetCodecName(REFGUID type, DWORD codec, char16_t* name, DWORD* length) = 0;
  virtual HRESULT GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** stream,
                                     char16_t* description, DWORD* length) = 0;
  // Settings that select which formats are enumerated ("_VBRENABLED",
  // "_PASSESUSED"); they stay with the codec information object.
  virtual HRESULT SetCodecEnumerationSetting(REFGUID type, DWORD codec, const char16_t* name, WMT_ATTR_DATATYPE kind,
                                             const BYTE* value, DWORD size) = 0;
  virtual HRESULT GetCodecEnumerationSetting(REFGUID type, DWORD codec, const char16_t* name, WMT_ATTR_DATATYPE* kind,
                                             BYTE* value, DWORD* size) = 0;
};

constexpr CLSID CLSID_CMultiLanguage = MakeGuid("{275C23E2-3747-11D0-9FEA-00AA003F8646}");

struct IMultiLanguage : IUnknown {
  static constexpr IID iid = MakeGuid("{9F852E53-5D64-4BE3-95F0-B6969B912FBA}");
  // E_INVALIDARG for a locale without a name in the table.
  virtual HRESULT GetRfc1766FromLcid(LCID locale, BSTR* name) = 0;
};

HRESULT WMCreateProfileManager(IWMProfileManager** manager);
