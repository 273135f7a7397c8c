/*
 * Drives and inspects an X screen for tests. Input and window geometry go through the xdotool
 * program, while window lists, titles, the pointer and the keymap are read over one Xlib
 * connection, opened on first use and kept open. Window ids pass between the two as decimal
 * strings. The functions that change the keyboard mapping open a connection of their own and close
 * it when done. Where no display can be opened, the Xlib queries answer with an empty, zero or -1
 * result.
 */
#include "xdotool_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "base/run_program.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace xvfb_user {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return vs::RunProgram(argv).output;
}

// Parses xdotool's KEY=value lines, so WIDTH=900 sets width to 900. Other keys are skipped, and a
// field that no line names stays 0.
Geometry GeometryOf(const std::string& id) {
  Geometry g;
  std::istringstream lines(Xdotool({"getwindowgeometry", "--shell", id}));
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

namespace {
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The bytes of a window's title property, whatever type it declares (STRING,
// COMPOUND_TEXT or UTF8_STRING: once the program has started GTK, its titles
// are set in the locale's encoding).
std::string TitleProperty(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* bytes = nullptr;
  std::string title;
  // The length 256 counts 32-bit units, so at most 1024 bytes of a title are read.
  if (XGetWindowProperty(display, window, property, 0, 256, False, AnyPropertyType, &type, &format, &items, &left,
                         &bytes) == Success && bytes) {
    // Format 8 means that items counts bytes; a property of another format gives an empty title.
    if (format == 8) title.assign(reinterpret_cast<char*>(bytes), items);
    XFree(bytes);
  }
  return title;
}

Display* SharedDisplay() {
  static Display* display = XOpenDisplay(nullptr);
  // A window can vanish between being listed and being queried. Xlib's default handler would end
  // the test program on that error, while this one lets the failed call just return.
  if (display) XSetErrorHandler(IgnoreXErrors);
  return display;
}
}  // namespace

// The top-level windows are read from the X server itself: xdotool's search
// decodes titles through the locale and misses those of other encodings.
std::string VisibleWindow(const std::string& title, int width, int height) {
  Display* display = SharedDisplay();
  if (!display) return std::string();
  const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::string();
  std::string found;
  for (unsigned i = 0; i < count && found.empty(); ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
    // Width 0 accepts any size; the height is compared only when a width is given.
    if (width != 0 && (a.width != width || a.height != height)) continue;
    if (TitleProperty(display, children[i], XA_WM_NAME) == title ||
        TitleProperty(display, children[i], net_name) == title)
      found = std::to_string(children[i]);
  }
  if (children) XFree(children);
  return found;
}

std::vector<std::string> VisibleWindows() {
  std::vector<std::string> found;
  Display* display = SharedDisplay();
  if (!display) return found;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
      found.push_back(std::to_string(children[i]));
  }
  if (children) XFree(children);
  return found;
}

// Ids are compared as text, so the id has to be in the decimal form that VisibleWindows writes.
bool Shown(const std::string& id) {
  const std::vector<std::string> shown = VisibleWindows();
  return std::find(shown.begin(), shown.end(), id) != shown.end();
}

void PointerAt(int* x, int* y) {
  *x = *y = -1;
  Display* display = SharedDisplay();
  if (!display) return;
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &wx, &wy, &mask);
}

int KeysHeld() {
  Display* display = SharedDisplay();
  if (!display) return 0;
  // One bit for each of 256 keycodes.
  char keys[32] = {};
  XQueryKeymap(display, keys);
  int held = 0;
  for (char byte : keys)
    for (int bit = 0; bit < 8; ++bit) held += (byte >> bit) & 1;
  return held;
}

// The surface's rows read directly: a call a pixel costs more than the shot.
int KeyColoured(const vs::Bitmap& shot) {
  if (shot.IsNull()) return 0;
  cairo_surface_t* surface = shot.Surface();
  // Pending cairo drawing must reach the memory before it is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int n = 0;
  for (int y = 0; y < shot.Height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < shot.Width(); ++x)
      if ((row[x] & 0xFFFFFFu) == 0xFF00FFu) ++n;
  }
  return n;
}

// Decodes each non-ASCII character of well-formed UTF-8 to its code point: for the bytes C3 A9, n
// is 2, the lead byte keeps 3, and (3 << 6) | 0x29 gives 0xE9, so the keysym is 0x10000E9. Keysyms
// the keyboard already has are left as they are.
void MapSpareKeys(const std::string& text) {
  std::vector<KeySym> keysyms;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    unsigned code_point = c & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
      code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    keysyms.push_back(0x1000000 + code_point);  // the Unicode keysym
    i += n;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  int first = 0, last = 0, per = 0;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map = XGetKeyboardMapping(display, first, last - first + 1, &per);
  // Free keycodes are sought from the highest down in a copy of the mapping taken before the
  // changes, so code-- keeps the next character off the one just bound. When none is left, the
  // remaining characters stay unbound.
  int code = last;
  for (KeySym keysym : keysyms) {
    if (XKeysymToKeycode(display, keysym)) continue;
    while (code >= first && map[(code - first) * per] != NoSymbol) --code;
    if (code < first) break;
    XChangeKeyboardMapping(display, code--, 1, &keysym, 1);
  }
  XSync(display, False);
  XFree(map);
  XCloseDisplay(display);
}

void MapFunctionKeys() {
  // The keycodes of F13 to F24 under the X server's evdev rules (the Linux
  // key number plus 8).
  constexpr int kF13Keycode = 191;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  for (int n = 0; n < 12; ++n) {
    KeySym keysym = XK_F13 + n;
    // For F17, n is 4 and the keycode 195.
    if (!XKeysymToKeycode(display, keysym)) XChangeKeyboardMapping(display, kF13Keycode + n, 1, &keysym, 1);
  }
  XSync(display, False);
  XCloseDisplay(display);
}

}  // namespace xvfb_user
