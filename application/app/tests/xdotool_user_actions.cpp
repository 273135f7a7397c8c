/*
 * Performs a user's steps on the screen and waits until their effect can be seen. The waits share
 * one polling loop that takes a condition and a limit in seconds; the conditions look at windows,
 * screen pixels or a file's content. Where a change has to be recognised, the state is recorded
 * first, then the action runs, then the loop looks for a difference. Choosing a file strings these
 * together, from opening the chooser to its disappearance. The remaining functions keep numbered
 * screenshots and set up the folders and environment of a run.
 */
#include "xdotool_user_actions.h"

#include <algorithm>
#include <chrono>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"

namespace xvfb_user {

// The condition is tried at least once, and the limit is looked at only between tries, so a slow
// condition can overrun it.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(50);
  }
  return true;
}

// The windows are listed before the click, so one that opens at once still counts as new. If
// several appear together, the last in the list is answered; after the time limit the answer is
// empty.
std::string ClickForNewWindow(int x, int y, int button, int seconds) {
  const std::vector<std::string> before = VisibleWindows();
  ClickAt(x, y, button);
  std::string opened;
  WaitFor([&] {
    for (const std::string& w : VisibleWindows())
      if (std::find(before.begin(), before.end(), w) == before.end()) opened = w;
    return !opened.empty();
  }, seconds);
  return opened;
}

// True once the area differs from before and two looks apartMs apart are equal, which waits out a
// paint in progress. An empty before skips the first test; an area that keeps changing runs into
// the limit.
bool WaitUntilPainted(int left, int top, int width, int height, const std::vector<COLORREF>& before, int seconds,
                      int apartMs) {
  std::vector<COLORREF> look;
  return WaitFor([&] {
    look = ScreenArea(left, top, width, height);
    if (!before.empty() && look == before) return false;
    Sleep(apartMs);
    return ScreenArea(left, top, width, height) == look;
  }, seconds);
}

std::string WaitForWindow(const std::string& title, int width, int height, int seconds) {
  std::string id;
  WaitFor([&] { return !(id = VisibleWindow(title, width, height)).empty(); }, seconds);
  return id;
}

bool WaitWindowGone(const std::string& title, int width, int height, int seconds) {
  return WaitFor([&] { return VisibleWindow(title, width, height).empty(); }, seconds);
}

bool WaitUntilDrawn(int left, int top, int width, int height, int seconds, int apartMs) {
  return WaitFor(
      [&] {
        const std::vector<COLORREF> look = ScreenArea(left, top, width, height);
        // No two neighbouring pixels differ: the area is one flat colour and counts as not drawn
        // yet.
        if (std::adjacent_find(look.begin(), look.end(), std::not_equal_to<>()) == look.end()) return false;
        Sleep(apartMs);
        return ScreenArea(left, top, width, height) == look;
      },
      seconds);
}

// The act has to change pixels in this area: one that redraws the same picture ends in false.
bool DoAndWaitRepaint(const std::function<void()>& act, int left, int top, int width, int height, int seconds) {
  const std::vector<COLORREF> before = ScreenArea(left, top, width, height);
  act();
  if (WaitUntilPainted(left, top, width, height, before, seconds)) return true;
  std::printf("nothing repainted at (%d, %d) %d x %d in %d s\n", left, top, width, height, seconds);
  return false;
}

bool ClickAndWaitRepaint(int x, int y, int left, int top, int width, int height, int seconds) {
  return DoAndWaitRepaint([&] { ClickAt(x, y); }, left, top, width, height, seconds);
}

bool WaitForFileText(const std::string& path, const std::string& text, int seconds) {
  return WaitFor(
      [&] {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty text asks only that the file has some content.
        return text.empty() ? !content.empty() : content.find(text) != std::string::npos;
      },
      seconds);
}

