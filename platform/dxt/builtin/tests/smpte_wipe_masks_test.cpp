/*
 * Checks the masks that drive the wipe transition: a mask holds one float per pixel in row order,
 * and a low value means the pixel changes early. One test samples two pixels for each code in a
 * table, the other compares whole masks for an unknown code.
 */
#include "dxt/builtin/smpte_wipe_masks.h"

#include <gtest/gtest.h>

namespace vs::dxt {
namespace {

float At(const std::vector<float>& m, LONG w, LONG x, LONG y) { return m[std::size_t(y) * w + x]; }

// Where each pattern starts (lowest mask value) and ends (highest).
TEST(SmpteWipeMasks, EachCodeStartsAndEndsWhereItsNameSays) {
  // With even sizes the centre falls between pixels, so (20, 15) is the pixel just right of and
  // below it.
  const LONG w = 40, h = 30;
  struct Case {
    LONG code;
    LONG first_x, first_y, last_x, last_y;
  } cases[] = {
      {1, 0, 15, 39, 15},  {2, 20, 0, 20, 29},  {3, 0, 0, 39, 29},   {4, 39, 0, 0, 29},   {5, 39, 29, 0, 0},
      {6, 0, 29, 39, 0},   {7, 0, 0, 20, 15},   {8, 10, 7, 0, 0},    {21, 20, 5, 0, 5},   {22, 5, 15, 5, 0},
      {23, 20, 0, 0, 29},  {24, 39, 15, 0, 0},  {25, 20, 29, 0, 0},  {26, 0, 15, 39, 0},  {41, 0, 0, 39, 29},
      {42, 39, 0, 0, 29},  {45, 0, 29, 0, 0},   {46, 0, 0, 39, 0},   {61, 20, 0, 0, 29},  {62, 39, 15, 0, 0},
      {63, 20, 29, 0, 0},  {64, 0, 15, 39, 0},  {101, 20, 15, 0, 0}, {102, 20, 15, 0, 0}, {123, 20, 15, 0, 0},
      {124, 20, 15, 0, 0}, {125, 20, 15, 0, 0}, {201, 21, 0, 19, 0}, {202, 39, 15, 39, 14}, {203, 19, 29, 20, 29},
      {204, 0, 14, 0, 15},
  };
  for (const auto& c : cases) {
    // An ASSERT leaves the whole test, so one unknown code also skips the cases after it.
    ASSERT_TRUE(IsKnownSmpteWipe(c.code));
    auto m = MakeSmpteWipeMask(c.code, w, h);
    float first = At(m, w, c.first_x, c.first_y), last = At(m, w, c.last_x, c.last_y);
    for (float v : m) {
      EXPECT_GE(v, 0.0f) << c.code;
      EXPECT_LE(v, 1.0f) << c.code;
    }
    // The limits leave slack: the two pixels must lie near the ends of the range, not hold the
    // exact minimum and maximum.
    EXPECT_LT(first, 0.1f) << "code " << c.code;
    EXPECT_GT(last, 0.85f) << "code " << c.code;
  }
}

TEST(SmpteWipeMasks, UnknownCodeWipesLikeCodeOne) {
  EXPECT_FALSE(IsKnownSmpteWipe(999));
  EXPECT_EQ(MakeSmpteWipeMask(999, 16, 9), MakeSmpteWipeMask(1, 16, 9));
}

}  // namespace
}  // namespace vs::dxt
