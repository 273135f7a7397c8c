// The level written into H.264 streams: the lowest whose frame size,
// macroblock rate and bit rate limits hold the stream.
#include <gtest/gtest.h>

#include "components/h264_level.h"

namespace vs {
namespace {

TEST(H264Level, LowestLevelThatHoldsTheStream) {
  const struct {
    long width, height;
    VideoRate rate;
    long kbps;
    long level;
  } cases[] = {
      {176, 144, {15, 1}, 64, 10},       // QCIF at 15 fps
      {176, 144, {15, 1}, 0, 10},        // no bit rate to hold
      {160, 120, {25, 1}, 300, 12},      // the bit rate, not the frame, asks for 1.2
      {320, 240, {30, 1}, 500, 13},
      {640, 480, {30, 1}, 2000, 30},
      {720, 576, {25, 1}, 4000, 30},
      {1280, 720, {30, 1}, 2000, 31},
      {1280, 720, {30000, 1001}, 4000, 31},
      {1280, 720, {60, 1}, 4000, 32},
      {1920, 1080, {30, 1}, 2000, 40},   // 8160 macroblocks (68 rows of them)
      {1920, 1080, {30, 1}, 25000, 41},  // above 4.0's bit rate
      {1920, 1080, {60, 1}, 8000, 42},
      {2048, 1024, {30, 1}, 8000, 40},
      {8192, 128, {1, 1}, 100, 51},      // 512 macroblocks wide: only a large level's frame allows that side
      {3840, 2160, {30, 1}, 20000, 51},
      {3840, 2160, {60, 1}, 20000, 52},
      {7680, 4320, {30, 1}, 20000, 52},  // beyond every level: the highest
  };
  for (const auto& c : cases)
    EXPECT_EQ(H264LevelFor(c.width, c.height, c.rate, c.kbps), c.level)
        << c.width << "x" << c.height << " at " << c.rate.num << "/" << c.rate.den << ", " << c.kbps << " kbit/s";
}

}  // namespace
}  // namespace vs
