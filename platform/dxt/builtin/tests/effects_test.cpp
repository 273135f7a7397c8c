
/*
 * Checks the built-in effects on tiny frames whose results can be worked out by hand. Each test
 * creates an effect, sets properties by name, runs a frame at a chosen Progress and compares
 * single pixels. Properties keep their values between runs on the same object, so the order of the
 * calls within a test matters: later steps build on earlier settings or reset them first.
 */
#include <cstdint>
#include <memory>

#include "dxt/builtin/alpha_setter_effect.h"
#include "dxt/builtin/basic_image_effect.h"
#include "dxt/builtin/blur_effect.h"
#include "dxt/builtin/brightness_effect.h"
#include "dxt/builtin/control_effect.h"
#include "dxt/builtin/fade_effect.h"
#include "dxt/builtin/old_film_effect.h"
#include "dxt/builtin/pixelate_effect.h"
#include "dxt/builtin/tests/effect_harness.h"
#include "dxt/builtin/wave_effect.h"

namespace vs::dxt::test {
namespace {

// An opaque pixel with three equal channels; v must stay within 255 or it spills into the next
// channel.
constexpr std::uint32_t Grey(std::uint32_t v) { return 0xFF000000u | (v << 16) | (v << 8) | v; }

// Half of 255 is 127.5, and the expected 227 fixes the lift at 127. The pixel of 250 would pass
// 255 and is held there, and -100 takes 100 down to 0.
TEST(BrightnessEffect, AddsPercentOfFullScaleClamped) {
  auto t = Make<CBrightnessEffect>();
  TestFrame in(2, 2, Grey(100)), out(2, 2, 0);
  in.At(1, 1) = Grey(250);
  ASSERT_EQ(SetLong(t.Get(), "Brightness", 50), S_OK);
  RunFrame(t.Get(), 0.3f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), Grey(227));
  EXPECT_EQ(out.At(1, 1), Grey(255));
  ASSERT_EQ(SetLong(t.Get(), "Brightness", -100), S_OK);
  RunFrame(t.Get(), 0.3f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), Grey(0));
}

TEST(ControlEffect, SaturationContrastBrightness) {
  auto t = Make<CControlEffect>();
  TestFrame in(1, 1, 0xFFC86432u), out(1, 1, 0);  // r 200 g 100 b 50
  // Zero controls leave the picture; EffectID alone changes nothing.
  ASSERT_EQ(SetLong(t.Get(), "EffectID", 7), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // Exact equality shows that neutral settings lose nothing to rounding.
  EXPECT_EQ(out.At(0, 0), 0xFFC86432u);
  // Saturation -100: grey at the pixel's luma (0.299*200 + 0.587*100 + 0.114*50 = 124).
  ASSERT_EQ(SetLong(t.Get(), "Control3Value", -100), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), Grey(124));
  // Contrast -100 flattens everything to mid grey, then brightness +10 lifts it.
  ASSERT_EQ(SetLong(t.Get(), "Control2Value", -100), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Control1Value", 10), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // Contrast -100 leaves 128, brightness 10 adds 25.5, and 153.5 rounds up to 154.
  EXPECT_EQ(out.At(0, 0), Grey(154));
}

TEST(FadeEffect, FadesFromAndToTheColour) {
  auto t = Make<CFadeEffect>();
  TestFrame in(1, 1, kBlue), out(1, 1, 0);
  ASSERT_EQ(SetLong(t.Get(), "FadeColor", 0x0000FF), S_OK);  // red as 0x00BBGGRR
  // The engine sends FadeIn as a boolean variant holding 1.
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_BOOL;
  // VARIANT_TRUE is -1, so a value of 1 checks that other non-zero booleans also switch FadeIn on.
  on.boolVal = 1;
  ASSERT_EQ(SetProp(t.Get(), "FadeIn", on), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), kRed);
  RunFrame(t.Get(), 1.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), kBlue);
  RunFrame(t.Get(), 0.5f, {&in}, out);
  // The weight is 128 of 256. By the rule of Lerp256, red rises from 0 to 128 and blue falls from
  // 255 to 128, both 0x80.
  EXPECT_EQ(out.At(0, 0), 0xFF800080u);
  // With FadeIn off the direction turns round, so the colour is now reached at Progress 1.
  ASSERT_EQ(SetProp(t.Get(), "FadeIn", Variant::Bool(false)), S_OK);
  RunFrame(t.Get(), 1.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), kRed);
}

