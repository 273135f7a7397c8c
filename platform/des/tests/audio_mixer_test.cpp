/*
 * Checks volume envelopes over time, and mixing through a 32-bit accumulator that is clamped only
 * on conversion to 16-bit or 8-bit samples.
 */
#include "des/audio_mixer.h"

#include <gtest/gtest.h>

namespace vs::des {
namespace {

TEST(VolumeEnvelope, RampsAndConstants) {
  std::vector<TimedValue> fade(2);
  fade[0].value = Variant::R8(0.0);
  fade[1].value = Variant::R8(0.5);
  fade[1].time = 1000;
  fade[1].interp = DEXTERF_INTERPOLATE;
  VolumeEnvelope env(fade);
  EXPECT_DOUBLE_EQ(env.At(0), 0.0);
  // Halfway along the ramp from 0 to 0.5; past the last point its level holds, and an empty
  // envelope gives 1.
  EXPECT_DOUBLE_EQ(env.At(500), 0.25);
  EXPECT_DOUBLE_EQ(env.At(1000), 0.5);
  EXPECT_DOUBLE_EQ(env.At(5000), 0.5);
  EXPECT_DOUBLE_EQ(VolumeEnvelope().At(10), 1.0);
  // A float level survives as float precision (0.3f as a double).
  std::vector<TimedValue> level(1);
  level[0].value = Variant::R4(0.3f);
  EXPECT_DOUBLE_EQ(VolumeEnvelope(level).At(0), double(0.3f));
}

TEST(AudioMixer, SumsScalesAndSaturates) {
  std::vector<std::int32_t> acc(4, 0);
  const std::int16_t a[4] = {1000, -1000, 30000, -30000};
  const std::int16_t b[4] = {500, 500, 30000, -30000};
  const float gains[2] = {0.5f, 1.0f};
  // Gains go by frame, not by channel: 0.5 scales the first pair to 500 and -500, and adding b
  // gives 1000 and 0.
  MixAdd(acc.data(), a, gains, 2, 2);
  MixAdd(acc.data(), b, 4);
  std::int16_t out[4];
  SaturateToS16(acc.data(), out, 4);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 32767);
  EXPECT_EQ(out[3], -32768);
  std::uint8_t u8[4];
  SaturateToU8(acc.data(), u8, 4);
  EXPECT_EQ(u8[1], 128);
  EXPECT_EQ(u8[2], 255);
  EXPECT_EQ(u8[3], 0);
}

}  // namespace
}  // namespace vs::des
