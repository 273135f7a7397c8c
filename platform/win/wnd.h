// Windows: a tree of windows behind 31-bit handles (table index plus
// generation, so a handle of a destroyed window simply fails to resolve),
// each with a C++ object whose WindowProc receives its messages. Top-level
// windows paint into one back-buffer each and appear through the back-end.
//
// Threads: one user-interface thread (the one that called InitWindowLayer)
// owns every window. Other threads may only PostMessage, PostThreadTask and
// InvalidateRect; everything else refuses to act off that thread.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/dc.h"
#include "gfx/region.h"
#include "win/cursor.h"
#include "win/messages.h"

namespace vs {
class Backend;
class MessageMapBase;
}
class CWnd;
namespace vs {
class WindowLife;
bool DispatchFromMap(CWnd& self, const MessageMapBase* from, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result);
}

using CDC = vs::DC;
using CRgn = vs::Region;

class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Destroys the window when it still exists.
  virtual ~CWnd();

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return this ? m_hWnd : nullptr; }
  static CWnd* FromHandle(HWND hwnd);  // null for stale handles

  // Creation: a child when style has WS_CHILD (rect in the parent's client
  // coordinates), else a top-level (rect in screen coordinates; parent = owner).
  BOOL CreateEx(DWORD ex_style, const std::string& class_name, const std::string& text, DWORD style,
                const RECT& rect, CWnd* parent, UINT id);
  // Takes over an existing window (a control of a dialog template): this
  // object receives its messages from now on.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Called when SubclassWindow attached this object to its window: a
  // control takes over the state the window had (its text, its styles).
  virtual void PreSubclassWindow() {}
  virtual BOOL DestroyWindow();

  // Message handling (win/message_map.h): WindowProc runs the rows of the
  // class's message map, chained down to CWnd's own table, the default
  // procedure (erase, caption drag, close, ...). Default() goes on with the
  // message being handled below the table of the running handler.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Default();
  virtual const vs::MessageMapBase* GetMessageMap() const;
  static const vs::MessageMapBase& Map();
  virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
  // Called after the last message (WM_NCDESTROY).
  virtual void PostNcDestroy() {}

  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

  // Geometry. The client area is the window less its non-client part (the
  // window's own scroll bars); children sit in their parent's client area.
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;  // screen coordinates
  void ClientToScreen(POINT* p) const;
  void ScreenToClient(POINT* p) const;
  void ClientToScreen(RECT* r) const;
  void ScreenToClient(RECT* r) const;
  void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
  void MoveWindow(const RECT& r, BOOL repaint = TRUE) { MoveWindow(r.left, r.top, RectWidth(r), RectHeight(r), repaint); }
  BOOL SetWindowPos(HWND insert_after, int x, int y, int cx, int cy, UINT flags);
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;

  // Tree.
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* new_parent);
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetTopLevel() const;
  // GW_CHILD: the top child; GW_HWNDNEXT / GW_HWNDPREV: the sibling below /
  // above; null at the ends.
  CWnd* GetWindow(UINT command) const;

  // Styles and text.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swp_flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swp_flags = 0);
  // Through WM_SETTEXT (lParam: the UTF-8 text) and WM_GETTEXT (lParam: a
  // std::string* that receives it), so controls keeping their own text
  // (edits) answer for themselves.
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  void SetFont(const vs::LogFont& font, BOOL redraw = TRUE);
  vs::LogFont GetFont() const;

  // Regions: the window keeps its own copy; null removes the region.
  int SetWindowRgn(const CRgn* region, BOOL redraw);
  // ERROR (0) when the window has no region, else the region's kind.
  int GetWindowRgn(CRgn* region) const;

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void UpdateWindow();
  void RedrawWindow() { Invalidate(); UpdateWindow(); }

  // Input state.
  CWnd* SetFocus();
  CWnd* SetCapture();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms);
  BOOL KillTimer(UINT_PTR id);

 private:
  friend struct WindowLayerAccess;
  friend class vs::WindowLife;
  friend bool vs::DispatchFromMap(CWnd&, const vs::MessageMapBase*, UINT, WPARAM, LPARAM, LRESULT*);
  struct DispatchFrame {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    const vs::MessageMapBase* next;  // where Default() goes on
    DispatchFrame* outer;
  };
  // The default procedure's handlers.
  BOOL OnDefaultErase(CDC* dc);
  void OnDefaultNcButtonDown(WPARAM hit, LPARAM point);
  void OnDefaultClose();
  BOOL OnDefaultSetText(WPARAM, LPARAM text);
  LRESULT OnDefaultGetText(WPARAM, LPARAM out);
  BOOL OnDefaultSetCursor(WPARAM under, LPARAM hit_and_message);
  void OnDefaultNcCalcSize(WPARAM valid, LPARAM params);
  int in_proc_ = 0;
  DispatchFrame* frame_ = nullptr;
};

namespace vs {
// Whether a window object outlives what runs while the mark is held: the
// object's destructor clears every mark taken on it. The layer holds one
// around each handler it runs, so a window deleted by its own handler (a
// popup closing itself on a click, a list item deleting its list, a timer
// ending its window) is never touched again; a control that goes on after
// notifying its parent holds one too and stops when it is cleared.
// Marks live on the stack of the user-interface thread.
class WindowLife {
 public:
  explicit WindowLife(const CWnd* wnd);
  ~WindowLife();
  WindowLife(const WindowLife&) = delete;
  WindowLife& operator=(const WindowLife&) = delete;
  explicit operator bool() const { return alive_; }

