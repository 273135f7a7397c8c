// Pixel probes of the plain caption styles 1000 to 1004: where the caption,
// its box band and its shadow land, with which transparency, at chosen
// progress values. Geometry is checked against bounding boxes of the drawn
// text and the drawing layer's own measure, never against glyph pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "caption_fixture.h"

using namespace caption_test;

namespace {

constexpr double kBlueBox = 0xFF0000;  // 0x00BBGGRR: pure blue
constexpr double kBlackShadow = 0x000000;
constexpr double kNoColor = 0xFF00FF;

// First and last rows a band of the given top edge and height covers
// (pixels whose centres lie inside).
void BandRows(float top, float height, int* first, int* last) {
  *first = static_cast<int>(std::ceil(top - 0.5f));
  *last = static_cast<int>(std::ceil(top + height - 0.5f)) - 1;
}

TEST(CaptionPainters, CaptionIsCentredOnLeftTop) {
  for (auto [left, top] : {std::pair{320, 180}, std::pair{120, 60}, std::pair{500, 300}}) {
    Caption c;
    c.left = left;
    c.top = top;
    float w, h;
    Measure(c, c.text, &w, &h);
    Frame out = RunCaption(c, 0);
    Box ink = InkBox(out, IsLight);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.CentreX(), left, 3.0) << left;
    EXPECT_GE(ink.left, left - w / 2 - 1);
    EXPECT_LE(ink.right, left + w / 2 + 1);
    EXPECT_GE(ink.top, top - h / 2 - 1);
    EXPECT_LE(ink.bottom, top + h / 2 + 1);
    // Caps sit above the centre line and reach well up into the rectangle.
    EXPECT_LT(ink.top, top - h / 4);
  }
}

TEST(CaptionPainters, BoxBandSpansTheFrameAtTheCaptionsRows) {
  Caption c;
  c.box = kBlueBox;
  float w, h;
  Measure(c, c.text, &w, &h);
  int first, last;
  BandRows(c.top - h / 2, h, &first, &last);
  Frame out = RunCaption(c, 0);
  const std::uint32_t blue = 0xFF0000FF;
  for (int x : {0, 5, 639}) {
    EXPECT_EQ(out.At(x, first), blue) << x;
    EXPECT_EQ(out.At(x, last), blue) << x;
    EXPECT_EQ(out.At(x, first - 1), kGrey) << x;
    EXPECT_EQ(out.At(x, last + 1), kGrey) << x;
  }
  EXPECT_NEAR(last - first + 1, h, 1.0);
  // The caption is drawn over the band.
  EXPECT_FALSE(InkBox(out, IsLight).Empty());
}

TEST(CaptionPainters, BoxTransparencyComesFromUnderline) {
  struct {
    LONG underline;
    int blue, red;  // expected channels of a band pixel over the grey 0x40
  } cases[] = {{0, 255, 0}, {255, 0x40, 0x40}, {128, 127 + 32, 32}, {-20, 255, 0}, {999, 0x40, 0x40}};
  for (const auto& k : cases) {
    Caption c;
    c.box = kBlueBox;
    c.underline = k.underline;
    Frame out = RunCaption(c, 0);
    std::uint32_t p = out.At(3, c.top);
    EXPECT_NEAR(Blue(p), k.blue, 2) << k.underline;
    EXPECT_NEAR(Red(p), k.red, 2) << k.underline;
    EXPECT_EQ(p >> 24, 0xFFu);
  }
}

TEST(CaptionPainters, ShadowIsATenthOfTheHeightRightAndDown) {
  for (LONG size : {30, 40, 64}) {
    Caption c;
    c.font_size = size;
    c.shadow = kBlackShadow;
    float w, h;
    Measure(c, c.text, &w, &h);
    const int s = static_cast<int>(0.1f * h);
    ASSERT_GE(s, 2);
    Frame out = RunCaption(c, 0);
    Box text = InkBox(out, IsLight), shadow = InkBox(out, IsDark);
    ASSERT_FALSE(shadow.Empty());
    EXPECT_NEAR(shadow.right - text.right, s, 1) << size;
    EXPECT_NEAR(shadow.bottom - text.bottom, s, 1) << size;
    EXPECT_NEAR(shadow.left - text.left, s, 1) << size;
  }
}

