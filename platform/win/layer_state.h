// Internal state of the window layer shared by its implementation files.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "win/cursor.h"
#include "win/wnd.h"

namespace vs::layer {

struct Subclass {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR data;
};

struct WindowData {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  HWND handle = nullptr;
  CWnd* obj = nullptr;
  std::unique_ptr<CWnd> auto_obj;  // object made from the class factory
  HWND parent = nullptr;           // child windows
  HWND owner = nullptr;            // top-levels
  std::vector<HWND> children;      // bottom to top
  RECT rect{};                     // child: parent client; top-level: screen
  DWORD style = 0, ex_style = 0;
  UINT id = 0;
  UINT class_style = 0;
  HCURSOR class_cursor = nullptr;  // shown by WM_SETCURSOR's default handling
  std::string class_name, text;
  std::optional<Region> region;  // window coordinates
  std::optional<LogFont> font;
  bool destroying = false;
  // Non-client area: insets of the client area inside rect (the window's
  // own scroll bars). The bars are layer-made children placed in window
  // coordinates (nc_bar), kept out of the control lists.
  RECT nc{};
  bool nc_bar = false;
  HWND v_bar = nullptr, h_bar = nullptr;
  LONG_PTR user_data = 0;
  std::vector<Subclass> subclasses;  // last installed runs first
  // Top-levels only.
  int backend_id = -1;
  Bitmap back_buffer;
  Region dirty;          // back-buffer pixels to repaint
  Region present_dirty;  // painted outside WM_PAINT, still to present
  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  std::uint64_t period;
  std::uint64_t due;
};

struct QueuedMessage {
  MSG msg;
  std::function<void()> task;  // thread tasks: hwnd null, message WM_NULL
  bool pointer_input = false;  // from the pointer: WM_SETCURSOR goes first
  bool from_input = false;     // made from raw input: the next waits for it
};

struct WindowClass {
  WindowFactory factory;
  UINT style = 0;
  HCURSOR cursor = nullptr;
};

struct Hook {
  HOOKPROC proc;
  HHOOK handle;
};

struct TrackState {
  HWND hwnd = nullptr;
  bool leave = false;
  bool hover = false;
  std::uint64_t hover_time = 400;
  std::uint64_t hover_since = 0;
};

struct MoveDrag {
  HWND top_level = nullptr;
  POINT anchor{};
  RECT start{};
};

struct State {
  std::thread::id ui_thread;
  std::unique_ptr<Backend> backend;
  // Handle table (guarded by table_mutex for lookups from other threads).
  std::mutex table_mutex;
  std::vector<std::unique_ptr<WindowData>> table;  // index 0 unused
  std::vector<std::uint32_t> free_slots;
  std::vector<HWND> top_levels;  // bottom to top
  // Queue (guarded by queue_mutex).
  std::mutex queue_mutex;
  std::deque<QueuedMessage> queue;
  bool quit_posted = false;
  int quit_code = 0;
  std::map<UINT_PTR, std::function<void()>> pending_tasks;
  UINT_PTR next_task = 1;
  // UI-thread only below.
  std::vector<Timer> timers;
  std::vector<Hook> hooks;
  std::uintptr_t next_hook = 1;
  int hook_depth = -1;
  std::deque<RawInput> injected;
  std::optional<RawInput> held_input;  // a button waiting for the input before it
  bool reading_input = false;          // messages posted now are made from raw input
  std::vector<std::unique_ptr<CWnd>> graveyard;
  std::map<std::string, WindowClass> classes;
  HWND focus = nullptr, capture = nullptr, active = nullptr;
  CWnd* main_wnd = nullptr;
  POINT cursor{};
  HCURSOR shown_cursor = LoadCursor(nullptr, IDC_ARROW);
  bool buttons[3] = {false, false, false};
  bool keys[256] = {};       // as the input arrives
  bool sync_keys[256] = {};  // as of the key message being handled (GetKeyState)
  TrackState track;
  MoveDrag move;
  HWND last_mouse_target = nullptr;
  DWORD message_time = 0;
  HWND last_click_hwnd = nullptr;
  std::uint64_t last_click_time = 0;
  POINT last_click_pt{};
  int paint_depth = 0;
  // Input method composition going to `composing`.
  HWND composing = nullptr;
  std::string composition;
  int composition_cursor = 0;
  // Pointer confinement (screen coordinates) and the window it serves.
  std::optional<RECT> confine;
  HWND confine_owner = nullptr;
  // Message filters of open menus and drop-down lists, newest last.
  std::vector<std::pair<int, std::function<bool(MSG*)>>> filters;
  int next_filter = 1;
};

State& S();
WindowData* Resolve(HWND hwnd);           // UI thread
WindowData* ResolveLocked(HWND hwnd);     // caller holds table_mutex
void RequireUiThread(const char* what);   // logs and returns false off-thread
bool IsUi();
WindowData* TopLevelOf(WindowData* w);
POINT WindowOrigin(WindowData* w);       // window's top-left in back-buffer pixels
POINT OffsetInTopLevel(WindowData* w);   // client origin in back-buffer pixels
RECT ClientRectOf(const WindowData* w);  // client coordinates
Region VisibleArea(WindowData* w);       // the whole window, in back-buffer pixels
Region VisibleClientArea(WindowData* w); // its client area only
// Recomputes the client area (WM_NCCALCSIZE) and places the window's own
// scroll bars; true when the client size changed.
bool RecalcFrame(WindowData* w);
void AddDirty(WindowData* w, const Region& area);
void PaintPending();
void PresentTopLevel(WindowData* top);
void ResizeBackBuffer(WindowData* top);
void ProcessRawInput(const RawInput& in);
void CheckHover();
std::optional<std::uint64_t> NextHoverDue();
void ForgetWindowInput(HWND hwnd);
// pointer_input: a mouse message made from the pointer's input, which the
// window's WM_SETCURSOR precedes when it is retrieved.
void PostInternal(const MSG& msg, bool pointer_input = false);
void PostInternalFront(const MSG& msg);
void ReleaseConfinement();
// Takes the focus from `hwnd` or the window within it that holds it, with
// WM_KILLFOCUS (a field that can no longer be typed into stops waiting for
// text); no window has it afterwards.
void DropFocusWithin(HWND hwnd);
// Makes a shown top-level the active one and gives it the desktop's keyboard.
void ActivateTopLevel(HWND top);
LRESULT Call(WindowData* w, UINT message, WPARAM wparam, LPARAM lparam);
void FlushGraveyard();

}  // namespace vs::layer

// The layer's own files use these names unqualified.
namespace vs::layer::names {
using vs::Bitmap;
using vs::DC;
using vs::LogFont;
using vs::Region;
using vs::TopLevelLook;
}  // namespace vs::layer::names
using namespace vs::layer;
using namespace vs::layer::names;
