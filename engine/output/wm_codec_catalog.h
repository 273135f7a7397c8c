// The Windows Media codecs and audio formats of this machine, the indexes
// chosen for an encode, and the two stream configurations of a WMV profile.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "timeline/timeline_model.h"
#include "wmf/wm_interfaces.h"

namespace vidrune {

struct WmCodecEntry {
  std::int32_t index = 0;
  std::u16string name;  // at most 259 characters
};

struct WmAudioFormatEntry {
  std::int32_t index = 0;
  std::u16string description;  // at most 259 characters
  std::int32_t khz = 0;
  std::int32_t kbps = 0;
  std::int32_t stereo = 0;
};

// What the video stream of a profile is made from (the timeline model's
// output fields).
struct WmVideoStreamSettings {
  std::int32_t codec_index = 0;
  std::uint32_t bitrate = 0;
  std::uint32_t buffer_window = 0;  // ms
  std::int32_t width = 0, height = 0;
  double frame_rate = 0;
  std::uint32_t quality = 0;
  std::int32_t seconds_per_keyframe = 0;
  std::int32_t vbr_setting = 0;
  std::int32_t vbr_mode = 0;
  std::uint32_t vbr_quality = 0;
  std::uint32_t vbr_peak_bitrate = 0;
  std::uint32_t vbr_peak_buffer_window = 0;
  LCID language = 0;
};

class CWMCodecCatalog {
 public:
  CWMCodecCatalog() = default;
  virtual ~CWMCodecCatalog();
  CWMCodecCatalog(const CWMCodecCatalog&) = delete;
  CWMCodecCatalog& operator=(const CWMCodecCatalog&) = delete;

  HRESULT GetProfileManager(IWMCodecInfo3** out);
  int EnumVideoCodecs();
  int EnumAudioCodecs();
  int EnumAudioFormats(std::int32_t audio_codec_index);
  HRESULT LoadAudioFormats(std::int32_t codec_index, BOOL vbr_enabled, DWORD passes);

  DWORD GetVideoCodecCount(IWMCodecInfo3* info);
  DWORD GetAudioCodecCount(IWMCodecInfo3* info);
  DWORD GetFormatCount(IWMCodecInfo3* info, REFGUID type, DWORD codec_index, BOOL vbr_enabled, DWORD passes);
  HRESULT SetVbr(IWMCodecInfo3* info, REFGUID type, DWORD codec_index, BOOL vbr_enabled, DWORD passes);
  // *out_type: a CoTaskMemAlloc block holding the media type and its format
  // (free with CoTaskMemFree); *out_config, when asked, the format's stream.
  HRESULT GetFormatMediaType(WM_MEDIA_TYPE** out_type, IWMCodecInfo3* info, IWMStreamConfig** out_config,
                             REFGUID type, DWORD codec_index, DWORD format_index);
  HRESULT GetFormatWithVbr(WM_MEDIA_TYPE** out_type, IWMCodecInfo3* info, IWMStreamConfig** out_config,
                           REFGUID type, DWORD codec_index, DWORD format_index, BOOL vbr_enabled, DWORD passes);
  HRESULT CreateVideoStream(IWMStreamConfig** out, IWMCodecInfo3* info, IWMProfile* profile,
                            const WmVideoStreamSettings& video);
  HRESULT CreateAudioStream(IWMStreamConfig** out, IWMCodecInfo3* info, IWMProfile* profile, DWORD buffer_window,
                            DWORD codec_index, DWORD format_index, BOOL vbr_enabled, DWORD passes, LCID language);
  HRESULT SetStreamLanguage(IWMStreamConfig* stream, LCID language);
  static HRESULT DuplicateMediaType(WM_MEDIA_TYPE** out, const WM_MEDIA_TYPE* type);

  // The choice of codecs and audio format for an encode.
  void SelectCodecs(std::uint32_t video_codec_id, std::int32_t channels, std::int32_t audio_kbps);

  ComPtr<IWMCodecInfo3> VideoCodecInfo;
  ComPtr<IWMCodecInfo3> AudioCodecInfo;
  std::array<std::uint32_t, 3> FormatCounts{};
  std::vector<WmCodecEntry> VideoCodecs;
  std::vector<WmCodecEntry> AudioCodecs;
  std::vector<WmAudioFormatEntry> AudioFormats;
  std::int32_t SelectedVideoCodec = 0;
  std::int32_t SelectedAudioCodec = 0;
  std::int32_t SelectedAudioFormat = 22;

 private:
  int EnumCodecs(REFGUID type, ComPtr<IWMCodecInfo3>& info, std::vector<WmCodecEntry>& list);
};

// Audio format packing of the timeline model: index + 5000 x passes.
struct WmAudioFormatChoice {
  DWORD index;
  DWORD passes;
  BOOL vbr;
};
WmAudioFormatChoice UnpackWmAudioFormat(std::int32_t packed);

// Parses "64 kbps, 44 kHz, stereo 1-pass CBR".
WmAudioFormatEntry ParseWmAudioFormat(std::int32_t index, std::u16string_view description);

}  // namespace vidrune
