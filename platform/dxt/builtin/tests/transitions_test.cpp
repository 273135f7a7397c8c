/*
 * Runs the fade, wipe, compositor and key transitions on tiny frames and compares single output
 * pixels. Each test creates a transition, sets its properties by name, renders through RunFrame at
 * a chosen progress and reads the output frame. Output frames start as 0, which matches none of
 * the expected colours, so a pixel left unwritten fails its check.
 */
#include "dxt/builtin/compositor_transition.h"
#include "dxt/builtin/fade_transition.h"
#include "dxt/builtin/key_transition.h"
#include "dxt/builtin/tests/effect_harness.h"
#include "dxt/builtin/wipe_transition.h"

namespace vs::dxt::test {
namespace {

TEST(FadeTransition, BlendsFromAToBByProgress) {
  auto t = Make<CFadeTransition>();
  TestFrame a(4, 2, kRed), b(4, 2, kBlue), out(4, 2, 0);
  struct Case {
    float p;
    std::uint32_t expected;
  } cases[] = {{0.0f, kRed}, {1.0f, kBlue}, {0.5f, 0xFF800080u}, {0.25f, 0xFFBF0040u}};
  // At 0.25 red keeps 255 * 0.75 = 191.25, which gives BF, and blue reaches 63.75, which rounds to
  // 40 hex. At 0.5 both are 127.5 and round up to 80 hex.
  for (const auto& c : cases) {
    RunFrame(t.Get(), c.p, {&a, &b}, out);
    EXPECT_EQ(out.At(3, 1), c.expected) << "progress " << c.p;
  }
}

TEST(FadeTransition, RefusesOneInput) {
  auto t = Make<CFadeTransition>();
  // A transition needs both pictures, so Setup itself must refuse the count before any frame is
  // rendered.
  EXPECT_EQ(t->Setup(1, 4, 4), E_INVALIDARG);
}

// Row of a horizontal bar wipe: which pixels show B at a progress.
TEST(WipeTransition, BarWipeMovesLeftToRight) {
  auto t = Make<CWipeTransition>();
  ASSERT_EQ(SetLong(t.Get(), "MaskNum", 1), S_OK);
  TestFrame a(8, 2, kRed), b(8, 2, kBlue), out(8, 2, 0);
  for (float p : {0.0f, 0.25f, 0.5f, 1.0f}) {
    RunFrame(t.Get(), p, {&a, &b}, out);
    // The number of B pixels is the progress times the width: 0.25 * 8 = 2, so pixels 0 and 1 are
    // blue and the other six stay red. Progress 0 must show no B pixel and progress 1 no A pixel.
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(out.At(x, 1), x < LONG(p * 8) ? kBlue : kRed) << "p " << p << " x " << x;
  }
}

TEST(WipeTransition, BorderBandInBorderColour) {
  auto t = Make<CWipeTransition>();
  ASSERT_EQ(SetLong(t.Get(), "MaskNum", 1), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "BorderWidth", 2), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "BorderColor", 0x00FF00), S_OK);
  TestFrame a(20, 1, kRed), b(20, 1, kBlue), out(20, 1, 0);
  // One pixel is 1/20 = 0.05 in mask units, so a width of 2 makes a band of 0.1, and the edge
  // stands at 0.5 * (1 + 0.1) = 0.55.
  RunFrame(t.Get(), 0.5f, {&a, &b}, out);
  // Edge at 0.55 of the width; the band covers the 0.1 behind it.
  EXPECT_EQ(out.At(8, 0), kBlue);
  EXPECT_EQ(out.At(9, 0), kGreen);
  EXPECT_EQ(out.At(10, 0), kGreen);
  EXPECT_EQ(out.At(11, 0), kRed);
}

TEST(WipeTransition, SoftEdgeBlendsAcrossSoftnessWidth) {
  auto t = Make<CWipeTransition>();
  ASSERT_EQ(SetLong(t.Get(), "MaskNum", 1), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "BorderSoftness", 10), S_OK);
  TestFrame a(100, 1, kBlack), b(100, 1, kWhite), out(100, 1, 0);
  RunFrame(t.Get(), 0.5f, {&a, &b}, out);
  // Edge at 0.55; the blend runs over the 10 pixels behind it.
  EXPECT_EQ(out.At(40, 0), kWhite);
  EXPECT_EQ(out.At(60, 0), kBlack);
  // Black to white makes the low byte a direct reading of the blend weight. Pixel 50 lies near the
  // middle of the blend, so its grey must be near half, with room for rounding.
  std::uint32_t mid = out.At(50, 0) & 0xFF;
  EXPECT_GT(mid, 100u);
  EXPECT_LT(mid, 160u);
  // B enters from the left, so brightness may only stay level or fall from one pixel to the next
  // across the blend.
  for (LONG x = 45; x < 55; ++x) EXPECT_GE(out.At(x, 0) & 0xFF, out.At(x + 1, 0) & 0xFF);
  // The soft blend must have left the frame entirely at progress 1 and not yet entered it at 0, so
  // the last and first pixels are pure B and pure A.
  RunFrame(t.Get(), 1.0f, {&a, &b}, out);
  EXPECT_EQ(out.At(99, 0), kWhite);
  RunFrame(t.Get(), 0.0f, {&a, &b}, out);
  EXPECT_EQ(out.At(0, 0), kBlack);
}

