// What the SDL2 back-end reports on a real display, read as the window
// layer reads it, for the back-end's tests under Xvfb.
#pragma once
#include <chrono>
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

}  // namespace backend_test
