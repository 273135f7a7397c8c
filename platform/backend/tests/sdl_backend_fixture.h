// The SDL2 back-end on a real display (run under Xvfb) for the back-end's
// tests: the back-end, the test's own connection to the display with its
// XTest extension for the user's input, and what the back-end reports, read
// as the window layer reads it.
#pragma once
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace backend_test {

using Clock = std::chrono::steady_clock;

// Everything the back-end reports for `ms`.
inline std::vector<vs::RawInput> ReadFor(vs::Backend& backend, int ms) {
  std::vector<vs::RawInput> got;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    vs::RawInput in;
    while (backend.PollInput(&in)) got.push_back(in);
    backend.Wait(10);
  }
  return got;
}

// The buttons among them, as "down@x,y up@x,y ...".
inline std::string Buttons(const std::vector<vs::RawInput>& got) {
  std::string buttons;
  for (const vs::RawInput& in : got) {
    if (in.kind != vs::RawInput::Kind::kButtonDown && in.kind != vs::RawInput::Kind::kButtonUp) continue;
    buttons += std::string(in.kind == vs::RawInput::Kind::kButtonDown ? "down" : "up") + "@" + std::to_string(in.x) +
               "," + std::to_string(in.y) + " ";
  }
  return buttons;
}

class SdlBackendOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = vs::CreateSdl2Backend();
    ASSERT_NE(backend_, nullptr) << "no display: run under xvfb-run";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display_, &event_base, &error_base, &major, &minor));
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }
  // A top-level window of the back-end at `place`, shown.
  int ShownWindow(const RECT& place, bool topmost = false) {
    vs::TopLevelLook look;
    look.screen_rect = place;
    look.topmost = topmost;
    const int id = backend_->CreateTopLevel(look);
    backend_->Show(id, true);
    return id;
  }

  std::unique_ptr<vs::Backend> backend_;
  Display* display_ = nullptr;
};

}  // namespace backend_test