TEST(WipeTransition, IrisRectangleOpensFromTheCentre) {
  auto t = Make<CWipeTransition>();
  ASSERT_EQ(SetLong(t.Get(), "MaskNum", 101), S_OK);
  TestFrame a(10, 10, kRed), b(10, 10, kBlue), out(10, 10, 0);
  RunFrame(t.Get(), 0.5f, {&a, &b}, out);
  // The centre of a 10 x 10 frame lies between pixels 4 and 5, so both are checked. Pixel (9, 5)
  // is in a middle row but at the frame's side, which shows that the opening has not reached the
  // sides halfway through.
  EXPECT_EQ(out.At(5, 5), kBlue);
  EXPECT_EQ(out.At(4, 4), kBlue);
  EXPECT_EQ(out.At(0, 0), kRed);
  EXPECT_EQ(out.At(9, 5), kRed);
}

TEST(CompositorTransition, ScalesSourceRectangleIntoDestination) {
  auto t = Make<CCompositorTransition>();
  // B: left half green, right half blue; show its right half in the lower-right quadrant.
  TestFrame a(8, 8, kRed), b(8, 8, kGreen), out(8, 8, 0);
  // The green half lies outside the source rectangle, so green at (4, 4) would mean that the
  // source offset was ignored.
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 4; x < 8; ++x) b.At(x, y) = kBlue;
  // The first element spells out std::pair because the list's element type is deduced from it; the
  // other braces then convert to that type.
  for (auto [name, value] : {std::pair{"SrcOffsetX", 4}, {"SrcOffsetY", 0}, {"SrcWidth", 4}, {"SrcHeight", 8},
                             {"OffsetX", 4}, {"OffsetY", 4}, {"Width", 4}, {"Height", 4}})
    ASSERT_EQ(SetLong(t.Get(), name, value), S_OK) << name;
  RunFrame(t.Get(), 0.5f, {&a, &b}, out);
  // (3, 3) and (7, 3) lie just outside the destination, which covers 4 to 7 both ways, and must
  // keep input A.
  EXPECT_EQ(out.At(3, 3), kRed);
  EXPECT_EQ(out.At(4, 4), kBlue);
  EXPECT_EQ(out.At(7, 7), kBlue);
  EXPECT_EQ(out.At(7, 3), kRed);
}

TEST(CompositorTransition, DestinationOutsideTheFrameIsClipped) {
  auto t = Make<CCompositorTransition>();
  TestFrame a(8, 8, kRed), b(8, 8, kBlue), out(8, 8, 0);
  ASSERT_EQ(SetLong(t.Get(), "OffsetX", -4), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "OffsetY", 6), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Width", 8), S_OK);
  ASSERT_EQ(SetLong(t.Get(), "Height", 8), S_OK);
  // The destination spans x from -4 to 4 and y from 6 to 14, ends exclusive, so only columns 0 to
  // 3 of rows 6 and 7 are visible. B shows there even at progress 0.
  RunFrame(t.Get(), 0.0f, {&a, &b}, out);
  EXPECT_EQ(out.At(0, 7), kBlue);
  EXPECT_EQ(out.At(3, 7), kBlue);
  EXPECT_EQ(out.At(4, 7), kRed);
  EXPECT_EQ(out.At(0, 5), kRed);
}

// A keyed pixel of B lets A show through, and Invert swaps the two outcomes. The colour 10F010
// differs from the key 00FF00 by 16, 15 and 16 in its channels: similarity 10 accepts it and 0
// does not. For luminance, 20 hex is about 13 percent and E0 hex about 88, on either side of the
// threshold of 50.
TEST(KeyTransition, KeyTypesAndInvert) {
  struct Case {
    LONG type, invert, rgb, similarity, threshold;
    std::uint32_t b_pixel;
    bool shows_a;
  } cases[] = {
      {1, 0, 0, 0, 0, kBlue, true},            // non-red: blue is keyed
      {1, 0, 0, 0, 0, kRed, false},            // red stays
      {1, 1, 0, 0, 0, kBlue, false},           // inverted
      {1, 1, 0, 0, 0, kRed, true},
      {0, 0, 0x00FF00, 0, 0, kGreen, true},    // colour key, exact
      {0, 0, 0x00FF00, 10, 0, 0xFF10F010u, true},
      {0, 0, 0x00FF00, 0, 0, 0xFF10F010u, false},
      {2, 0, 0, 0, 50, 0xFF202020u, true},     // luminance below half
      {2, 0, 0, 0, 50, 0xFFE0E0E0u, false},
  };
  for (const auto& c : cases) {
    // A new transition for each case keeps properties from one case out of the next.
    auto t = Make<CKeyTransition>();
    SetLong(t.Get(), "KeyType", c.type);
    SetLong(t.Get(), "Invert", c.invert);
    SetLong(t.Get(), "RGB", c.rgb);
    SetLong(t.Get(), "Similarity", c.similarity);
    SetLong(t.Get(), "Threshold", c.threshold);
    TestFrame a(2, 1, kWhite), b(2, 1, c.b_pixel), out(2, 1, 0);
    RunFrame(t.Get(), 0.0f, {&a, &b}, out);
    EXPECT_EQ(out.At(1, 0), c.shows_a ? kWhite : c.b_pixel) << "type " << c.type << " pixel " << std::hex << c.b_pixel;
  }
}

}  // namespace
}  // namespace vs::dxt::test
