// The SDL2 back-end on a real display (run under Xvfb): a window closed on
// the press of a click whose release was already sent to it (a drop-down
// list closing on the press that chose its entry) leaves no button held,
// so the user's next click is reported whole.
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

// A drop-down list closes on the press that chooses its entry; the release
// of that click is already on its way to the list's window. The user's next
// click, on the main window, is reported whole.
TEST(SdlBackendFocusClick, TheClickAfterAWindowClosedOnItsPressIsReported) {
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
  look.topmost = true;
  const int list = backend->CreateTopLevel(look);
  backend->Show(main_window, true);
  backend->Show(list, true);
  ReadFor(*backend, 300);

  // The press on the list's entry, read by the program...
  XTestFakeMotionEvent(display, -1, 200, 150, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  std::vector<vs::RawInput> got;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Buttons(got).empty() && Clock::now() < end) {
    vs::RawInput in;
    while (backend->PollInput(&in)) got.push_back(in);
    backend->Wait(10);
  }
  ASSERT_EQ(Buttons(got), "down@200,150 ");
  // ...its release sent to the list's window before the list closes on
  // the press.
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  backend->DestroyTopLevel(list);
  // The next click, on the main window.
  XTestFakeMotionEvent(display, -1, 60, 250, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  for (const vs::RawInput& in : ReadFor(*backend, 500)) got.push_back(in);
  const std::string buttons = Buttons(got);
  EXPECT_NE(buttons.find("down@60,250 up@60,250 "), std::string::npos) << buttons;
  EXPECT_EQ(buttons.substr(0, 14), "down@200,150 u") << buttons;
  XCloseDisplay(display);
}

}  // namespace
