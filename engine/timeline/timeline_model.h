// CTimelineModel: the engine's description of one project before it becomes
// an editing timeline: video and audio groups of compositions, tracks and
// source clips, the transition, effect and text-overlay lists, and the output
// settings. It stores and finds records only; it opens no file.
//
// Composition and track numbers are positions: a caller creates compositions
// 0, 1, 2 ... of a group and tracks 0, 1, 2 ... of a composition in that
// order. A source whose new composition or track number is not the next
// position is refused, so a number always equals its array position and
// readers may index by it. Transitions, effects and text overlays name a
// track that need not exist yet (a transition may be added before the source
// of its track); readers check the track.
//
// Text fields have the widths of the records (path 259 UTF-16 units, names
// 17, fonts 15, caption text 511); longer texts are cut to the width.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "com/guid.h"

namespace vidrune {

// Widths of the text fields, in UTF-16 units without the terminator.
constexpr std::size_t kPathChars = 259;
constexpr std::size_t kTransitionNameChars = 17;
constexpr std::size_t kFontChars = 15;
constexpr std::size_t kCaptionTextChars = 511;

// Cuts text to a field width without splitting a surrogate pair.
std::u16string CutToField(std::u16string_view text, std::size_t width);

// Media kinds of AddSource; also the group numbers of effects.
constexpr int32_t kVideo = 0;
constexpr int32_t kAudio = 1;

// Output modes.
constexpr int32_t kOutputWmv = 2;
constexpr int32_t kOutputFlv = 11;
constexpr int32_t kOutputMp4 = 12;

// Video group formats.
constexpr int32_t kGroupRgb24 = 0;
constexpr int32_t kGroupYv12 = 1;
constexpr int32_t kGroupRgb555 = 2;
constexpr int32_t kGroupRgb32 = 3;

// Codec ids.
constexpr uint32_t kVideoCodecWmv7 = 0x20000030;
constexpr uint32_t kVideoCodecWmv8 = 0x20000031;
constexpr uint32_t kVideoCodecWmv9 = 0x20000032;
constexpr uint32_t kVideoCodecFlv = 0x20000041;
constexpr uint32_t kVideoCodecH264 = 0x20000051;
constexpr uint32_t kAudioCodecDefault = 0x60013;
constexpr uint32_t kAudioCodecFlv = 0x60005;
constexpr uint32_t kAudioCodecMp4 = 0x70001;

// The description of a media file that the owning object keeps and hands to
// AddSource and EditSource.
struct SourceInfo {
  std::u16string Path;
  int32_t FileSize = 0;
  int32_t MediaFormat = 0;
  int32_t MediaType = 0;
  int32_t PlayTime = 0;
  int32_t VideoDecoder = 0;
  double FrameRate = 0.0;
  int32_t VideoWidth = 0;
  int32_t VideoHeight = 0;
  int32_t AudioDecoder = 0;
  int32_t SamplesPerSec = 0;
  int32_t Channels = 0;
  int32_t BitsPerSample = 0;
};

// One media file or colour on a track.
struct SourceClip {
  int32_t Id = 0;
  std::u16string Path;
  int32_t MediaFormat = 0;  // 99: a colour source
  int32_t PlayTime = 0;
  int32_t SrcStartTime = 0;
  int32_t SrcEndTime = 0;
  int32_t DestStartTime = 0;
  int32_t DestEndTime = 0;
  int32_t VideoDecoder = 0;
  double FrameRate = 0.0;
  int32_t VideoWidth = 0;
  int32_t VideoHeight = 0;
  int32_t StretchMode = 0;
  int32_t AudioDecoder = 0;
  int32_t SamplesPerSec = 0;
  int32_t Channels = 0;
  int32_t BitsPerSample = 0;
  uint32_t Color = 0;  // 0x00BBGGRR
};

struct Track {
  int32_t Id = 0;
  int32_t ClipCount = 1;  // grows with every clip added after the first; never shrinks
  std::vector<SourceClip> Clips;
};

struct Composition {
  int32_t Id = 0;
  int32_t TrackCount = 1;  // grows with every track added after the first
  std::vector<Track> Tracks;
};

struct MediaGroup {
  int32_t Kind = kVideo;
  int32_t Exists = 0;  // 1 from the first source of the kind on, also after Reset
  std::vector<Composition> Compositions;
};

// left, top, right, bottom, width, height.
using RectSix = std::array<int32_t, 6>;

struct TransitionRecord {
  int32_t Id = 0;
  int32_t Composition = 0;
  int32_t Track = 0;
  int32_t ApplyStep = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  RectSix SourceRect{};
  RectSix DestRect{};
  GUID Clsid{};
  std::u16string Name;
  double Param = 0.0;
};

struct EffectRecord {
  int32_t Id = 0;
  int32_t Group = kVideo;
  int32_t Composition = 0;
  int32_t Track = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  int32_t EffectKind = 0;
  int32_t Type = 0;       // video effects only
  std::u16string Text;    // video effects only
  int32_t AlphaValue = 0;  // video effects only
  std::array<double, 5> Param{};
};

struct TextOverlayRecord {
  int32_t Id = 0;
  int32_t Composition = 0;
  int32_t Track = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  int32_t Type = 0;
  std::u16string Font;
  int32_t FontSize = 0;
  uint32_t FontColor = 0;
  int32_t Bold = 0;
  int32_t Underline = 0;
  uint32_t BoxLineColor = 0;
  uint32_t BoxFillColor = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t HorzAlign = 0;
  int32_t VertAlign = 0;
  std::u16string Text;
};

// The arguments of AddSource and EditSource besides kind and position.
struct SourceTimes {
  int32_t SrcStartTime = 0;
  int32_t SrcEndTime = 0;
  int32_t DestStartTime = 0;
  int32_t DestEndTime = 0;
};

class CTimelineModel {
 public:
  CTimelineModel();

