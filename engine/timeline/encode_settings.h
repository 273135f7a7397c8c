// EncodeSettings: what one encode makes of the timeline model's output block,
// worked out once per build (ComputeEncodeSettings, by the builder) and read
// by the builder (the video group's format, the resizer) and then by the
// output chain (WMV, FLV, MP4) attached to that build, so that the group and
// its encoder never work from two readings of the model. Nothing here writes
// into the model: a build or an encode leaves the model as the client set it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "timeline/timeline_model.h"

namespace vidrune {

struct WmvStreamSettings {
  uint32_t VideoCodec = 0;  // codec id or catalogue index
  uint32_t AudioCodec = 0;
  int32_t AudioFormat = 0;  // the packed Windows Media audio format choice
  int32_t VideoBufferWindow = 0;
  int32_t AudioBufferWindow = 0;
  int32_t Quality = 0;
  int32_t SecondsPerKeyframe = 0;
  int32_t VbrSetting = 0;
  int32_t VbrMode = 0;
  int32_t VbrQuality = 0;
  int32_t VbrPeakBitsPerSecond = 0;
  int32_t VbrPeakBufferWindow = 0;
  LCID Language = 0;
};

struct Mp4EncoderSettings {
  int32_t KeyFrameInterval = 0;  // frames: seconds per key frame x frame rate, truncated
  int32_t LevelIdc = 0;
  int32_t VideoRcMode = 0;
  int32_t AudioRcMode = 0;
  int32_t VideoQuality = 0;
  int32_t AudioQuality = 0;
};

struct LogoSettings {
  int32_t Enabled = 0;
  std::u16string Path;
  std::vector<BYTE> Data;  // a whole 32-bit BMP file; empty: Path names the picture
  int32_t Alpha = 0;
  std::array<int32_t, 4> Rect{};  // x, y, width, height
};

struct EncodeSettings {
  std::u16string OutputPath;
  int32_t OutputMode = kOutputWmv;

  // The picture. The resize is cut to what the encoders take (the width to a
  // multiple of 4, the height to an even number) and counts only when both
  // sides are left non-zero; the file's frame is then the resize, else the
  // timeline's frame.
  int32_t Width = 0, Height = 0;              // the timeline's frame (the video group)
  int32_t ResizeWidth = 0, ResizeHeight = 0;  // after the cut; 0 when not set
  bool Resized = false;
  int32_t OutputWidth = 0, OutputHeight = 0;
  // The video group's sample format: RGB24 for a WMV encode whose resize
  // width had to be cut, else the model's choice.
  int32_t VideoGroupFormat = kGroupRgb24;
  double FrameRate = 0.0;

  // The sound.
  int32_t SamplesPerSec = 0, Channels = 0, BitsPerSample = 0;

  // The bit rates of each chain, in the units its encoders take (the WMV
  // audio rate comes with Wmv.AudioFormat).
  int32_t WmvVideoBitrate = 0;                        // bit/s
  int32_t FlvVideoKBitrate = 0, FlvAudioKBitrate = 0;  // kbit/s
  int32_t Mp4VideoKBitrate = 0, Mp4AudioKBitrate = 0;  // kbit/s

  WmvStreamSettings Wmv;
  Mp4EncoderSettings Mp4;
  LogoSettings Logo;
};

EncodeSettings ComputeEncodeSettings(const CTimelineModel& model);

// The output kind and codecs, which the encoding calls (SetWMVEncoding,
// SetMP4Encoding) choose in the model after the timeline is built.
void TakeOutputChoice(const CTimelineModel& model, EncodeSettings* settings);

// kbit/s as bit/s, kept inside 32 bits.
int32_t KBitsToBits(int32_t kbps);

}  // namespace vidrune
