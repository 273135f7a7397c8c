// The SDL2 back-end on a real display (run under Xvfb): a click that the
// program reads together with its window's getting the keyboard (a busy
// program, just after a dialog ended and the keyboard went back to the main
// window) is reported, press and release, where it was made.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sdl_backend_fixture.h"

namespace {

using SdlBackendFocusClick = backend_test::SdlBackendOnDisplay;
using backend_test::ReadFor;

TEST_F(SdlBackendFocusClick, AClickReadWithTheKeyboardComingBackIsReported) {
  const int main_window = ShownWindow(RECT{0, 0, 400, 300});
  const int dialog = ShownWindow(RECT{150, 100, 250, 180});
  backend_->Activate(dialog);
  ReadFor(*backend_, 300);

  // The dialog ends and the keyboard goes back; the user's click comes
  // while the program is still busy, so both are read in one go.
  backend_->DestroyTopLevel(dialog);
  backend_->Activate(main_window);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeMotionEvent(display_, -1, 200, 150, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  std::string buttons;
  for (const vs::RawInput& in : ReadFor(*backend_, 300)) {
    if (in.kind != vs::RawInput::Kind::kButtonDown && in.kind != vs::RawInput::Kind::kButtonUp) continue;
    buttons += in.kind == vs::RawInput::Kind::kButtonDown ? "down " : "up ";
    EXPECT_EQ(in.button, 0);
    EXPECT_EQ(in.x, 200);
    EXPECT_EQ(in.y, 150);
  }
  EXPECT_EQ(buttons, "down up ");
}

}  // namespace