  // Removes every composition and every transition, effect and text overlay;
  // the Exists flags and the output settings stay. Returns 1.
  int32_t Reset();

  // 1 added; 0 refused (unknown kind, id already on the track, a new
  // composition or track whose number is not the next position).
  int32_t AddSource(int32_t kind, int32_t comp, int32_t track, int32_t id, const SourceTimes& times,
                    std::u16string_view path, const SourceInfo& info, uint32_t color, int32_t stretch_mode);
  // Overwrites the clip found by composition, track and clip id; an audio
  // clip keeps its colour. 0 when not found.
  int32_t EditSource(int32_t kind, int32_t comp, int32_t track, int32_t id, const SourceTimes& times,
                     std::u16string_view path, const SourceInfo& info, uint32_t color, int32_t stretch_mode);
  // Removes the clip; its track, composition and counts stay.
  int32_t DeleteSource(int32_t kind, int32_t comp, int32_t track, int32_t id);

  // The three record lists need their group to exist and the composition at
  // position comp to hold a track.
  int32_t AddTransition(int32_t id, int32_t comp, int32_t track, int32_t apply_step, int32_t start, int32_t end,
                        const RectSix& source_rect, const RectSix& dest_rect, const GUID& clsid,
                        std::u16string_view name, double param);
  // group 0 is video; any other group is stored as 1 (audio). An audio
  // effect keeps no type, text or alpha.
  int32_t AddEffect(int32_t id, int32_t group, int32_t comp, int32_t track, int32_t start, int32_t end,
                    int32_t effect_kind, int32_t type, std::u16string_view text, int32_t alpha,
                    const std::array<double, 5>& params);
  // The record's Id, Composition and Track are taken from the arguments; the
  // rest from overlay (texts cut to their widths).
  int32_t AddTextOverlay(int32_t id, int32_t comp, int32_t track, const TextOverlayRecord& overlay);
  // Remove the first record with the id; 0 when there is none.
  int32_t DeleteTransition(int32_t id);
  int32_t DeleteEffect(int32_t id);
  int32_t DeleteTextOverlay(int32_t id);

  MediaGroup* Group(int32_t kind);
  const MediaGroup* Group(int32_t kind) const;

  // Output settings, with their defaults.
  int32_t VideoBitrate = 300000;  // bit/s
  int32_t VideoBufferWindow = 3000;
  int32_t WmvVideoQuality = 100;
  int32_t SecondsPerKeyframe = 8;
  int32_t WmvVbrMode = 1;
  int32_t WmvVbrSetting = 0;
  int32_t WmvVbrQuality = 100;
  int32_t WmvVbrPeakBitrate = 2000000;
  int32_t WmvVbrPeakBufferWindow = 10000;
  LCID StreamLanguage;  // the system default
  int32_t WmAudioFormat = 22;
  int32_t AudioBufferWindow = 3000;
  int32_t FlvVideoKBitrate = 500;
  int32_t FlvAudioKBitrate = 64;
  int32_t Mp4VideoKBitrate = 0;
  int32_t Mp4AudioKBitrate = 0;
  int32_t Mp4SecondsPerKeyframe = 0;
  int32_t Mp4VideoQuality = 0;
  int32_t Mp4AudioQuality = 0;
  int32_t Mp4VideoRcMode = 1;
  int32_t Mp4AudioRcMode = 1;
  int32_t Mp4VideoLevelIdc = 51;
  int32_t LogoEnabled = 0;
  std::u16string LogoPath;
  std::vector<BYTE> LogoData;
  int32_t LogoAlpha = 0;
  std::array<int32_t, 4> LogoRect{};  // x, y, width, height

  MediaGroup VideoGroup{kVideo, 0, {}};
  MediaGroup AudioGroup{kAudio, 0, {}};
  std::vector<TransitionRecord> Transitions;
  std::vector<EffectRecord> Effects;
  std::vector<TextOverlayRecord> TextOverlays;

  int32_t VideoGroupFormat = kGroupRgb24;
  std::u16string OutputPath = u"C:\\Output.wmv";
  int32_t OutputMode = kOutputWmv;
  int32_t TotalPlayTime = 0;  // ms; 0: no render range
  uint32_t VideoCodec = kVideoCodecWmv9;
  uint32_t AudioCodec = kAudioCodecDefault;
  double FrameRate = 0.0;
  int32_t OutputBuffering = 90;
  int32_t PreviewMode = 0;
  int32_t Width = 320;
  int32_t Height = 240;
  int32_t SamplesPerSec = 44100;
  int32_t Channels = 2;
  int32_t BitsPerSample = 16;
  int32_t ResizeWidth = 0;   // 0: Width
  int32_t ResizeHeight = 0;  // 0: Height
  int32_t SourceKind = 0;

  // Sets the output path (cut to the path width) and the logo path.
  void SetOutputPath(std::u16string_view path);
  void SetLogoPath(std::u16string_view path);

 private:
  SourceClip* FindClip(int32_t kind, int32_t comp, int32_t track, int32_t id);
  // The video or audio composition at position comp when the group exists
  // and the composition holds a track.
  bool HasTrackedComposition(const MediaGroup& group, int32_t comp) const;
};

}  // namespace vidrune
