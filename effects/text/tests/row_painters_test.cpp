// The title styles 2000 to 2004 at chosen frame times: the row `VertAlign`
// picks, and the slide, converge, drop and rise motions with their phases,
// probed through the ink of the caption and the rows of its box band.
#include <gtest/gtest.h>

#include <cmath>

#include "caption_fixture.h"

using namespace caption_test;

namespace {

constexpr LONG kW = 720, kH = 480;
constexpr std::uint32_t kBlue = 0xFF0000FF;

Caption RowCaption(LONG type) {
  Caption c;
  c.type = type;
  c.text = u"Row title";
  c.duration = 6000;
  c.vert_align = 1;  // one pixel below the middle
  return c;
}

Frame RunRow(const Caption& c, FLOAT progress) { return RunCaption(c, progress, kW, kH); }

// The rows a band with this top edge and height covers (pixel centres inside).
std::pair<int, int> BandRows(double top, double height) {
  return {static_cast<int>(std::ceil(top - 0.5)), static_cast<int>(std::ceil(top + height - 0.5)) - 1};
}

TEST(RowPainters, VertAlignPicksTheRow) {
  Caption c = RowCaption(2000);
  c.box = 0xFF0000;
  float w, h;
  Measure(c, c.text, &w, &h);
  const int half = static_cast<int>(h / 2);
  struct {
    LONG vert_align;
    double centre;  // of the caption rectangle
  } cases[] = {
      {0, double(kH / 25 + half)},        // top edge at H / 25 = 19
      {2, double(kH - kH / 25 - half)},   // bottom edge at H - H / 25 = 461
      {1, kH / 2 + 1},                    // one pixel below the middle
      {-100, kH / 2 - 100},               // any other value moves the centre
      {57, kH / 2 + 57},
  };
  for (const auto& k : cases) {
    c.vert_align = k.vert_align;
    Frame out = RunRow(c, 0.5f);
    Box band = ColourBox(out, kBlue);
    auto [first, last] = BandRows(k.centre - h / 2, h);
    EXPECT_EQ(band.top, first) << k.vert_align;
    EXPECT_EQ(band.bottom, last) << k.vert_align;
    EXPECT_EQ(band.left, 0);
    EXPECT_EQ(band.right, kW - 1);
    EXPECT_NEAR(InkBox(out, IsLight).CentreX(), kW / 2, 3.0) << k.vert_align;
  }
  c.vert_align = 0;
  EXPECT_NEAR(ColourBox(RunRow(c, 0.5f), kBlue).top, 19, 1);
  c.vert_align = 2;
  EXPECT_NEAR(ColourBox(RunRow(c, 0.5f), kBlue).bottom + 1, 461, 1);
}

TEST(RowPainters, SlideEntersFromTheRightAndLeavesToTheLeft) {
  Caption c = RowCaption(2000);
  c.box = 0xFF0000;
  float w, h;
  Measure(c, c.text, &w, &h);
  ASSERT_LT(w, 250);  // n = W: the motion spans the frame width
  // D = 6000, L = 1500: dx = 720 - e * 720 / 1500 entering,
  // (6000 - e) * 720 / 1500 - 720 leaving.
  struct {
    FLOAT progress;
    double dx;
    bool visible;
  } cases[] = {{0.0f, 720, false}, {0.2f, 144, true}, {0.25f, 0, true},  {0.5f, 0, true},
               {0.75f, 0, true},   {0.8f, -144, true}, {1.0f, -720, false}};
  for (const auto& k : cases) {
    Frame out = RunRow(c, k.progress);
    Box ink = InkBox(out, IsLight);
    ASSERT_EQ(ink.Empty(), !k.visible) << k.progress;
    if (k.visible) {
      EXPECT_NEAR(ink.CentreX(), kW / 2 + k.dx, 3.0) << k.progress;
    }
    // The band stays on the row, the whole frame wide.
    EXPECT_EQ(out.At(0, kH / 2 + 1), kBlue) << k.progress;
    EXPECT_EQ(out.At(kW - 1, kH / 2 + 1), kBlue) << k.progress;
  }
}

TEST(RowPainters, ConvergingCopiesMeetHoldAndPartOrFade) {
  // Ink of each half of the frame: where the copies are and how opaque.
  auto halves = [](const Frame& out) {
    Frame left = out, right = out;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) (x < kW / 2 ? right : left).pixels[y * kW + x] = kGrey;
    return std::pair{left, right};
  };
  struct {
    LONG type;
    FLOAT progress;
    int copies;      // 2: two copies at centre -+ dx; 1: one centred copy
    double dx;
    int alpha;
  } cases[] = {
      {2001, 0.2f, 2, 144, 125},  {2001, 0.5f, 1, 0, 255}, {2001, 0.8f, 2, 144, 125},
      {2002, 0.2f, 2, 144, 125},  {2002, 0.5f, 1, 0, 255}, {2002, 0.875f, 1, 0, 127},
  };
  for (const auto& k : cases) {
    Caption c = RowCaption(k.type);
    c.text = u"Meet";
    float w, h;
    Measure(c, c.text, &w, &h);
    Frame out = RunRow(c, k.progress);
    EXPECT_NEAR(MaxRed(out), Level(k.alpha), 3) << k.type << " " << k.progress;
    if (k.copies == 1) {
      Box ink = InkBox(out, [](std::uint32_t p) { return Red(p) > 0x60; });
      EXPECT_NEAR(ink.CentreX(), kW / 2, 3.0) << k.type << " " << k.progress;
      EXPECT_LE(ink.Width(), w) << k.type << " " << k.progress;
      continue;
    }
    auto [left, right] = halves(out);
    auto faint = [](std::uint32_t p) { return Red(p) > 0x60; };
    EXPECT_NEAR(InkBox(left, faint).CentreX(), kW / 2 - k.dx, 3.0) << k.type << " " << k.progress;
    EXPECT_NEAR(InkBox(right, faint).CentreX(), kW / 2 + k.dx, 3.0) << k.type << " " << k.progress;
  }
  // Each copy has its own shadow at the copy's alpha.
  Caption shadowed = RowCaption(2001);
  shadowed.text = u"Meet";
  shadowed.shadow = 0x000000;
  Frame out = RunRow(shadowed, 0.2f);
  auto dark = [](std::uint32_t p) { return Red(p) < 0x30; };
  auto [left, right] = halves(out);
  EXPECT_FALSE(InkBox(left, dark).Empty());
  EXPECT_FALSE(InkBox(right, dark).Empty());
  int darkest = 255;
  for (auto p : out.pixels) darkest = std::min(darkest, Red(p));
  EXPECT_NEAR(darkest, 0x40 * (255 - 125) / 255, 3);  // black at alpha 125 over grey
}