TEST(CaptionPainters, NoColourMeansNoBoxAndNoShadow) {
  for (LONG type : {1000, 1001, 1002, 1003, 1004}) {
    Caption c;
    c.type = type;
    c.box = kNoColor;
    c.shadow = kNoColor;
    c.underline = 0;
    Frame out = RunCaption(c, 0.5f);
    EXPECT_TRUE(InkBox(out, IsDark).Empty()) << type;
    EXPECT_EQ(out.At(3, c.top), kGrey) << type;
    for (auto p : out.pixels) ASSERT_FALSE(Red(p) > 0x60 && Blue(p) > 0x60 && Green(p) < 0x30) << type;  // no magenta
    EXPECT_FALSE(InkBox(out, IsLight).Empty()) << type;
  }
}

TEST(CaptionPainters, EveryTypeDrawsBoxShadowAndCaptionInOrder) {
  // At half time every style shows the whole caption, opaque and centred.
  for (LONG type : {1000, 1001, 1002, 1003, 1004}) {
    Caption c;
    c.type = type;
    c.box = kBlueBox;
    c.shadow = kBlackShadow;
    c.duration = type == 1003 ? 1 : 6000;  // 1003 is opaque only at its end
    float w, h;
    Measure(c, c.text, &w, &h);
    Frame out = RunCaption(c, type == 1003 ? 1.0f : 0.5f);
    EXPECT_EQ(out.At(2, c.top), 0xFF0000FFu) << type;
    Box text = InkBox(out, IsLight), shadow = InkBox(out, IsDark);
    ASSERT_FALSE(text.Empty()) << type;
    ASSERT_FALSE(shadow.Empty()) << type;
    EXPECT_NEAR(text.CentreX(), c.left, 3.0) << type;
    EXPECT_GT(shadow.right, text.right) << type;  // shadow below and right,
    EXPECT_NEAR(MaxRed(out), 255, 1) << type;     // caption on top, opaque
  }
}

TEST(CaptionPainters, StyleBits) {
  auto draw = [](LONG bold) {
    Caption c;
    c.text = u"STYLE BITS";  // no descenders: the underline shows below
    c.bold = bold;
    return RunCaption(c, 0);
  };
  Frame regular = draw(0), bold = draw(1), underline = draw(0x100), italic = draw(0x10);
  Box r = InkBox(regular, IsLight);
  EXPECT_GT(InkBox(bold, IsLight).Width(), r.Width());
  EXPECT_GT(InkBox(underline, IsLight).bottom, r.bottom);
  EXPECT_NE(italic.pixels, regular.pixels);
  // Only a nibble equal to 1 counts: 0x12 is italic alone, 0x21 bold alone.
  EXPECT_EQ(draw(0x12).pixels, italic.pixels);
  EXPECT_EQ(draw(0x21).pixels, bold.pixels);
  EXPECT_EQ(draw(0x222).pixels, regular.pixels);
}

TEST(CaptionPainters, TypewriterTypesOutAroundTheCentre) {
  Caption typed;
  typed.type = 1001;
  typed.text = u"ABCDEFGHIJ";
  typed.box = kBlueBox;
  for (auto [progress, shown] : {std::pair{0.0f, 1}, std::pair{0.55f, 6}, std::pair{1.0f, 10}}) {
    Caption still = typed;
    still.type = 1000;
    still.text = typed.text.substr(0, shown);
    Frame out = RunCaption(typed, progress);
    EXPECT_EQ(out.pixels, RunCaption(still, 0).pixels) << progress;
    EXPECT_NEAR(InkBox(out, IsLight).CentreX(), typed.left, 4.0) << progress;
  }
  typed.text.clear();
  typed.box = kNoColor;
  EXPECT_TRUE(AllOf(RunCaption(typed, 0.5f), kGrey));
}