// A pointer already in place is not moved: xdotool's wait for the move
// would never end.
void MoveTo(int x, int y) {
  int px = -1, py = -1;
  PointerAt(&px, &py);
  if (px == x && py == y) return;
  Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void ClickAt(int x, int y, int button) {
  MoveTo(x, y);
  Sleep(100);
  Xdotool({"click", std::to_string(button)});
}

void Keys(const std::vector<std::string>& keys) {
  // The comparison is by characters, which would let "F2" through as lying between "F13" and
  // "F24"; the length test keeps it out.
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

std::vector<COLORREF> ScreenArea(int left, int top, int width, int height) {
  static Display* const display = XOpenDisplay(nullptr);
  XImage* image = nullptr;
  if (display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    // A rectangle reaching off the screen: as the whole screen's copy reads it.
    if (width > 0 && height > 0 && left >= 0 && top >= 0 && XGetWindowAttributes(display, root, &screen) &&
        left + width <= screen.width && top + height <= screen.height)
      image = XGetImage(display, root, left, top, width, height, AllPlanes, ZPixmap);
  }
  if (!image) return Area(GrabScreen(), left, top, width, height);
  std::vector<COLORREF> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The pixel is taken as 0xRRGGBB: 0xFF8000 becomes RGB(255, 128, 0).
      const unsigned long p = XGetPixel(image, x, y);
      pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  XDestroyImage(image);
  return pixels;
}

bool ChooseFile(const std::function<void()>& open, const std::string& title, const std::string& file,
                int filterSteps, const std::function<void(const std::string&)>& shot) {
  std::string chooser;
  // Opening is repeated because a single attempt may bring no window: up to 20 tries with 3 s
  // each, about a minute.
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
  WaitUntilDrawn(0, 0, 900, 600);
  if (filterSteps != 0) {
    // the filter list at the chooser's lower right
    const std::string list = ClickForNewWindow(824, 530);
    // When no new window was seen for the list, fixed pauses stand in for watching it open and
    // close.
    if (list.empty()) Sleep(400);
    // The sign gives the direction: -2 presses Up twice.
    for (int i = 0; i < std::abs(filterSteps); ++i) Keys({filterSteps > 0 ? "Down" : "Up"});
    Keys({"Return"});
    if (list.empty() || !WaitFor([&] { return !Shown(list); }, 10)) Sleep(300);
  }
  Keys({title == "Open File" ? "ctrl+l" : "ctrl+a"});
  Xdotool({"type", "--delay", "15", file});
  // The typed path and the chooser's completion of it shown.
  WaitUntilPainted(0, 0, 900, 600, {}, 10, 150);
  shot("chooser-" + std::filesystem::path(file).filename().string());
  Keys({"Return"});
  if (WaitWindowGone(title, 0, 0, 5)) return true;
  // Opened on its recent files, the chooser can spend the Return on the
  // typed path's completion; its own button then takes the path, as a user
  // would click it.
  if (!VisibleWindow(title).empty()) ClickAt(850, 576);
  return WaitWindowGone(title, 0, 0, 30);
}

vs::Bitmap KeepNumberedShot(const std::string& folder, int* count, const std::string& step) {
  vs::Bitmap shot = GrabScreen();
  char name[16];
  // The count is raised before use, so a count of 0 names the first shot 01-.
  std::snprintf(name, sizeof name, "%02d-", ++*count);
  // When each step's shot was taken: where a slow run spent its time.
  static const auto start = std::chrono::steady_clock::now();
  std::printf("%s%s.png at %.1f s\n", name, step.c_str(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  if (!shot.IsNull()) shot.SavePng((std::filesystem::path(folder) / (name + step + ".png")).string());
  return shot;
}

// Entries are linked except those copied by name, so a write to a copied entry stays in the new
// folder, while one through a symlink reaches the original. Give program as an absolute path,
// since a relative symlink target is resolved from the link's own folder.
std::filesystem::path PrivateProgramFolder(const std::filesystem::path& program, const std::filesystem::path& into) {
  namespace fs = std::filesystem;
  fs::remove_all(into);
  fs::create_directories(into);
  for (const auto& entry : fs::directory_iterator(program.parent_path())) {
    const std::string name = entry.path().filename().string();
    const fs::path target = into / name;
    if (name == "effect_clip" || name == "effect_data" || name == "option.ini") {
      fs::copy(entry.path(), target, fs::copy_options::recursive);
    } else if (entry.path() == program) {
      std::error_code error;
      // A symlinked program would resolve to its original folder; a hard link does not. Hard links
      // cannot cross file systems, hence the copy on failure.
      fs::create_hard_link(entry.path(), target, error);
      if (error) fs::copy_file(entry.path(), target);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
  return into / program.filename();
}

// Deletes everything under out first. The variables are set in this process and inherited by
// programs started afterwards, so call it before starting the editor.
void StartNewUserSession(const std::string& out) {
  namespace fs = std::filesystem;
  const fs::path home = fs::path(out) / "home";
  fs::remove_all(out);
  fs::create_directories(fs::path(out) / "media");
  fs::create_directories(home / ".config");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("VISTREL_BACKEND", "sdl2", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace xvfb_user
