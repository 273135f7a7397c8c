// A headless user interface with a manual clock over the generated program
// folder, for the skinned windows' tests.
#pragma once
#include <gtest/gtest.h>

#include "base/paths.h"
#include "ctl/controls.h"
#include "win/ui_testing.h"

class HeadlessUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
    clock_ = &vs::testing::StartHeadlessUi();
    vs::RegisterStandardControls();
  }
  void TearDown() override { vs::testing::StopHeadlessUi(); }
  vs::ManualClock* clock_ = nullptr;
};

// Counts pixels of exactly this colour.
inline int CountColour(const vs::Bitmap& b, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) == colour) ++n;
  return n;
}
