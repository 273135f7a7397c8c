// Xlib has one X error handler for the whole process, and every library sets
// it as it likes: SDL sets its own for a moment around window creation and
// puts back, as its video ends and before it closes its displays, the one it
// found at its start (Xlib's default, which ends the program); GDK installs
// its own for good when GTK opens its display; cairo and Mesa set theirs for
// a moment. A wake-up's error read while any of those is in force ends the
// program or is taken for the library's own. So the program defines
// XSetErrorHandler itself, which every library's call reaches before Xlib's:
// once ours is in force, a call makes the caller's handler the one that ours
// hands every other error to, and returns what the caller would have found
// in Xlib, so saving and restoring keep working as each library expects. Ours
// stays the one Xlib calls until the process ends.
#include "backend/x_error_handlers.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "backend/window_layer_displays.h"

// Last: Xlib's internal header defines min and max as macros.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace vs {

namespace {

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);

// Xlib's own XSetErrorHandler, the definition after the program's.
SetErrorHandler XlibSetErrorHandler() {
  static const auto xlib = reinterpret_cast<SetErrorHandler>(dlsym(RTLD_NEXT, "XSetErrorHandler"));
  return xlib;
}

std::mutex g_setting;          // one caller at a time changes handlers
bool g_in_force = false;       // ours is Xlib's: calls set the chained one
std::atomic<XErrorHandler> g_chained{nullptr};  // whom the rest of the program set last

// SDL wakes its waiting event loop from another thread by sending an event to
// one of the program's windows, on a connection of its own. When that window
// is destroyed between the choice and the send (a message box closing while a
// worker posts), the server answers BadWindow, read at the next wake-up or
// when SDL closes the connection. A handler that ends the program on it would
// end it for a wake-up nobody needs any more. Only on the window layer's own
// connections: another library's sends (GDK's to other clients' windows, in
// drags and selections) are that library's, which may be waiting for the
// error in a trap of its own.
int IgnoreWakeupsToDestroyedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent && IsWindowLayerDisplay(display)) return 0;
  const XErrorHandler chained = g_chained.load();
  return chained ? chained(display, error) : _XDefaultError(display, error);
}

// The X server went away (the desktop session ended, the display was
// killed): nothing can be shown or asked any more. Xlib's own handler calls
// exit(), which runs the program's exit handlers and static destructors
// while its windows and worker threads are still alive, and those crash.
// The program says why and ends at once instead.
int EndOnLostDisplay(Display*) {
  static const char kMessage[] = "window layer: the connection to the X display was lost; the program ends\n";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

}  // namespace

void InstallXErrorHandlers() {
  std::lock_guard lock(g_setting);
  const XErrorHandler found = XlibSetErrorHandler()(IgnoreWakeupsToDestroyedWindows);
  if (found != IgnoreWakeupsToDestroyedWindows) g_chained = found;
  g_in_force = true;
  XSetIOErrorHandler(EndOnLostDisplay);
}

}  // namespace vs

extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler) {
  std::lock_guard lock(vs::g_setting);
  if (!vs::g_in_force) return vs::XlibSetErrorHandler()(handler);
  if (handler == vs::IgnoreWakeupsToDestroyedWindows) return vs::g_chained.load();
  // Null asks Xlib for its default, which is what Xlib then reports.
  return vs::g_chained.exchange(handler ? handler : _XDefaultError);
}