TEST(PixelateEffect, AveragesSquares) {
  auto t = Make<CPixelateEffect>();
  // A width of 5 is no multiple of 2, so the last square is one column wide and must be averaged
  // over 2 pixels, not 4.
  TestFrame in(5, 2, Grey(0)), out(5, 2, 0);
  in.At(0, 0) = Grey(200);  // block (0..1, 0..1) averages 50
  in.At(4, 1) = Grey(100);  // edge block (4, 0..1) averages 50
  ASSERT_EQ(SetLong(t.Get(), "MaxSquare", 2), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // Read away from the bright pixel, to show that the whole square was filled.
  EXPECT_EQ(out.At(1, 1), Grey(50));
  EXPECT_EQ(out.At(2, 0), Grey(0));
  EXPECT_EQ(out.At(4, 0), Grey(50));
}

TEST(OldFilmEffect, GreyAgeAndFlicker) {
  auto t = Make<COldFilmEffect>();
  TestFrame in(1, 1, 0xFFC86432u), white(1, 1, kWhite), out(1, 1, 0);
  ASSERT_EQ(SetLong(t.Get(), "Grey", 1), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), Grey(124));
  // Grey goes back to 0 so that the tint is measured alone.
  ASSERT_EQ(SetLong(t.Get(), "Grey", 0), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Age", 100), S_OK);
  RunFrame(t.Get(), 0.0f, {&white}, out);
  // Red and green exceed 255 and are capped; blue is 255 * 0.937 = 238.9, rounded to 239 or 0xEF.
  EXPECT_EQ(out.At(0, 0), 0xFFFFFFEFu);  // full sepia of white: blue 0.937
  ASSERT_EQ(SetLong(t.Get(), "Age", 0), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "FlickerFrequency", 700), S_OK);
  // Duration 2 s by default: progress 0.175 is 350 ms, the darkest point of a 700 ms cycle.
  RunFrame(t.Get(), 0.175f, {&white}, out);
  // 255 * 0.85 = 216.75, rounded to 217.
  EXPECT_EQ(out.At(0, 0), Grey(217));
  // Progress 0.35 is 700 ms, a full cycle, so the brightness is back at its start.
  RunFrame(t.Get(), 0.35f, {&white}, out);
  EXPECT_EQ(out.At(0, 0), kWhite);
}

