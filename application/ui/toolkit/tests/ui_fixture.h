// A headless user interface with a manual clock over the generated program
// folder, for the skinned windows' tests.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/paths.h"
#include "ctl/controls.h"
#include "ctl/menu.h"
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

// Runs `act` on the first open popup menu inside the menu's loop, once one
// is open (a few tries, so a menu that never opens cannot hang the test),
// then closes what is still open. Call it before the input that opens the
// menu; *opened tells whether one did.
inline void WhenMenuOpens(std::function<void(HWND menu)> act, bool* opened, int tries = 20) {
  *opened = false;
  auto drive = std::make_shared<std::function<void(int)>>();
  *drive = [drive, act = std::move(act), opened](int left) {
    if (vs::OpenMenuWindows().empty()) {
      if (left > 0) vs::PostThreadTask([drive, left] { (*drive)(left - 1); });
      else *drive = nullptr;  // lets go of itself
      return;
    }
    *opened = true;
    act(vs::OpenMenuWindows().front());
    for (int i = 0; i < 3 && !vs::OpenMenuWindows().empty(); ++i) vs::testing::PressKey(VK_ESCAPE);
    *drive = nullptr;
  };
  vs::PostThreadTask([drive, tries] { (*drive)(tries); });
}
