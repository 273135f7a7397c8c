#include "xdotool_user_actions.h"

#include <compare>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"

namespace xvfb_user {

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(50);
  }
  return true;
}

// A pointer already in place is not moved: xdotool's wait for the move
// would never end.
void MoveTo(int x, int y) {
  std::istringstream at(Xdotool({"getmouselocation", "--shell"}));
  int px = -1, py = -1;
  for (std::string line; std::getline(at, line);) {
    if (line.rfind("X=", 0) == 0) px = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) py = std::atoi(line.c_str() + 2);
  }
  if (px == x && py == y) return;
  Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void ClickAt(int x, int y, int button) {
  MoveTo(x, y);
  Sleep(100);
  Xdotool({"click", std::to_string(button)});
}

void Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys)
    if (key.size() == 3 && key >= "F13" && key <= "F24") {
      MapFunctionKeys();
      break;
    }
  std::vector<std::string> args{"key", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  Xdotool(args);
}

std::vector<COLORREF> Area(const vs::Bitmap& shot, int left, int top, int width, int height) {
  std::vector<COLORREF> pixels;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) pixels.push_back(shot.GetPixel(x, y));
  return pixels;
}

bool ChooseFile(const std::function<void()>& open, const std::string& title, const std::string& file,
                int filterSteps, const std::function<void(const std::string&)>& shot) {
  std::string chooser;
  for (int tries = 0; tries < 20 && chooser.empty(); ++tries) {
    open();
    WaitFor([&] { return !(chooser = VisibleWindow(title)).empty(); }, 3);
  }
  return !chooser.empty() && WorkChooser(chooser, title, file, filterSteps, shot);
}

bool WorkChooser(const std::string& chooser, const std::string& title, const std::string& file, int filterSteps,
                 const std::function<void(const std::string&)>& shot) {
  // Without a window manager the chooser opens larger than the screen:
  // put it where its buttons are seen, and give it the keyboard.
  Xdotool({"windowsize", "--sync", chooser, "900", "600"});
  Xdotool({"windowmove", "--sync", chooser, "0", "0"});
  Xdotool({"windowfocus", "--sync", chooser});
  Sleep(400);
  if (filterSteps != 0) {
    ClickAt(824, 530);  // the filter list at the chooser's lower right
    Sleep(400);
    for (int i = 0; i < std::abs(filterSteps); ++i) Keys({filterSteps > 0 ? "Down" : "Up"});
    Keys({"Return"});
    Sleep(300);
  }
  Keys({title == "Open File" ? "ctrl+l" : "ctrl+a"});
  Xdotool({"type", "--delay", "15", file});
  Sleep(300);
  shot("chooser-" + std::filesystem::path(file).filename().string());
  Keys({"Return"});
  if (WaitFor([&] { return VisibleWindow(title).empty(); }, 5)) return true;
  // Opened on its recent files, the chooser can spend the Return on the
  // typed path's completion; its own button then takes the path, as a user
  // would click it.
  if (!VisibleWindow(title).empty()) ClickAt(850, 576);
  return WaitFor([&] { return VisibleWindow(title).empty(); }, 30);
}

vs::Bitmap KeepNumberedShot(const std::string& folder, int* count, const std::string& step) {
  vs::Bitmap shot = GrabScreen();
  char name[16];
  std::snprintf(name, sizeof name, "%02d-", ++*count);
  if (!shot.IsNull()) shot.SavePng((std::filesystem::path(folder) / (name + step + ".png")).string());
  return shot;
}

void StartNewUserSession(const std::string& out) {
  namespace fs = std::filesystem;
  const fs::path home = fs::path(out) / "home";
  fs::remove_all(out);
  fs::create_directories(fs::path(out) / "media");
  fs::create_directories(home / ".config");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("VISTREL_BACKEND", "sdl2", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace xvfb_user
