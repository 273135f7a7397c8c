// Top-level windows on a real display through SDL2: borderless windows,
// shaped from their regions with the X shape extension (the region's own
// rectangles, so the outline is exact), painted from the layer's back-buffers
// through the window surface (software only, works under Xvfb). Where the
// display cannot shape windows they stay rectangular and the pixels outside
// the region are painted black instead of showing the key colour.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "backend/window_layer_displays.h"
#include "backend/x_error_handlers.h"
#include "base/log.h"
#include "base/types.h"

namespace vs {

namespace {

RawInput In(RawInput::Kind kind, int x = 0, int y = 0) {
  RawInput in;
  in.kind = kind;
  in.x = x;
  in.y = y;
  return in;
}

UINT VkFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
  if (key >= SDLK_F13 && key <= SDLK_F24) return 0x7C + (key - SDLK_F13);
  switch (key) {
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 0x0D;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    case SDLK_AUDIOPLAY: return 0xB3;
    default: return 0;
  }
}

class Sdl2Backend : public Backend {
 public:
  ~Sdl2Backend() override {
    for (auto& [id, w] : windows_)
      if (w.window) SDL_DestroyWindow(w.window);
    for (SDL_Window* w : retired_) SDL_DestroyWindow(w);
    for (SDL_Cursor* c : cursors_)
      if (c) SDL_FreeCursor(c);
    // Back in force if a library reached Xlib past the program: a wake-up's
    // error may still wait on SDL's connection, read as SDL closes it.
    InstallXErrorHandlers();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  bool Start() {
    // Software framebuffers only: an accelerated window surface would make
    // SDL recreate the native window and drop its shape.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Long compositions arrive whole rather than cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SIGINT and SIGTERM are the program's to handle: SDL would turn them
    // into a quit event that the window layer does not read.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL drops a press that it reads within a few milliseconds of a window
    // getting the keyboard, and then the release without its press. The
    // window layer hands the keyboard back to a dialog's owner as the dialog
    // ends, so a busy program read the next click in the same batch and lost
    // it whole. A click on an inactive window is the program's to handle.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Window shapes, drops and the X error handler need X11: with a display
    // and no driver named by the user, take X11 or nothing, rather than let
    // SDL fall through to a driver whose windows nobody sees.
    if (std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    bool started = false;
    {
      // SDL's connections, the one it wakes its event loop on among them.
      OpeningWindowLayerDisplays opening;
      started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!started) {
      vs::LogWarning("window layer", "SDL2 video unavailable (%s); using the headless back-end", SDL_GetError());
      return false;
    }
    InstallXErrorHandlers();
    wake_event_ = SDL_RegisterEvents(1);
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    // Files dropped from the desktop; before any window exists, so that
    // every window says it takes drops.
    SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    SDL_StopTextInput();  // on only while a text field has the keyboard
    // The system's arrow from the start (not the desktop's default, which
    // on a bare X server is a cross), so every shape is the program's own.
    SetCursorShape(PointerShape::kArrow);
    return true;
  }
  std::string Name() const override { return "sdl2"; }

  int CreateTopLevel(const TopLevelLook& look) override {
    int id = next_id_++;
    Window& w = windows_[id];
    w.look = look;
    return id;
  }
  void DestroyTopLevel(int id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    if (it->second.window) {
      by_sdl_id_.erase(SDL_GetWindowID(it->second.window));
      Retire(it->second.window);
    }
    windows_.erase(it);
  }
  void SetGeometry(int id, const RECT& r) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    bool resized = RectWidth(r) != RectWidth(it->second.look.screen_rect) ||
                   RectHeight(r) != RectHeight(it->second.look.screen_rect);
    it->second.look.screen_rect = r;
    if (!it->second.window) return;
    SDL_SetWindowPosition(it->second.window, r.left, r.top);
    if (resized) SDL_SetWindowSize(it->second.window, std::max<LONG>(1, RectWidth(r)), std::max<LONG>(1, RectHeight(r)));
  }
  void SetShape(int id, const Region* shape) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    Window& w = it->second;
    if (shape)
      w.shape = *shape;
    else
      w.shape.reset();
    if (w.window) ApplyShape(w);
  }
  void Show(int id, bool visible) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    Window& w = it->second;
    if (visible && !w.window) Recreate(w);
    if (!w.window) return;
    if (visible) {
      SDL_ShowWindow(w.window);
      if (!w.look.tooltip) SDL_RaiseWindow(w.window);
      // Mapping the window resets its shape on some servers: shape it after.
      ApplyShape(w);
    } else {
      SDL_HideWindow(w.window);
    }
  }
  void Activate(int id) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.window) return;
    SDL_RaiseWindow(it->second.window);
    // Without a window manager nothing else gives the keyboard back.
    SDL_SetWindowInputFocus(it->second.window);
  }
  void SetTitle(int id, const std::string& title) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    it->second.look.title = title;
    if (it->second.window) SDL_SetWindowTitle(it->second.window, title.c_str());
  }
  void Minimize(int id) override {
    auto it = windows_.find(id);
    if (it != windows_.end() && it->second.window) SDL_MinimizeWindow(it->second.window);
  }
  void Present(int id, const Bitmap& back_buffer, const Region& dirty) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || !it->second.window || back_buffer.IsNull()) return;
    SDL_Surface* target = SDL_GetWindowSurface(it->second.window);
    if (!target) return;
    cairo_surface_t* s = back_buffer.Surface();
    cairo_surface_flush(s);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(s), back_buffer.Width(), back_buffer.Height(), 32,
        cairo_image_surface_get_stride(s), SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    if (it->second.shape && !it->second.shaped) BlackenOutside(target, *it->second.shape);
    SDL_UpdateWindowSurface(it->second.window);
  }
  bool PollInput(RawInput* out) override {
    DestroyRetired();
    if (!pending_.empty()) {
      *out = pending_.front();
      pending_.pop_front();
      return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (Translate(e, out)) return true;
    return false;
  }
  void Wait(int timeout_ms) override {
    SDL_Event e;
    int got = timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms);
    RawInput in;
    if (got && Translate(e, &in)) pending_.push_back(in);
  }
  void Wake() override {
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);
  }
  void CaptureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }
  void ConfineCursor(int id, const RECT* rect) override {
    for (auto& [key, w] : windows_) {
      if (!w.window) continue;
      if (key == id && rect) {
        SDL_Rect r{rect->left, rect->top, std::max<int>(1, RectWidth(*rect)), std::max<int>(1, RectHeight(*rect))};
        SDL_SetWindowMouseRect(w.window, &r);
      } else {
        SDL_SetWindowMouseRect(w.window, nullptr);
      }
    }
  }
  void SetCursorShape(PointerShape shape) override {
    shape_ = shape;
    if (shape == PointerShape::kHidden) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    // Each system cursor is made once and kept: the shape changes as the
    // pointer crosses windows and drag modes.
    SDL_Cursor*& cursor = cursors_[static_cast<int>(shape)];
    if (!cursor) cursor = SDL_CreateSystemCursor(SystemCursorOf(shape));
    if (cursor) SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
  }
  void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
  std::string GetClipboardText() override {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  void StartTextInput(const RECT& caret) override {
    SDL_Rect r{caret.left, caret.top, std::max<int>(1, RectWidth(caret)), std::max<int>(1, RectHeight(caret))};
    SDL_SetTextInputRect(&r);
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  }
  void StopTextInput() override {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
  }
  SIZE ScreenSize() const override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return SIZE{mode.w, mode.h};
    return SIZE{1280, 1024};
  }

 private:
  struct Window {
    TopLevelLook look;
    std::optional<Region> shape;
    SDL_Window* window = nullptr;
    bool shaped = false;  // the display applied the shape
  };

  static SDL_SystemCursor SystemCursorOf(PointerShape shape) {
    switch (shape) {
      case PointerShape::kIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
      case PointerShape::kWait: return SDL_SYSTEM_CURSOR_WAIT;
      case PointerShape::kAppStarting: return SDL_SYSTEM_CURSOR_WAITARROW;
      case PointerShape::kHand: return SDL_SYSTEM_CURSOR_HAND;
      case PointerShape::kSizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
      case PointerShape::kSizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
      case PointerShape::kSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
      case PointerShape::kSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
      case PointerShape::kSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
      case PointerShape::kNo: return SDL_SYSTEM_CURSOR_NO;
      case PointerShape::kCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
      default: return SDL_SYSTEM_CURSOR_ARROW;
    }
  }

  // A window closed while a button is held (a drop-down list closing on
  // the press that chose its entry) may still have that button's release
  // queued for it. SDL drops the events of windows it no longer knows, so
  // it would count the button as held and take the user's next press for
  // no change, losing that click too. Such a window is hidden at once and
  // destroyed once no button is held.
  void Retire(SDL_Window* window) {
    if (SDL_GetMouseState(nullptr, nullptr) == 0) {
      SDL_DestroyWindow(window);
      return;
    }
    SDL_HideWindow(window);
    retired_.push_back(window);
  }
  void DestroyRetired() {
    if (retired_.empty() || SDL_GetMouseState(nullptr, nullptr) != 0) return;
    for (SDL_Window* window : retired_) SDL_DestroyWindow(window);
    retired_.clear();
  }

  static void BlackenOutside(SDL_Surface* target, const Region& shape) {
    SDL_LockSurface(target);
    for (int y = 0; y < target->h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch);
      for (int x = 0; x < target->w; ++x)
        if (!shape.Contains(x, y)) row[x] = SDL_MapRGB(target->format, 0, 0, 0);
    }
    SDL_UnlockSurface(target);
  }

  void Recreate(Window& w) {
    bool was_visible = w.window && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_SHOWN);
    if (w.window) {
      by_sdl_id_.erase(SDL_GetWindowID(w.window));
      SDL_DestroyWindow(w.window);
    }
    const RECT& r = w.look.screen_rect;
    int width = std::max<LONG>(1, RectWidth(r)), height = std::max<LONG>(1, RectHeight(r));
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (w.look.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (w.look.tooltip) flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    w.window = SDL_CreateWindow(w.look.title.c_str(), r.left, r.top, width, height, flags);
    if (!w.window) {
      vs::LogError("window layer", "cannot create a window (%s)", SDL_GetError());
      return;
    }
    SDL_SetWindowPosition(w.window, r.left, r.top);
    by_sdl_id_[SDL_GetWindowID(w.window)] = &w;
    // A new native window starts with the desktop's cursor: give it ours.
    SetCursorShape(shape_);
    ApplyShape(w);
    if (was_visible) SDL_ShowWindow(w.window);
  }

  void ApplyShape(Window& w) {
    w.shaped = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    int event_base = 0, error_base = 0;
    if (!XShapeQueryExtension(display, &event_base, &error_base)) return;
    ::Window xwindow = info.info.x11.window;
    if (!w.shape) {
      XShapeCombineMask(display, xwindow, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
      std::vector<XRectangle> rects;
      for (const RECT& r : w.shape->Rects())
        rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                   static_cast<unsigned short>(RectWidth(r)), static_cast<unsigned short>(RectHeight(r))});
      XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                              ShapeSet, Unsorted);
    }
    XFlush(display);
    w.shaped = true;
  }

  int IdOf(Uint32 sdl_id) const {
    for (const auto& [id, w] : windows_)
      if (w.window && SDL_GetWindowID(w.window) == sdl_id) return id;
    return -1;
  }

  // Where the pointer is now, asked of the X server: SDL's global state is
  // refreshed only by raw device motion, which a drag from another client
  // (or a warped pointer) need not make.
  void PointerNow(int* gx, int* gy) const {
    for (const auto& [id, w] : windows_) {
      if (!w.window) continue;
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (!SDL_GetWindowWMInfo(w.window, &info) || info.subsystem != SDL_SYSWM_X11) break;
      Display* display = info.info.x11.display;
      ::Window root = 0, child = 0;
      int wx = 0, wy = 0;
      unsigned mask = 0;
      if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, gx, gy, &wx, &wy, &mask)) return;
      break;
    }
    SDL_GetGlobalMouseState(gx, gy);
  }

  // Screen position of a point of an event's window; the global pointer
  // state can lag behind (it follows raw device motion only).
  static void ToScreen(Uint32 window_id, int x, int y, int* gx, int* gy) {
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    if (!window) {
      SDL_GetGlobalMouseState(gx, gy);
      return;
    }
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    *gx = wx + x;
    *gy = wy + y;
  }

  bool Translate(const SDL_Event& e, RawInput* out) {
    int gx = 0, gy = 0;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        ToScreen(e.motion.windowID, e.motion.x, e.motion.y, &gx, &gy);
        *out = In(RawInput::Kind::kMouseMove, gx, gy);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ToScreen(e.button.windowID, e.button.x, e.button.y, &gx, &gy);
        *out = In(e.type == SDL_MOUSEBUTTONDOWN ? RawInput::Kind::kButtonDown : RawInput::Kind::kButtonUp, gx, gy);
        out->button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        return true;
      case SDL_MOUSEWHEEL:
        SDL_GetGlobalMouseState(&gx, &gy);
        *out = In(RawInput::Kind::kWheel, gx, gy);
        out->delta = e.wheel.y * 120;
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        UINT vk = VkFromSdl(e.key.keysym.sym);
        if (!vk) return false;
        *out = In(e.type == SDL_KEYDOWN ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp);
        out->vk = vk;
        return true;
      }
      case SDL_TEXTINPUT:
        *out = In(RawInput::Kind::kText);
        out->text = e.text.text;
        return true;
      case SDL_TEXTEDITING:
        *out = In(RawInput::Kind::kComposition);
        out->text = e.edit.text;
        out->cursor = e.edit.start;
        return true;
      case SDL_TEXTEDITING_EXT:
        *out = In(RawInput::Kind::kComposition);
        out->text = e.editExt.text ? e.editExt.text : "";
        out->cursor = e.editExt.start;
        SDL_free(e.editExt.text);
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Only when the keyboard left all of our windows.
          if (SDL_GetKeyboardFocus() != nullptr) return false;
          *out = In(RawInput::Kind::kFocusLost);
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          *out = In(e.window.event == SDL_WINDOWEVENT_CLOSE ? RawInput::Kind::kClose : RawInput::Kind::kExpose);
          out->top_level = IdOf(e.window.windowID);
          return out->top_level >= 0;
        }
        return false;
      case SDL_DROPBEGIN:
        dropped_.clear();
        return false;
      case SDL_DROPFILE:
        if (e.drop.file) {
          // Local paths only: SDL passes on what it could not turn into
          // one (a uri list's comment lines, other schemes) as it came.
          std::string path = e.drop.file;
          SDL_free(e.drop.file);
          const auto first = path.find_first_not_of(" \t\r\n");
          const auto last = path.find_last_not_of(" \t\r\n");
          if (first != std::string::npos) path = path.substr(first, last - first + 1);
          if (!path.empty() && path[0] == '/') dropped_.push_back(std::move(path));
        }
        return false;
      case SDL_DROPCOMPLETE: {
        // One notice for the whole drop, where the pointer let go.
        if (dropped_.empty()) return false;
        PointerNow(&gx, &gy);
        *out = In(RawInput::Kind::kDropFiles, gx, gy);
        out->files.swap(dropped_);
        dropped_.clear();
        return true;
      }
      default:
        return false;
    }
  }

  std::map<int, Window> windows_;
  std::map<Uint32, Window*> by_sdl_id_;
  std::deque<RawInput> pending_;
  std::vector<std::string> dropped_;  // the files of the drop under way
  std::vector<SDL_Window*> retired_;  // closed, hidden until no button is held
  int next_id_ = 1;
  Uint32 wake_event_ = 0;
  SDL_Cursor* cursors_[kPointerShapeCount] = {};
  PointerShape shape_ = PointerShape::kArrow;
};

}  // namespace

std::unique_ptr<Backend> CreateSdl2Backend() {
  auto backend = std::make_unique<Sdl2Backend>();
  if (!backend->Start()) return nullptr;
  return backend;
}

}  // namespace vs
