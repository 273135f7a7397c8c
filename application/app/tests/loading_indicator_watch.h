// The editor's loading indicator watched from a connection of its own, for
// the Xvfb tests that wait for a load to end.
#pragma once
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "main_window_places.h"
#include "xdotool_user_actions.h"

namespace xvfb_user {

// Watches the screen for the editor's loading indicator (a 260 x 60 window
// shown while files load) from its own connection, often enough to see it
// even when a load is quick.
class LoadingIndicatorWatch {
 public:
  LoadingIndicatorWatch() : thread_([this] { Watch(); }) {}
  ~LoadingIndicatorWatch() {
    stop_ = true;
    thread_.join();
  }
  bool Seen() const { return seen_; }
  bool Showing() const { return showing_; }
  // A load seen to start and to end since the watch began.
  bool WaitUntilLoaded(int seconds = 60) const {
    return WaitFor([&] { return Seen() && !Showing(); }, seconds);
  }

 private:
  void Watch() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    while (!stop_) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      bool showing = false;
      if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !showing; ++i) {
          XWindowAttributes a;
          showing = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                    a.width == loading_indicator::kWidth && a.height == loading_indicator::kHeight;
        }
        if (children) XFree(children);
      }
      showing_ = showing;
      if (showing) seen_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(d);
  }
  std::atomic<bool> stop_{false}, seen_{false}, showing_{false};
  std::thread thread_;
};

}  // namespace xvfb_user