 private:
  friend class ::CWnd;
  const CWnd* wnd_;
  bool alive_ = true;
  WindowLife* outer_;
};
}  // namespace vs

// Paint device contexts: BeginPaint/EndPaint around a WM_PAINT, and a
// context on the window outside painting (drawing persists until the next
// paint covers it).
class CPaintDC : public vs::DC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  RECT m_rcPaint{};

 private:
  HWND hwnd_;
};

class CClientDC : public vs::DC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 private:
  HWND hwnd_;
};

// Free functions over handles.
using DWORD_PTR = std::uintptr_t;
// A procedure put in front of a window's own (its object's WindowProc):
// it sees every message first and passes on with DefSubclassProc.
using SUBCLASSPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data);
BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
constexpr int GWLP_USERDATA = -21;
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Moves a child into another parent (its rectangle stays in the new
// parent's client coordinates); returns the previous parent.
HWND SetParent(HWND child, HWND new_parent);
// Fixed metrics of the layer (SM_CXVSCROLL, SM_CYHSCROLL, SM_CXHTHUMB, ...).
int GetSystemMetrics(int index);
using HOOKPROC = LRESULT (*)(int code, WPARAM wparam, LPARAM lparam);
struct HHOOK__;
using HHOOK = HHOOK__*;
using WindowFactory = std::function<CWnd*()>;

namespace vs {
// Starts the layer on the calling thread, which becomes the user-interface
// thread. Null backend: chosen from the environment.
void InitWindowLayer(std::unique_ptr<Backend> backend = nullptr);
// Destroys every window and the back-end.
void ShutdownWindowLayer();
bool WindowLayerStarted();
bool OnUiThread();
Backend* CurrentBackend();
// Dispatches everything queued (pre-translation included) and paints;
// a WM_QUIT stays queued for the outer loop. User-interface thread only.
void PumpPendingMessages();
// The same, but stops after the first message once `stop` holds (it is asked
// after each one); true when it stopped so. A queue that never empties (a
// playing preview) still lets the caller see a state it passes through.
bool PumpPendingMessagesUntil(const std::function<bool()>& stop);
// A nested message loop (modal dialogs, menus): retrieves, pre-translates,
// translates and dispatches until `done` says so; a WM_QUIT is left queued
// for the outer loop and ends it too.
void RunModalLoop(const std::function<bool()>& done);
// Runs task on the user-interface thread inside its message loop; any thread.
bool PostThreadTask(std::function<void()> task);
// Registers a window class by name: CreateEx with that name makes the
// factory's object (owned by the window) when no object was given. The
// class cursor is what the pointer shows over its windows unless they set
// their own (null: the window always sets its own).
void RegisterWindowClass(const std::string& name, WindowFactory factory, UINT class_style = 0,
                         HCURSOR cursor = LoadCursor(nullptr, IDC_ARROW));
// Creates a window of a registered class whose object the window owns.
HWND CreateWindowFromClass(DWORD ex_style, const std::string& class_name, const std::string& text, DWORD style,
                           const RECT& rect, CWnd* parent, UINT id);
// The composition an input method is making for hwnd (empty when none),
// with its cursor in characters.
std::string GetCompositionText(HWND hwnd, int* cursor = nullptr);
// A filter that sees every message before it is dispatched (in every loop:
// the main one, modal dialogs', menus'), newest first; returning true keeps
// the message from its window. Menus and open drop-down lists take the keys
// and the clicks outside them this way. Returns a token for PopMessageFilter.
int PushMessageFilter(std::function<bool(MSG*)> filter);
void PopMessageFilter(int token);
// The desktop's text clipboard.
void SetClipboardText(const std::string& text);
std::string GetClipboardText();
// How many windows are alive (tests).
std::size_t LiveWindowCount();
// True for the scroll bars a window with WS_VSCROLL / WS_HSCROLL has of its
// own (they report to that window, with no bar handle).
bool IsWindowScrollBar(HWND hwnd);
}  // namespace vs

BOOL IsWindow(HWND hwnd);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
LRESULT DispatchMessage(const MSG* msg);
BOOL TranslateMessage(const MSG* msg);
// Runs PreTranslateMessage from the target up to its top-level window.
BOOL WalkPreTranslateTree(HWND stop_at, MSG* msg);
DWORD GetMessageTime();
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // any thread
BOOL DestroyWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetFocus();
HWND GetCapture();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetActiveWindow();
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
HWND WindowFromPoint(POINT screen_point);
BOOL GetCursorPos(POINT* p);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
// Keeps the pointer inside a screen rectangle; null lets it go. The layer
// also lets it go when the left button comes up, when the capture ends or
// moves, when the program loses the keyboard and when the window it served
// is destroyed, so the pointer can never stay locked.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
SHORT GetKeyState(int vk);
HHOOK SetWindowsHookEx(int id, HOOKPROC proc, void* module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
DWORD GetCurrentThreadId();
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);
