/*
 * Checks the caption arithmetic on its own, without an effect or a frame. Times are given in
 * thousandths of the duration, so 100 of 6000 ms means e = 600 ms elapsed. The tables cover fades,
 * ticker, typewriter, style nibbles, colours and shadow offset, mostly at the values where
 * rounding or limits decide.
 */
#include <gtest/gtest.h>

#include "text/caption_rules.h"

using namespace mmfx;

namespace {

TEST(CaptionRules, RampAlpha) {
  struct {
    LONG duration, t, alpha;
  } cases[] = {
      {6000, 100, 102},  // e = 600, entering over 1500 ms
      {6000, 0, 0},      {6000, 250, 255}, {6000, 750, 255}, {6000, 1000, 0},
      {3000, 500, 255},  // e = 1500, L = 1000: holding
      {3000, 900, 76},   // e = 2700: leaving
      {3000, 333, 254},  {3000, 334, 255}, {3000, 666, 255}, {3000, 667, 254},
      // Short durations: no division by zero, never above 255.
      {1001, 666, 255},  {2, 500, 255},    {1, 1000, 255},     {0, 500, 255},   {-40, 500, 255},
      // Long effects: no 32-bit overflow of D x t.
      {2000000000, 999, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(RampAlpha(c.duration, c.t), c.alpha) << c.duration << " ms at " << c.t;
  // Very short durations leave ramps of a millisecond or less, so each step of the time is tried.
  for (LONG d : {1, 2, 3, 4, 5, 7, 100, 1001, 2999})
    for (LONG t = 0; t <= 1000; ++t) ASSERT_LE(RampAlpha(d, t), 255) << d << " " << t;
}

TEST(CaptionRules, FadeInTickerAndTypewriter) {
  // Half of 255 is 127.5, cut to 127.
  EXPECT_EQ(FadeInAlpha(4000, 500), 127);
  EXPECT_EQ(FadeInAlpha(4000, 0), 0);
  EXPECT_EQ(FadeInAlpha(4000, 1000), 255);
  EXPECT_EQ(FadeInAlpha(0, 0), 255);

  EXPECT_EQ(TickerShift(5000, 0, 720, 300.5f), 720);
  EXPECT_EQ(TickerShift(5000, 500, 720, 300.5f), 0);
  EXPECT_EQ(TickerShift(5000, 1000, 720, 300.5f), -720);
  // The wider of caption and frame sets the travel: 900 - 900 * 1250 * 2 / 5000 = 450, where the
  // frame's 720 would give 360.
  EXPECT_EQ(TickerShift(5000, 250, 720, 900.9f), 450);  // a caption wider than the frame
  EXPECT_EQ(TickerShift(0, 250, 720, 300), 0);
  EXPECT_EQ(TickerShift(2000000000, 1000, 720, 300), -720);

  const std::u16string ten = u"ABCDEFGHIJ";
  EXPECT_EQ(TypewriterLength(ten, 0), 1u);
  // 5.5 letters into the text, the sixth is already shown.
  EXPECT_EQ(TypewriterLength(ten, 550), 6u);
  EXPECT_EQ(TypewriterLength(ten, 1000), 10u);
  EXPECT_EQ(TypewriterLength(u"", 500), 0u);
  EXPECT_EQ(TypewriterLength(u"\U0001F600b", 0), 2u);  // a pair is not cut
}

TEST(CaptionRules, StylesAndColours) {
  // Each nibble equal to 1 sets its own bit: bold 1, italic 2, underline 4.
  EXPECT_EQ(StyleFromNibbles(0x111), 1 | 2 | 4);
  EXPECT_EQ(StyleFromNibbles(0x12), 2);
  EXPECT_EQ(StyleFromNibbles(0x21), 1);
  EXPECT_EQ(StyleFromNibbles(0), 0);
  auto c = ColorFromBgr(0x00332211, 0x1FF);
  EXPECT_EQ(c.GetR(), 0x11);
  EXPECT_EQ(c.GetG(), 0x22);
  EXPECT_EQ(c.GetB(), 0x33);
  EXPECT_EQ(c.GetA(), 0xFF);
  EXPECT_EQ(ColorFromBgr(0xFF, 102).GetA(), 102);
  EXPECT_EQ(ShadowOffset(30.0f), 3);
  // 2.99 is cut to 2, not rounded.
  EXPECT_EQ(ShadowOffset(29.9f), 2);
}

}  // namespace
