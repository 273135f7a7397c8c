// The SDL2 back-end on a real display (run under Xvfb): a window closed on
// the press of a click whose release was already sent to it (a drop-down
// list closing on the press that chose its entry) leaves no button held,
// so the user's next click is reported whole.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sdl_backend_fixture.h"

namespace {

using SdlBackendFocusClick = backend_test::SdlBackendOnDisplay;
using backend_test::Buttons;
using backend_test::Clock;
using backend_test::ReadFor;

// A drop-down list closes on the press that chooses its entry; the release
// of that click is already on its way to the list's window. The user's next
// click, on the main window, is reported whole.
TEST_F(SdlBackendFocusClick, TheClickAfterAWindowClosedOnItsPressIsReported) {
  ShownWindow(RECT{0, 0, 400, 300});
  const int list = ShownWindow(RECT{150, 100, 250, 180}, true);
  ReadFor(*backend_, 300);

  // The press on the list's entry, read by the program...
  XTestFakeMotionEvent(display_, -1, 200, 150, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
  std::vector<vs::RawInput> got;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Buttons(got).empty() && Clock::now() < end) {
    vs::RawInput in;
    while (backend_->PollInput(&in)) got.push_back(in);
    backend_->Wait(10);
  }
  ASSERT_EQ(Buttons(got), "down@200,150 ");
  // ...its release sent to the list's window before the list closes on
  // the press.
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  backend_->DestroyTopLevel(list);
  // The next click, on the main window.
  XTestFakeMotionEvent(display_, -1, 60, 250, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  for (const vs::RawInput& in : ReadFor(*backend_, 500)) got.push_back(in);
  const std::string buttons = Buttons(got);
  EXPECT_NE(buttons.find("down@60,250 up@60,250 "), std::string::npos) << buttons;
  EXPECT_EQ(buttons.substr(0, 14), "down@200,150 u") << buttons;
}

}  // namespace
