// SDL opens its connections inside its own video start and names only one
// of them (a window's information does; the one it wakes its event loop on
// stays its own), so the program defines XOpenDisplay and XCloseDisplay
// itself, as it does XSetErrorHandler: each forwards to Xlib's, and notes
// what the window layer opens and what is closed. A connection is forgotten
// only once closed, as its closing reads the errors still waiting on it.
#include "backend/window_layer_displays.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include <X11/Xlib.h>

namespace vs {

namespace {

template <typename Function>
Function Xlibs(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

thread_local int t_opening = 0;  // scopes alive on this thread
std::mutex g_lock;
std::vector<const Display*> g_displays;

}  // namespace

OpeningWindowLayerDisplays::OpeningWindowLayerDisplays() { ++t_opening; }
OpeningWindowLayerDisplays::~OpeningWindowLayerDisplays() { --t_opening; }

bool IsWindowLayerDisplay(const Display* display) {
  std::lock_guard lock(g_lock);
  return std::find(g_displays.begin(), g_displays.end(), display) != g_displays.end();
}

}  // namespace vs

extern "C" Display* XOpenDisplay(const char* name) {
  static const auto xlib = vs::Xlibs<Display* (*)(const char*)>("XOpenDisplay");
  Display* display = xlib(name);
  if (display && vs::t_opening > 0) {
    std::lock_guard lock(vs::g_lock);
    vs::g_displays.push_back(display);
  }
  return display;
}

extern "C" int XCloseDisplay(Display* display) {
  static const auto xlib = vs::Xlibs<int (*)(Display*)>("XCloseDisplay");
  const int closed = xlib(display);
  std::lock_guard lock(vs::g_lock);
  std::erase(vs::g_displays, display);
  return closed;
}
