// The full-frame title styles 3000 to 3006: the backdrop that hides the
// video, and where and how opaque the caption is at chosen frame times.
#include <gtest/gtest.h>

#include "caption_fixture.h"

using namespace caption_test;

namespace {

constexpr LONG kW = 720, kH = 480;
constexpr double kBlack = 0x000000;
constexpr std::uint32_t kBlackArgb = 0xFF000000;

Caption Title(LONG type) {
  Caption c;
  c.type = type;
  c.text = u"Title";
  c.box = kBlack;
  c.left = kW / 2;
  c.top = kH / 2;
  c.duration = 6000;
  return c;
}

Frame RunTitle(const Caption& c, FLOAT progress) { return RunCaption(c, progress, kW, kH); }

TEST(BackdropPainters, EveryTypeHidesTheVideo) {
  struct {
    double box;
    std::uint32_t argb;
  } fills[] = {{0xFF0000, 0xFF0000FF}, {0xFF00FF, 0xFFFF00FF}, {0x00FF00, 0xFF00FF00}};
  for (LONG type = 3000; type <= 3006; ++type)
    for (const auto& fill : fills) {
      Caption c = Title(type);
      c.box = fill.box;
      for (FLOAT progress : {0.0f, 0.5f, 1.0f}) {
        Frame out = RunTitle(c, progress);
        for (auto p : out.pixels) ASSERT_NE(p, kGrey) << type << " " << progress;
        EXPECT_EQ(out.At(0, 0), fill.argb) << type;  // no band: the corners are backdrop too
        EXPECT_EQ(out.At(kW - 1, kH - 1), fill.argb) << type;
      }
    }
}

TEST(BackdropPainters, FadesFollowTheirAlpha) {
  struct {
    LONG type;
    FLOAT duration;
    FLOAT progress;
    int alpha;  // of caption and shadow; 0: only the backdrop
  } cases[] = {
      {3000, 6000, 0.1f, 102}, {3000, 6000, 0.5f, 255}, {3000, 6000, 0.0f, 0}, {3000, 6000, 1.0f, 0},
      {3003, 4000, 0.0f, 0},   {3003, 4000, 0.5f, 127}, {3003, 4000, 1.0f, 255},
      {3004, 4000, 0.0f, 255}, {3004, 4000, 0.5f, 128}, {3004, 4000, 1.0f, 0},
      {3003, 0, 0.3f, 255},    {3004, 0, 0.3f, 255},  // no duration: no fade
  };
  for (const auto& k : cases) {
    Caption c = Title(k.type);
    c.duration = k.duration;
    Frame out = RunTitle(c, k.progress);
    if (k.alpha == 0) {
      EXPECT_TRUE(AllOf(out, kBlackArgb)) << k.type << " " << k.progress;
      continue;
    }
    EXPECT_NEAR(MaxRed(out), Level(k.alpha, 0), 2) << k.type << " " << k.progress;
    EXPECT_NEAR(InkBox(out, IsLight).CentreX(), c.left, 3.0) << k.type;
  }
  // The shadow shares the caption's alpha: a white shadow on black.
  Caption shadowed = Title(3000);
  shadowed.font_color = 0xFF0000;  // blue caption
  shadowed.shadow = 0xFFFFFF;
  int brightest = 0;
  for (auto p : RunTitle(shadowed, 0.1f).pixels) brightest = std::max(brightest, Green(p));
  EXPECT_NEAR(brightest, 102, 2);
}

TEST(BackdropPainters, CrawlCrossesTheMiddleInHalfFrameHighLetters) {
  Caption c = Title(3001);
  c.text = u"Crawl";
  c.font_size = 10;  // not used: the letters are half the frame high
  Caption big = c;
  big.font_size = kH / 2;
  float w, h;
  Measure(big, c.text, &w, &h);
  const int wi = static_cast<int>(w), hi = static_cast<int>(h);
  const int top = hi / 2 + kH / 2 - hi;
  for (FLOAT progress : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    const int t = static_cast<int>(progress * 1000);
    const int x = kW - (kW + wi) * t / 1000;  // the text's left edge
    Frame out = RunTitle(c, progress);
    Box ink = InkBox(out, IsLight);
    if (x >= kW || x + wi <= 0) {
      EXPECT_TRUE(ink.Empty()) << progress;
      continue;
    }
    ASSERT_FALSE(ink.Empty()) << progress;
    EXPECT_GT(ink.bottom - ink.top, h / 2) << progress;  // letters of about 240 px
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + hi);
    // Inside the measured width less its side padding of a sixth of the em.
    const int pad = kH / 2 / 6;
    if (x > 0) {
      EXPECT_GE(ink.left, x + pad - 2) << progress;
      EXPECT_LE(ink.left, x + pad + 25) << progress;
    }
    if (x + wi < kW) {
      EXPECT_LE(ink.right, x + wi - pad + 2) << progress;
      EXPECT_GE(ink.right, x + wi - pad - 35) << progress;
    }
  }
  // It starts just right of the frame and ends just left of it.
  EXPECT_TRUE(AllOf(RunTitle(c, 0), kBlackArgb));
  EXPECT_TRUE(AllOf(RunTitle(c, 1), kBlackArgb));
}

TEST(BackdropPainters, RollUpRisesFromBelowToAbove) {
  Caption c = Title(3002);
  c.left = 300;
  float w, h;
  Measure(c, c.text, &w, &h);
  for (FLOAT progress : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) {
    const int t = static_cast<int>(progress * 1000);
    const int top = kH - t * (kH + static_cast<int>(h)) / 1000;
    Frame out = RunTitle(c, progress);
    Box ink = InkBox(out, IsLight);
    if (top >= kH || top + static_cast<int>(h) <= 0) {
      EXPECT_TRUE(ink.Empty()) << progress;
      continue;
    }
    ASSERT_FALSE(ink.Empty()) << progress;
    EXPECT_GE(ink.top, top) << progress;
    EXPECT_LE(ink.bottom, top + h) << progress;
    EXPECT_LT(ink.top, top + h / 3) << progress;  // caps reach up near the top
    EXPECT_NEAR(ink.CentreX(), c.left, 3.0) << progress;
  }
}

TEST(BackdropPainters, TypewriterAndTickerRepeatThePlainStyles) {
  // 3005 shows what 3000 without a ramp shows for the typed-out part.
  Caption typed = Title(3005);
  typed.text = u"ABCDEFGHIJ";
  typed.shadow = 0xFF0000;
  Caption still = typed;
  still.type = 3000;
  still.duration = 0;
  for (auto [progress, shown] : {std::pair{0.0f, 1}, std::pair{0.55f, 6}, std::pair{1.0f, 10}}) {
    still.text = typed.text.substr(0, shown);
    EXPECT_EQ(RunTitle(typed, progress).pixels, RunTitle(still, 0).pixels) << progress;
  }
  // 3006 moves like 1004: W + 720 to the right at the start, centred at
  // half time, 720 to the left at the end.
  Caption ticker = Title(3006);
  ticker.duration = 5000;
  struct {
    FLOAT progress;
    double centre;
    bool visible;
  } cases[] = {{0.0f, 360 + 720, false}, {0.4f, 360 + 144, true}, {0.5f, 360, true}, {1.0f, 360 - 720, false}};
  for (const auto& k : cases) {
    Box ink = InkBox(RunTitle(ticker, k.progress), IsLight);
    ASSERT_EQ(ink.Empty(), !k.visible) << k.progress;
    if (k.visible) {
      EXPECT_NEAR(ink.CentreX(), k.centre, 3.0) << k.progress;
    }
  }
}

}  // namespace