TEST(WaveEffect, ShiftsRowsAndAddsLightBands) {
  auto t = Make<CWaveEffect>();
  TestFrame in(6, 1, Grey(100)), out(6, 1, 0);
  // A ramp of tens lets each expected value name the column it came from.
  for (LONG x = 0; x < 6; ++x) in.At(x, 0) = Grey(std::uint32_t(10 * x));
  // Freq 0 and Phase 25: the sine is 1 on every row.
  ASSERT_EQ(SetLong(t.Get(), "Freq", 0), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Phase", 25), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Add", 0), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Strength", 2), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), Grey(0));
  EXPECT_EQ(out.At(2, 0), Grey(0));
  // Column 5 shows 30, the value of column 3, so the row has moved right by Strength pixels.
  EXPECT_EQ(out.At(5, 0), Grey(30));
  // The engine's values: Strength 0, so only the light bands show.
  ASSERT_EQ(SetLong(t.Get(), "Strength", 0), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Add", 1), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "LightStrength", 100), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  EXPECT_EQ(out.At(4, 0), Grey(60));  // 40 * 1.5
  RunFrame(t.Get(), 0.5f, {&in}, out);     // half a wave later the sine is -1
  // The band now takes away the half it added before: 40 * 0.5.
  EXPECT_EQ(out.At(4, 0), Grey(20));
}

TEST(AlphaSetterEffect, SetsOrScalesAlpha) {
  auto t = Make<CAlphaSetterEffect>();
  TestFrame in(1, 1, kWhite), out(1, 1, 0);
  ASSERT_EQ(SetLong(t.Get(), "Alpha", 128), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // Colours are premultiplied, so alpha 128 brings the channels of white down to 128 as well.
  EXPECT_EQ(out.At(0, 0), 0x80808080u);
  // Alpha is put back to -1 before AlphaRamp is tried, so that the ramp decides the result.
  ASSERT_EQ(SetLong(t.Get(), "Alpha", -1), S_OK);
  ASSERT_EQ(SetProp(t.Get(), "AlphaRamp", Variant::R8(0.5)), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // 0.5 * 255 = 127.5 is rounded up to 128, the same pixel as before.
  EXPECT_EQ(out.At(0, 0), 0x80808080u);
  ASSERT_EQ(SetProp(t.Get(), "AlphaRamp", Variant::R8(1.0)), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), kWhite);
}

// Each pixel holds ten times its index, counted row by row, so 30 is the end of the top row and 40
// the start of the bottom one. Each block makes a new effect, so that no property carries over.
TEST(BasicImageEffect, MirrorXRayAndRotation) {
  TestFrame in(4, 2, 0), out(4, 2, 0);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 4; ++x) in.At(x, y) = Grey(std::uint32_t(10 * (y * 4 + x)));
  {
    auto t = Make<CBasicImageEffect>();
    ASSERT_EQ(SetLong(t.Get(), "Mirror", 1), S_OK);
    RunFrame(t.Get(), 0.0f, {&in}, out);
    EXPECT_EQ(out.At(0, 0), Grey(30));
    EXPECT_EQ(out.At(3, 1), Grey(40));
  }
  {
    auto t = Make<CBasicImageEffect>();
    ASSERT_EQ(SetLong(t.Get(), "XRay", 1), S_OK);
    RunFrame(t.Get(), 0.0f, {&in}, out);
    // Pixel (1, 0) holds 10, and 255 - 10 = 245; alpha stays opaque.
    EXPECT_EQ(out.At(1, 0), Grey(245));
  }
  {
    auto t = Make<CBasicImageEffect>();
    ASSERT_EQ(SetLong(t.Get(), "Rotation", 2), S_OK);
    RunFrame(t.Get(), 0.0f, {&in}, out);
    // A half turn swaps opposite corners: 70 comes from (3, 1).
    EXPECT_EQ(out.At(0, 0), Grey(70));
    EXPECT_EQ(out.At(3, 1), Grey(0));
  }
  {
    // A quarter turn of a 4 x 2 frame is fitted in the middle with black at the sides.
    auto t = Make<CBasicImageEffect>();
    // Turned, the picture is 2 x 4 and must be halved to fit a height of 2, so columns 0 and 3 lie
    // outside it.
    ASSERT_EQ(SetLong(t.Get(), "Rotation", 3), S_OK);
    RunFrame(t.Get(), 0.0f, {&in}, out);
    EXPECT_EQ(out.At(0, 0), kBlack);
    EXPECT_EQ(out.At(3, 1), kBlack);
    EXPECT_NE(out.At(1, 0), kBlack);
  }
}

TEST(BasicImageEffect, QuarterTurnsOfASquareFrame) {
  // A square frame needs no fitting after a quarter turn, so corners can be compared exactly.
  TestFrame in(4, 4, 0), out(4, 4, 0);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 4; ++x) in.At(x, y) = Grey(std::uint32_t(10 * (y * 4 + x)));
  auto t = Make<CBasicImageEffect>();
  ASSERT_EQ(SetLong(t.Get(), "Rotation", 1), S_OK);  // clockwise: bottom-left goes to top-left
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // 120 is index 12, the pixel at (0, 3).
  EXPECT_EQ(out.At(0, 0), Grey(120));
  EXPECT_EQ(out.At(3, 0), Grey(0));
  EXPECT_EQ(out.At(3, 3), Grey(30));
  ASSERT_EQ(SetLong(t.Get(), "Rotation", 3), S_OK);  // counter-clockwise: top-right goes to top-left
  RunFrame(t.Get(), 0.0f, {&in}, out);
  EXPECT_EQ(out.At(0, 0), Grey(30));
  EXPECT_EQ(out.At(0, 3), Grey(0));
}

TEST(BlurEffect, SpreadsAPointAndKeepsFlatAreas) {
  auto t = Make<CBlurEffect>();
  // The point sits in the centre with three pixels on every side, room for the blur to fade out
  // before the corners.
  TestFrame in(7, 7, kBlack), flat(7, 7, Grey(90)), out(7, 7, 0);
  in.At(3, 3) = kWhite;
  ASSERT_EQ(SetLong(t.Get(), "PixelRadius", 1), S_OK);
  RunFrame(t.Get(), 0.0f, {&flat}, out);
  // A corner has neighbours missing, yet a flat area must not darken there.
  EXPECT_EQ(out.At(0, 0), Grey(90));
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // The picture is grey, so the lowest byte stands for all three colour channels.
  const std::uint32_t centre = out.At(3, 3) & 0xFF, near = out.At(4, 3) & 0xFF, far = out.At(5, 3) & 0xFF;
  EXPECT_GT(centre, near);
  EXPECT_GT(near, far);
  // Even at radius 1 the blur reaches two pixels out.
  EXPECT_GT(far, 0u);
  EXPECT_EQ(out.At(0, 0), kBlack);
  EXPECT_EQ(out.At(2, 3), out.At(4, 3));  // symmetric
  // A shadow under an opaque picture changes nothing.
  ASSERT_EQ(SetLong(t.Get(), "MakeShadow", 1), S_OK);
  RunFrame(t.Get(), 0.0f, {&in}, out);
  // The point is sharp again and its neighbour black: the opaque picture hides the blurred shadow.
  EXPECT_EQ(out.At(3, 3), kWhite);
  EXPECT_EQ(out.At(4, 3), kBlack);
}

}  // namespace
}  // namespace vs::dxt::test