TEST(RowPainters, DropAndRiseMoveCaptionAndBandTogether) {
  // D = 6000, u = max(H, h) = 480: dm = e * 480 / 1500 - 480 entering a drop.
  struct {
    LONG type;
    FLOAT progress;
    double dm;
    bool visible;
  } cases[] = {
      {2003, 0.0f, -480, false}, {2003, 0.2f, -96, true}, {2003, 0.5f, 0, true}, {2003, 0.8f, 96, true},
      {2003, 1.0f, 480, false},  {2004, 0.0f, 480, false}, {2004, 0.2f, 96, true}, {2004, 0.5f, 0, true},
      {2004, 0.8f, -96, true},   {2004, 1.0f, -480, false},
  };
  for (const auto& k : cases) {
    Caption c = RowCaption(k.type);
    c.box = 0xFF0000;
    float w, h;
    Measure(c, c.text, &w, &h);
    Frame out = RunRow(c, k.progress);
    Box band = ColourBox(out, kBlue);
    ASSERT_EQ(band.Empty(), !k.visible) << k.type << " " << k.progress;
    ASSERT_EQ(InkBox(out, IsLight).Empty(), !k.visible) << k.type << " " << k.progress;
    if (!k.visible) continue;
    auto [first, last] = BandRows(kH / 2 + 1 + k.dm - h / 2, h);
    EXPECT_EQ(band.top, first) << k.type << " " << k.progress;
    EXPECT_EQ(band.bottom, last) << k.type << " " << k.progress;
    EXPECT_NEAR(InkBox(out, IsLight).CentreX(), kW / 2, 3.0);
  }
}

TEST(RowPainters, WithoutDurationTheCaptionHolds) {
  for (LONG type : {2000, 2001, 2002, 2003, 2004}) {
    Caption c = RowCaption(type);
    c.duration = 0;
    Frame still = RunRow(c, 0.5f);
    ASSERT_FALSE(InkBox(still, IsLight).Empty()) << type;
    EXPECT_EQ(RunRow(c, 0.0f).pixels, still.pixels) << type;
    EXPECT_EQ(RunRow(c, 1.0f).pixels, still.pixels) << type;
    EXPECT_NEAR(MaxRed(still), 255, 1) << type;
  }
}

}  // namespace
