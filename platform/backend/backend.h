// The screen a top-level window lives on. Everything inside a top-level
// (children, painting, input routing) is the window layer's own; a back-end
// only shows top-level back-buffers, shapes them, and reports raw input.
// The headless back-end keeps a virtual screen for tests; the SDL2 back-end
// shows real windows.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/region.h"

namespace vs {

struct TopLevelLook {
  RECT screen_rect{};
  bool topmost = false;
  bool tooltip = false;    // no activation, no taskbar entry
  std::string title;
};

// Raw input in screen coordinates.
struct RawInput {
  // kComposition: an input method's text being composed (text may be empty:
  // the composition ended without a result); its result comes as kText.
  // kFocusLost: the program's windows lost the keyboard to another program.
  // kDropFiles: files dropped from another program at (x, y), in the order
  // the desktop listed them.
  enum class Kind { kMouseMove, kButtonDown, kButtonUp, kWheel, kKeyDown, kKeyUp, kText, kComposition, kClose, kExpose,
                    kFocusLost, kDropFiles };
  Kind kind = Kind::kMouseMove;
  int x = 0, y = 0;
  int button = 0;  // 0 left, 1 right, 2 middle
  int delta = 0;   // wheel, 120 per notch
  UINT vk = 0;
  std::string text;
  int cursor = 0;      // kComposition: cursor position in characters
  int top_level = -1;  // back-end id for kClose / kExpose
  std::vector<std::string> files;  // kDropFiles: local paths
};

// The pointer shapes the desktop draws for the program (the system's own
// cursors, so they follow the user's cursor theme). kHidden shows none.
enum class PointerShape {
  kHidden, kArrow, kIBeam, kWait, kAppStarting, kHand, kSizeWE, kSizeNS, kSizeNWSE, kSizeNESW, kSizeAll, kNo, kCross,
};
constexpr int kPointerShapeCount = static_cast<int>(PointerShape::kCross) + 1;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string Name() const = 0;
  virtual int CreateTopLevel(const TopLevelLook& look) = 0;
  virtual void DestroyTopLevel(int id) = 0;
  virtual void SetGeometry(int id, const RECT& screen_rect) = 0;
  // Pixels outside shape (window coordinates) are not part of the window;
  // null restores the full rectangle.
  virtual void SetShape(int id, const Region* shape) = 0;
  virtual void Show(int id, bool visible) = 0;
  // Gives a shown top-level the keyboard and raises it (a desktop without a
  // window manager hands the keyboard to no window when the one holding it
  // goes away).
  virtual void Activate(int id) {}
  // Iconifies a shown window (the desktop's task bar gives it back).
  virtual void Minimize(int id) {}
  // The title the desktop shows for the window.
  virtual void SetTitle(int id, const std::string& title) {}
  virtual void Present(int id, const Bitmap& back_buffer, const Region& dirty) = 0;
  virtual bool PollInput(RawInput* input) = 0;
  // Blocks until input arrives, Wake() is called, or timeout_ms passes
  // (negative: no timeout).
  virtual void Wait(int timeout_ms) = 0;
  virtual void Wake() = 0;  // any thread
  virtual void CaptureMouse(bool capture) {}
  // Keeps the pointer inside a rectangle of a top-level (window
  // coordinates); null lets it go. While it is held the pointer cannot leave.
  virtual void ConfineCursor(int id, const RECT* rect) {}
  // The pointer's shape over every window of the program.
  virtual void SetCursorShape(PointerShape shape) {}
  virtual SIZE ScreenSize() const = 0;
  // The desktop's text clipboard.
  virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }
  virtual std::string GetClipboardText() { return clipboard_; }
  // Input methods: on while a text field has the keyboard, with the caret's
  // rectangle (screen coordinates) where the composition window goes.
  virtual void StartTextInput(const RECT& caret) {}
  virtual void StopTextInput() {}

 private:
  std::string clipboard_;
};

// VISTREL_BACKEND=headless|sdl2; without it SDL2 when a display is set,
// else headless. Falls back to headless when SDL2 cannot start.
std::unique_ptr<Backend> CreateBackendFromEnvironment();
std::unique_ptr<Backend> CreateHeadlessBackend();
std::unique_ptr<Backend> CreateSdl2Backend();  // null when SDL2 cannot start

}  // namespace vs