TEST(CaptionPainters, FadeInAndOutFollowsTheRamp) {
  // Full-coverage glyph pixels show the alpha: 0x40 + (255 - 0x40) * a / 255.
  struct {
    FLOAT duration;
    FLOAT progress;
    int alpha;
  } cases[] = {{6000, 0.0f, 0}, {6000, 0.1f, 102}, {6000, 0.25f, 255}, {6000, 0.5f, 255},
               {6000, 1.0f, 0}, {3000, 0.5f, 255}, {3000, 0.9f, 76}};
  for (const auto& k : cases) {
    Caption c;
    c.type = 1002;
    c.duration = k.duration;
    Frame out = RunCaption(c, k.progress);
    if (k.alpha == 0) {
      EXPECT_TRUE(AllOf(out, kGrey)) << k.duration << " " << k.progress;
    } else {
      EXPECT_NEAR(MaxRed(out), Level(k.alpha), 2) << k.duration << " " << k.progress;
    }
  }
  // The box never fades.
  Caption boxed;
  boxed.type = 1002;
  boxed.duration = 6000;
  boxed.box = kBlueBox;
  EXPECT_EQ(RunCaption(boxed, 0).At(3, boxed.top), 0xFF0000FFu);
  // The shadow fades with the caption.
  boxed.box = kNoColor;
  boxed.shadow = kBlackShadow;
  EXPECT_TRUE(AllOf(RunCaption(boxed, 0), kGrey));
}

TEST(CaptionPainters, FadeInRisesOverTheWholeDuration) {
  Caption c;
  c.type = 1003;
  c.duration = 4000;
  EXPECT_TRUE(AllOf(RunCaption(c, 0), kGrey));
  EXPECT_NEAR(MaxRed(RunCaption(c, 0.5f)), Level(127), 2);
  EXPECT_NEAR(MaxRed(RunCaption(c, 1.0f)), 255, 1);
}

TEST(CaptionPainters, TickerMovesAcrossPerFrame) {
  Caption c;
  c.type = 1004;
  c.text = u"Breaking news";
  c.left = 360;
  c.top = 240;
  c.duration = 5000;
  c.box = kBlueBox;
  float w, h;
  Measure(c, c.text, &w, &h);
  ASSERT_LT(w, 720);  // n = W = 720
  struct {
    FLOAT progress;
    double centre;  // left + 720 - 720 * e * 2 / 5000
    bool visible;
  } cases[] = {{0.0f, 360 + 720, false}, {0.4f, 360 + 144, true}, {0.5f, 360, true},
               {0.6f, 360 - 144, true},  {1.0f, 360 - 720, false}};
  for (const auto& k : cases) {
    Frame out = RunCaption(c, k.progress, 720, 480);
    Box ink = InkBox(out, IsLight);
    EXPECT_EQ(ink.Empty(), !k.visible) << k.progress;
    if (k.visible) {
      EXPECT_NEAR(ink.CentreX(), k.centre, 3.0) << k.progress;
    }
    // The band stays in place at every frame.
    EXPECT_EQ(out.At(0, c.top), 0xFF0000FFu) << k.progress;
    EXPECT_EQ(out.At(719, c.top), 0xFF0000FFu) << k.progress;
  }
  // Frame to frame at 25 fps (40 ms = 0.008 of 5 s): 720 * 2 * 40 / 5000 = 11.52 px.
  Box a = InkBox(RunCaption(c, 0.5f, 720, 480), IsLight), b = InkBox(RunCaption(c, 0.508f, 720, 480), IsLight);
  EXPECT_NEAR(a.CentreX() - b.CentreX(), 11.5, 1.5);
}

}  // namespace
