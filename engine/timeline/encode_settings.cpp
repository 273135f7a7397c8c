/*
 * Takes a snapshot of the model's output settings for one build, working out the values that
 * depend on others: the cut resize, the output frame, the video group's format and the MP4
 * key-frame interval. The rest is copied unchanged. TakeOutputChoice is separate so that the
 * output kind and codecs can be read again later without recomputing the picture.
 */
#include "timeline/encode_settings.h"

#include <algorithm>
#include <limits>

namespace vidrune {

EncodeSettings ComputeEncodeSettings(const CTimelineModel& m) {
  EncodeSettings s;
  s.OutputPath = m.OutputPath;
  TakeOutputChoice(m, &s);

  s.Width = m.Width;
  s.Height = m.Height;
  // Integer division drops the remainder: 322 x 101 becomes 320 x 100. A width below 4 or a height
  // below 2 becomes 0, and the timeline's frame is then used for both sides.
  s.ResizeWidth = m.ResizeWidth / 4 * 4;
  s.ResizeHeight = m.ResizeHeight / 2 * 2;
  s.Resized = s.ResizeWidth != 0 && s.ResizeHeight != 0;
  s.OutputWidth = s.Resized ? s.ResizeWidth : m.Width;
  s.OutputHeight = s.Resized ? s.ResizeHeight : m.Height;
  // The WMV writer takes a cut resize width only from RGB24 frames.
  const bool width_cut = s.ResizeWidth != m.ResizeWidth;
  // For WMV, a resize width of 322 is cut to 320 and selects RGB24; 320 needs no cut and keeps the
  // model's format.
  s.VideoGroupFormat = width_cut && m.OutputMode == kOutputWmv ? kGroupRgb24 : m.VideoGroupFormat;
  s.FrameRate = m.FrameRate;

  s.SamplesPerSec = m.SamplesPerSec;
  s.Channels = m.Channels;
  s.BitsPerSample = m.BitsPerSample;

  s.WmvVideoBitrate = m.VideoBitrate;
  s.FlvVideoKBitrate = m.FlvVideoKBitrate;
  s.FlvAudioKBitrate = m.FlvAudioKBitrate;
  s.Mp4VideoKBitrate = m.Mp4VideoKBitrate;
  s.Mp4AudioKBitrate = m.Mp4AudioKBitrate;

  s.Wmv.VideoBufferWindow = m.VideoBufferWindow;
  s.Wmv.AudioBufferWindow = m.AudioBufferWindow;
  s.Wmv.Quality = m.WmvVideoQuality;
  s.Wmv.SecondsPerKeyframe = m.SecondsPerKeyframe;
  s.Wmv.VbrSetting = m.WmvVbrSetting;
  s.Wmv.VbrMode = m.WmvVbrMode;
  s.Wmv.VbrQuality = m.WmvVbrQuality;
  s.Wmv.VbrPeakBitsPerSecond = m.WmvVbrPeakBitrate;
  s.Wmv.VbrPeakBufferWindow = m.WmvVbrPeakBufferWindow;
  s.Wmv.Language = m.StreamLanguage;

  // Ten seconds at 29.97 frames per second give 299.7, stored as 299.
  s.Mp4.KeyFrameInterval = static_cast<int32_t>(m.Mp4SecondsPerKeyframe * m.FrameRate);
  s.Mp4.LevelIdc = m.Mp4VideoLevelIdc;
  s.Mp4.VideoRcMode = m.Mp4VideoRcMode;
  s.Mp4.AudioRcMode = m.Mp4AudioRcMode;
  s.Mp4.VideoQuality = m.Mp4VideoQuality;
  s.Mp4.AudioQuality = m.Mp4AudioQuality;

  s.Logo.Enabled = m.LogoEnabled;
  s.Logo.Path = m.LogoPath;
  s.Logo.Data = m.LogoData;
  s.Logo.Alpha = m.LogoAlpha;
  s.Logo.Rect = m.LogoRect;
  return s;
}

void TakeOutputChoice(const CTimelineModel& m, EncodeSettings* s) {
  s->OutputMode = m.OutputMode;
  s->Wmv.VideoCodec = m.VideoCodec;
  s->Wmv.AudioCodec = m.AudioCodec;
  s->Wmv.AudioFormat = m.WmAudioFormat;
}

int32_t KBitsToBits(int32_t kbps) {
  // Multiplying in 64 bits lets the clamp see the true product: 3000000 kbit/s gives 2147483647
  // instead of wrapping.
  const int64_t bits = int64_t{kbps} * 1000;
  return static_cast<int32_t>(std::clamp<int64_t>(bits, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace vidrune
