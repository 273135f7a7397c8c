// Values the effect can be given that make no sense draw nothing wrong and
// never crash.
#include <gtest/gtest.h>

#include <climits>

#include "caption_fixture.h"

using namespace caption_test;

namespace {

bool AllGrey(const Frame& f) {
  for (auto p : f.pixels)
    if (p != kGrey) return false;
  return true;
}

TEST(CaptionBadValues, EmptyTextDrawsNothing) {
  for (LONG type : {1000, 1001, 1002, 1003, 1004}) {
    Caption c;
    c.type = type;
    c.text.clear();
    // A visible box colour and a black shadow are chosen so that a band or shadow drawn without
    // any letters would also change a pixel and fail.
    c.box = 0xFF0000;
    c.shadow = 0;
    EXPECT_TRUE(AllGrey(RunCaption(c, 0.5f))) << type;
  }
}

TEST(CaptionBadValues, FontSizeZeroNegativeOrHugeDrawsNothing) {
  for (LONG size : {0, -12, 100000, INT_MAX, INT_MIN}) {
    Caption c;
    c.font_size = size;
    c.box = 0xFF0000;
    EXPECT_TRUE(AllGrey(RunCaption(c, 0.5f))) << size;
  }
  // An unknown face falls back to the generic family and still draws.
  Caption c;
  // Everything else keeps its default, so the face name is the only bad value here.
  c.font = u"No Such Face";
  EXPECT_FALSE(InkBox(RunCaption(c, 0), IsLight).Empty());
}

TEST(CaptionBadValues, CaptionsOutsideTheFrame) {
  // The band spans the full width at the caption's rows, so a caption far off to the side still
  // colours (0, 180), while one far above or below leaves it grey.
  struct {
    LONG left, top;
    bool band;
  } cases[] = {{-100000, 180, true}, {100000, 180, true}, {320, -100000, false},
               {320, 100000, false}, {INT_MAX, INT_MAX, false}, {INT_MIN, INT_MIN, false}};
  for (LONG type : {1000, 1004}) {
    for (const auto& k : cases) {
      Caption c;
      c.type = type;
      c.left = k.left;
      c.top = k.top;
      c.box = 0xFF0000;
      c.shadow = 0;
      // At 0.3 a ticker is 640 - 640 * 1500 * 2 / 5000 = 256 px right of its centre, so with left
      // at 320 it would show; only the extreme positions keep it out.
      Frame out = RunCaption(c, 0.3f);
      EXPECT_TRUE(InkBox(out, IsLight).Empty()) << k.left << "," << k.top;
      EXPECT_EQ(out.At(0, 180) != kGrey, k.band) << k.left << "," << k.top;
    }
  }
}

TEST(CaptionBadValues, ZeroOrNegativeDurationMeansNoAnimation) {
  for (FLOAT duration : {0.0f, -500.0f, 1.0f, 2.0f}) {
    for (LONG type : {1002, 1003, 1004}) {
      Caption c;
      c.type = type;
      c.duration = duration;
      Frame out = RunCaption(c, 0.7f);
      // Without a duration the fades give full alpha and the ticker no shift, so all three styles
      // show a centred caption. Durations of 1 and 2 ms only have to finish.
      if (duration <= 0) {
        Box ink = InkBox(out, IsLight);
        ASSERT_FALSE(ink.Empty()) << type << " " << duration;
        EXPECT_NEAR(ink.CentreX(), c.left, 3.0) << type;
      }
    }
  }
}

TEST(CaptionBadValues, LongTextAndLargeFontsStayBounded) {
  Caption c;
  c.text = std::u16string(400, u'W');  // stored as 259 units
  c.font_size = 4096;
  c.type = 1004;
  c.box = 0xFF0000;
  c.shadow = 0;
  // The centre (320, 180) lies outside this small frame, but letters of 4096 px reach across it
  // from there.
  Frame out = RunCaption(c, 0.5f, 160, 120);
  EXPECT_FALSE(AllGrey(out));
}

}  // namespace
