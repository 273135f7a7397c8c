// The SDL2 back-end on a real display (run under Xvfb): a click that the
// program reads together with its window's getting the keyboard (a busy
// program, just after a dialog ended and the keyboard went back to the main
// window) is reported, press and release, where it was made.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "read_input.h"

namespace {

using namespace backend_test;

TEST(SdlBackendFocusClick, AClickReadWithTheKeyboardComingBackIsReported) {
  auto backend = vs::CreateSdl2Backend();
  ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(display, &event_base, &error_base, &major, &minor));

  vs::TopLevelLook look;
  look.screen_rect = RECT{0, 0, 400, 300};
  const int main_window = backend->CreateTopLevel(look);
  look.screen_rect = RECT{150, 100, 250, 180};
  const int dialog = backend->CreateTopLevel(look);
  backend->Show(main_window, true);
  backend->Show(dialog, true);
  backend->Activate(dialog);
  ReadFor(*backend, 300);

  // The dialog ends and the keyboard goes back; the user's click comes
  // while the program is still busy, so both are read in one go.
  backend->DestroyTopLevel(dialog);
  backend->Activate(main_window);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeMotionEvent(display, -1, 200, 150, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  std::string buttons;
  for (const vs::RawInput& in : ReadFor(*backend, 300)) {
    if (in.kind != vs::RawInput::Kind::kButtonDown && in.kind != vs::RawInput::Kind::kButtonUp) continue;
    buttons += in.kind == vs::RawInput::Kind::kButtonDown ? "down " : "up ";
    EXPECT_EQ(in.button, 0);
    EXPECT_EQ(in.x, 200);
    EXPECT_EQ(in.y, 150);
  }
  EXPECT_EQ(buttons, "down up ");
  XCloseDisplay(display);
}

}  // namespace
