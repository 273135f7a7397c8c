// The SDL2 back-end on a real display (run under Xvfb): a late wake-up sent
// to a window that is already gone must not end the program, and every other
// X error still reaches the handler that was there before.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <vector>

#include "backend/backend.h"

namespace {

std::vector<int> g_seen_by_earlier_handler;

int RecordingHandler(Display*, XErrorEvent* error) {
  g_seen_by_earlier_handler.push_back(error->error_code);
  return 0;
}

// A window of our own connection, created and destroyed at once: its id is
// valid in form but names nothing any more, as a closed message box does.
Window DestroyedWindow(Display* display) {
  Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  return gone;
}

TEST(SdlBackendXErrors, WakeupsToDestroyedWindowsAreIgnoredAndOtherErrorsPassOn) {
  XSetErrorHandler(RecordingHandler);
  auto backend = vs::CreateSdl2Backend();
  ASSERT_NE(backend, nullptr) << "no display: run under xvfb-run";

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window gone = DestroyedWindow(display);

  // The wake-up: the process must still be here after the server's answer.
  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.window = gone;
  wake.xclient.format = 8;
  XSendEvent(display, gone, False, NoEventMask, &wake);
  XSync(display, False);
  EXPECT_TRUE(g_seen_by_earlier_handler.empty()) << "the ignored wake-up reached the earlier handler";

  // Any other request on a missing window is still an error for the program.
  XMapWindow(display, gone);
  XSync(display, False);
  EXPECT_EQ(g_seen_by_earlier_handler, std::vector<int>{BadWindow});
  XCloseDisplay(display);
}

}  // namespace
