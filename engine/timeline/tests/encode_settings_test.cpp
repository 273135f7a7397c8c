// What an encode makes of the model's output block, as a table of cases.
#include <gtest/gtest.h>

#include <limits>

#include "timeline/encode_settings.h"

namespace vidrune {
namespace {

TEST(EncodeSettings, ResizeCutAndChoice) {
  struct Case {
    int32_t resize_width, resize_height, mode;
    int32_t want_resize_width, want_resize_height;
    bool want_resized;
    int32_t want_width, want_height, want_format;
  } cases[] = {
      {0, 0, kOutputWmv, 0, 0, false, 320, 240, kGroupYv12},          // no resize: the timeline's frame
      {322, 241, kOutputWmv, 320, 240, true, 320, 240, kGroupRgb24},  // a cut width: RGB24 for WMV
      {322, 241, kOutputMp4, 320, 240, true, 320, 240, kGroupYv12},   // ... and only for WMV
      {640, 481, kOutputWmv, 640, 480, true, 640, 480, kGroupYv12},   // a cut height keeps the format
      {640, 0, kOutputFlv, 640, 0, false, 320, 240, kGroupYv12},      // one side only is no resize
      {3, 480, kOutputWmv, 0, 480, false, 320, 240, kGroupRgb24},     // cut to nothing
      {-5, -3, kOutputMp4, -4, -2, true, -4, -2, kGroupYv12},         // passed on as given, cut toward 0
  };
  for (const auto& c : cases) {
    CTimelineModel model;
    model.ResizeWidth = c.resize_width;
    model.ResizeHeight = c.resize_height;
    model.OutputMode = c.mode;
    model.VideoGroupFormat = kGroupYv12;
    const EncodeSettings s = ComputeEncodeSettings(model);
    SCOPED_TRACE(std::to_string(c.resize_width) + " x " + std::to_string(c.resize_height));
    EXPECT_EQ(s.ResizeWidth, c.want_resize_width);
    EXPECT_EQ(s.ResizeHeight, c.want_resize_height);
    EXPECT_EQ(s.Resized, c.want_resized);
    EXPECT_EQ(s.OutputWidth, c.want_width);
    EXPECT_EQ(s.OutputHeight, c.want_height);
    EXPECT_EQ(s.VideoGroupFormat, c.want_format);
    EXPECT_EQ(s.Width, 320);
    EXPECT_EQ(s.Height, 240);
  }
}

TEST(EncodeSettings, RatesPathAndLogoComeFromTheModel) {
  CTimelineModel model;
  model.SetOutputPath(u"/out/movie.mp4");
  model.FrameRate = 29.97;
  model.Mp4SecondsPerKeyframe = 3;
  model.VideoBitrate = 750000;
  model.FlvVideoKBitrate = 600;
  model.FlvAudioKBitrate = 96;
  model.Mp4VideoKBitrate = 1500;
  model.Mp4AudioKBitrate = 128;
  model.LogoEnabled = 1;
  model.LogoData = {1, 2, 3};
  model.LogoRect = {1, 2, 3, 4};
  const EncodeSettings s = ComputeEncodeSettings(model);
  EXPECT_EQ(s.OutputPath, u"/out/movie.mp4");
  EXPECT_EQ(s.Mp4.KeyFrameInterval, 89);  // 3 s at 29.97 frames per second, truncated
  EXPECT_EQ(s.WmvVideoBitrate, 750000);
  EXPECT_EQ(s.FlvVideoKBitrate, 600);
  EXPECT_EQ(s.FlvAudioKBitrate, 96);
  EXPECT_EQ(s.Mp4VideoKBitrate, 1500);
  EXPECT_EQ(s.Mp4AudioKBitrate, 128);
  EXPECT_EQ(s.Logo.Data, model.LogoData);
  EXPECT_EQ(s.Logo.Rect, model.LogoRect);
}

TEST(EncodeSettings, KilobitsBecomeBitsWithinRange) {
  EXPECT_EQ(KBitsToBits(500), 500000);
  EXPECT_EQ(KBitsToBits(0), 0);
  EXPECT_EQ(KBitsToBits(3'000'000), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(KBitsToBits(-3'000'000), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace vidrune
