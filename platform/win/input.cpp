// Input routing: raw pointer and key input becomes window messages for the
// capture window, the window under the pointer (regions honoured, disabled
// children pass clicks to their parent, windows behind a modal dialog get
// nothing; the wheel goes there too), or the focus window; hover and leave notices; focus and capture;
// the caption drag of borderless windows.
#include <algorithm>

#include "base/utf.h"
#include "gfx/palette.h"
#include "win/drop_files.h"
#include "win/message_map.h"
#include "win/layer_state.h"
#include "win/ui_clock.h"


namespace vs::layer {

namespace {
constexpr std::uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

UINT KeyFlags() {
  State& s = S();
  UINT f = 0;
  if (s.buttons[0]) f |= MK_LBUTTON;
  if (s.buttons[1]) f |= MK_RBUTTON;
  if (s.keys[VK_SHIFT]) f |= MK_SHIFT;
  if (s.keys[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

// Where a pointer message really goes: disabled children hand it to their
// parent; a disabled top-level (the owner of a modal dialog) takes nothing.
HWND Receiver(HWND target) {
  for (WindowData* w = Resolve(target); w;) {
    if (!(w->style & WS_DISABLED)) {
      WindowData* top = TopLevelOf(w);
      return top && (top->style & WS_DISABLED) ? nullptr : w->handle;
    }
    if (!w->IsChild()) return nullptr;
    w = Resolve(w->parent);
  }
  return nullptr;
}

// pointer_input: the message comes from the pointer's own move or click,
// so WM_SETCURSOR precedes it.
void PostMouse(HWND hwnd, UINT message, bool pointer_input) {
  State& s = S();
  CWnd* obj = CWnd::FromHandle(hwnd);
  if (!obj) return;
  POINT p = s.cursor;
  obj->ScreenToClient(&p);
  PostInternal(MSG{hwnd, message, KeyFlags(), MAKELPARAM(p.x, p.y), static_cast<DWORD>(UiNowMs()), s.cursor},
               pointer_input);
}

// Files dropped from another program: the window under the point, or the
// nearest one above it that takes files, gets WM_DROPFILES; a drop on a
// window behind a modal dialog, or where nothing takes files, is let go.
void DropFiles(const RawInput& in) {
  State& s = S();
  s.cursor = POINT{in.x, in.y};
  WindowData* w = Resolve(Receiver(WindowFromPoint(s.cursor)));
  while (w && !(w->ex_style & WS_EX_ACCEPTFILES)) w = w->IsChild() ? Resolve(w->parent) : nullptr;
  if (!w || !w->obj || in.files.empty()) return;
  POINT client = s.cursor;
  w->obj->ScreenToClient(&client);
  RECT area{};
  w->obj->GetClientRect(&area);
  const bool in_client = client.x >= area.left && client.x < area.right && client.y >= area.top && client.y < area.bottom;
  HDROP drop = NewDrop(in.files, client, in_client);
  PostInternal(MSG{w->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, static_cast<DWORD>(UiNowMs()), s.cursor});
}

void UpdateLeave(HWND target) {
  State& s = S();
  if (s.track.hwnd && s.track.hwnd != target) {
    HWND left = s.track.hwnd;
    bool leave = s.track.leave;
    s.track = {};
    if (leave) PostInternal(MSG{left, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(UiNowMs()), s.cursor});
  }
}

HWND PointerTarget() {
  State& s = S();
  if (s.capture && Resolve(s.capture)) return s.capture;
  return Receiver(WindowFromPoint(s.cursor));
}

void MouseMoved() {
  State& s = S();
  if (s.move.top_level) {
    WindowData* top = Resolve(s.move.top_level);
    if (!top) {
      s.move = {};
    } else if (CWnd* obj = top->obj) {
      obj->SetWindowPos(nullptr, s.move.start.left + s.cursor.x - s.move.anchor.x,
                        s.move.start.top + s.cursor.y - s.move.anchor.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
  }
  HWND target = PointerTarget();
  UpdateLeave(target);
  if (!target) {
    // Over a window that takes no input (behind a modal dialog): no window
    // chooses the shape, so it is the plain arrow, not the last drag's.
    if (WindowFromPoint(s.cursor)) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return;
  }
  if (s.track.hwnd == target) s.track.hover_since = UiNowMs();
  PostMouse(target, WM_MOUSEMOVE, true);
}

void Button(const RawInput& in, bool down) {
  State& s = S();
  int b = std::clamp(in.button, 0, 2);
  s.buttons[b] = down;
  if (!down && b == 0 && s.move.top_level) {
    s.move = {};
    return;
  }
  HWND target = PointerTarget();
  UpdateLeave(target);
  if (!target) return;
  if (s.track.hwnd == target) s.track.hover_since = UiNowMs();
  WindowData* w = Resolve(target);
  if (down) {
    WindowData* top = TopLevelOf(w);
    if (top && !(top->ex_style & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE))) s.active = top->handle;
  }
  UINT message = b == 0 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
  if (down && b == 0) {
    std::uint64_t now = UiNowMs();
    bool near = std::abs(s.cursor.x - s.last_click_pt.x) <= kDoubleClickDistance &&
                std::abs(s.cursor.y - s.last_click_pt.y) <= kDoubleClickDistance;
    if ((w->class_style & CS_DBLCLKS) && s.last_click_hwnd == target && near &&
        now - s.last_click_time <= kDoubleClickMs) {
      message = WM_LBUTTONDBLCLK;
      s.last_click_hwnd = nullptr;
    } else {
      s.last_click_hwnd = target;
      s.last_click_time = now;
      s.last_click_pt = s.cursor;
    }
  }
  PostMouse(target, message, true);
}

POINT Confined(POINT p) {
  State& s = S();
  if (!s.confine) return p;
  const RECT& r = *s.confine;
  return POINT{std::clamp<LONG>(p.x, r.left, std::max(r.left, r.right - 1)),
               std::clamp<LONG>(p.y, r.top, std::max(r.top, r.bottom - 1))};
}

// The keyboard goes to the focus, unless a modal window has disabled the
// focus's top-level (it keeps the focus for when the modal window ends): then
// to the active window, the modal one, so Escape and Enter reach it.
HWND KeyTarget() {
  State& s = S();
  if (WindowData* focus = Resolve(s.focus)) {
    WindowData* top = TopLevelOf(focus);
    if (!top || !(top->style & WS_DISABLED)) return s.focus;
  }
  if (s.active && Resolve(s.active)) return s.active;
  return nullptr;
}
}  // namespace

void ProcessRawInput(const RawInput& in) {
  State& s = S();
  switch (in.kind) {
    case RawInput::Kind::kMouseMove:
      s.cursor = Confined(POINT{in.x, in.y});
      MouseMoved();
      break;
    case RawInput::Kind::kButtonDown:
    case RawInput::Kind::kButtonUp:
      s.cursor = Confined(POINT{in.x, in.y});
      Button(in, in.kind == RawInput::Kind::kButtonDown);
      // Confinement lasts while the button is held, whatever the window
      // that asked for it does with the release.
      if (in.kind == RawInput::Kind::kButtonUp && in.button == 0) ReleaseConfinement();
      break;
    case RawInput::Kind::kWheel: {
      s.cursor = POINT{in.x, in.y};
      // The window under the pointer scrolls, as on the desktops, wherever
      // the keyboard is; behind a modal dialog nothing does. Off the
      // program's windows, the focus window.
      const HWND under = WindowFromPoint(s.cursor);
      HWND target = under ? Receiver(under) : KeyTarget();
      if (target)
        PostInternal(MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(KeyFlags(), in.delta), MAKELPARAM(in.x, in.y),
                         static_cast<DWORD>(UiNowMs()), s.cursor});
      break;
    }
    case RawInput::Kind::kKeyDown:
    case RawInput::Kind::kKeyUp: {
      bool down = in.kind == RawInput::Kind::kKeyDown;
      bool was = s.keys[in.vk & 0xFF];
      s.keys[in.vk & 0xFF] = down;
      HWND target = KeyTarget();
      if (!target) {
        s.sync_keys[in.vk & 0xFF] = down;  // no message to carry it
        break;
      }
      std::uint32_t flags = 1;
      if (was) flags |= 0x40000000u;
      if (!down) flags |= 0xC0000000u;
      PostInternal(MSG{target, down ? WM_KEYDOWN : WM_KEYUP, in.vk, static_cast<LPARAM>(flags),
                       static_cast<DWORD>(UiNowMs()), s.cursor});
      break;
    }
    case RawInput::Kind::kComposition: {
      HWND target = KeyTarget();
      DWORD now = static_cast<DWORD>(UiNowMs());
      if (in.text.empty()) {
        if (s.composing) {
          s.composition.clear();
          PostInternal(MSG{s.composing, WM_IME_COMPOSITION, 0, 0, now, s.cursor});
          PostInternal(MSG{s.composing, WM_IME_ENDCOMPOSITION, 0, 0, now, s.cursor});
          s.composing = nullptr;
        }
        break;
      }
      if (!target) break;
      if (s.composing != target) {
        if (s.composing) PostInternal(MSG{s.composing, WM_IME_ENDCOMPOSITION, 0, 0, now, s.cursor});
        s.composing = target;
        PostInternal(MSG{target, WM_IME_STARTCOMPOSITION, 0, 0, now, s.cursor});
      }
      s.composition = in.text;
      s.composition_cursor = in.cursor;
      PostInternal(MSG{target, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS, now, s.cursor});
      break;
    }
    case RawInput::Kind::kFocusLost:
      // Another program has the keyboard: nothing may stay grabbed.
      ReleaseConfinement();
      if (s.capture) ReleaseCapture();
      break;
    case RawInput::Kind::kText: {
      HWND target = KeyTarget();
      if (s.composing) {
        // The composition's result replaces it.
        s.composition.clear();
        PostInternal(MSG{s.composing, WM_IME_ENDCOMPOSITION, 0, GCS_RESULTSTR, static_cast<DWORD>(UiNowMs()), s.cursor});
        s.composing = nullptr;
      }
      if (!target) break;
      for (char16_t cp : vs::Utf8ToUtf16(in.text))
        PostInternal(MSG{target, WM_CHAR, cp, 1, static_cast<DWORD>(UiNowMs()), s.cursor});
      break;
    }
    case RawInput::Kind::kDropFiles:
      DropFiles(in);
      break;
    case RawInput::Kind::kClose:
    case RawInput::Kind::kExpose:
      for (HWND h : s.top_levels) {
        WindowData* w = Resolve(h);
        if (!w || w->backend_id != in.top_level) continue;
        if (in.kind == RawInput::Kind::kClose)
          PostInternal(MSG{h, WM_CLOSE, 0, 0, static_cast<DWORD>(UiNowMs()), s.cursor});
        else
          AddDirty(w, Region::FromRect(RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)}));
      }
      break;
  }
}

void CheckHover() {
  State& s = S();
  if (!s.track.hwnd || !s.track.hover) return;
  if (UiNowMs() - s.track.hover_since < s.track.hover_time) return;
  if (PointerTarget() != s.track.hwnd) return;
  s.track.hover = false;
  PostMouse(s.track.hwnd, WM_MOUSEHOVER, false);
}

std::optional<std::uint64_t> NextHoverDue() {
  State& s = S();
  if (!s.track.hwnd || !s.track.hover) return std::nullopt;
  return s.track.hover_since + s.track.hover_time;
}

void ReleaseConfinement() {
  State& s = S();
  if (!s.confine) return;
  s.confine.reset();
  s.confine_owner = nullptr;
  if (s.backend)
    for (HWND h : s.top_levels)
      if (WindowData* t = Resolve(h); t && t->backend_id >= 0) s.backend->ConfineCursor(t->backend_id, nullptr);
}

void ForgetWindowInput(HWND hwnd) {
  State& s = S();
  if (s.confine_owner == hwnd) ReleaseConfinement();
  if (s.composing == hwnd) {
    s.composing = nullptr;
    s.composition.clear();
  }
  if (s.track.hwnd == hwnd) s.track = {};
  if (s.last_click_hwnd == hwnd) s.last_click_hwnd = nullptr;
}

}  // namespace vs::layer

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  State& s = S();
  if (!tme || !Resolve(tme->hwndTrack)) return FALSE;
  if (tme->dwFlags & TME_CANCEL) {
    if (s.track.hwnd == tme->hwndTrack) {
      if (tme->dwFlags & TME_HOVER) s.track.hover = false;
      if (tme->dwFlags & TME_LEAVE) s.track.leave = false;
    }
    return TRUE;
  }
  if (PointerTarget() != tme->hwndTrack) {
    // The pointer is not over the window: the leave notice comes at once.
    if (tme->dwFlags & TME_LEAVE)
      PostInternal(MSG{tme->hwndTrack, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(vs::UiNowMs()), s.cursor});
    return TRUE;
  }
  if (s.track.hwnd != tme->hwndTrack) s.track = {};
  s.track.hwnd = tme->hwndTrack;
  if (tme->dwFlags & TME_LEAVE) s.track.leave = true;
  if (tme->dwFlags & TME_HOVER) {
    s.track.hover = true;
    s.track.hover_time = tme->dwHoverTime == HOVER_DEFAULT ? 400 : std::max<DWORD>(tme->dwHoverTime, 1);
    s.track.hover_since = vs::UiNowMs();
  }
  return TRUE;
}

HWND GetFocus() { return Resolve(S().focus) ? S().focus : nullptr; }
HWND GetCapture() { return Resolve(S().capture) ? S().capture : nullptr; }
HWND GetActiveWindow() { return Resolve(S().active) ? S().active : nullptr; }

HWND SetCapture(HWND hwnd) {
  State& s = S();
  if (!Resolve(hwnd)) return nullptr;
  HWND old = s.capture;
  if (old && old != hwnd && s.confine_owner == old) ReleaseConfinement();
  s.capture = hwnd;
  if (s.backend) s.backend->CaptureMouse(true);
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  if (!IsUi()) return FALSE;
  State& s = S();
  HWND old = s.capture;
  if (old && s.confine_owner == old) ReleaseConfinement();
  s.capture = nullptr;
  if (s.backend) s.backend->CaptureMouse(false);
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

namespace vs::layer {
void DropFocusWithin(HWND hwnd) {
  State& s = S();
  const HWND old = GetFocus();
  WindowData* w = Resolve(old);
  while (w && w->handle != hwnd) w = w->IsChild() ? Resolve(w->parent) : nullptr;
  if (!w) return;
  s.focus = nullptr;
  ::SendMessage(old, WM_KILLFOCUS, 0, 0);
}
}  // namespace vs::layer

CWnd* CWnd::SetFocus() {
  State& s = S();
  HWND self = m_hWnd;  // the focus handlers may delete this object
  WindowData* w = Resolve(self);
  if (!w || (w->style & WS_DISABLED)) return nullptr;
  HWND old = GetFocus();
  if (old == self) return FromHandle(old);
  s.focus = self;
  if (WindowData* top = TopLevelOf(w); top && !(top->ex_style & WS_EX_TOOLWINDOW)) s.active = top->handle;
  if (old) ::SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(self), 0);
  if (Resolve(self) && s.focus == self) ::SendMessage(self, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return FromHandle(old);
}

BOOL GetCursorPos(POINT* p) {
  if (!p || !IsUi()) return FALSE;
  *p = S().cursor;
  return TRUE;
}

SHORT GetKeyState(int vk) {
  if (!IsUi()) return 0;
  State& s = S();
  bool down = vk == VK_LBUTTON ? s.buttons[0] : vk == VK_RBUTTON ? s.buttons[1] : s.sync_keys[vk & 0xFF];
  return down ? static_cast<SHORT>(0x8000) : 0;
}

// The default procedure: what a window without own handling does.
const vs::MessageMapBase& CWnd::Map() {
  static const vs::MessageMap<CWnd> map{{
      vs::OnEraseBkgnd<&CWnd::OnDefaultErase>(),
      vs::OnMessage<&CWnd::OnDefaultNcButtonDown>(WM_NCLBUTTONDOWN),
      vs::OnSignal<&CWnd::OnDefaultClose>(WM_CLOSE),
      vs::OnMessage<&CWnd::OnDefaultSetText>(WM_SETTEXT),
      vs::OnMessage<&CWnd::OnDefaultGetText>(WM_GETTEXT),
      vs::OnMessage<&CWnd::OnDefaultNcCalcSize>(WM_NCCALCSIZE),
      vs::OnMessage<&CWnd::OnDefaultSetCursor>(WM_SETCURSOR),
  }};
  return map;
}

BOOL CWnd::OnDefaultErase(CDC* dc) {
  // Windows without own erasing show the dialog face colour.
  RECT r;
  GetClientRect(&r);
  if (dc) dc->FillSolidRect(r, vs::palette::kWindow);
  return TRUE;
}

void CWnd::OnDefaultNcButtonDown(WPARAM hit, LPARAM) {
  State& s = S();
  if (hit != HTCAPTION || !s.buttons[0]) return;
  WindowData* top = TopLevelOf(Resolve(m_hWnd));
  if (top) s.move = MoveDrag{top->handle, s.cursor, top->rect};
}

void CWnd::OnDefaultClose() { DestroyWindow(); }

BOOL CWnd::OnDefaultSetCursor(WPARAM under, LPARAM hit_and_message) {
  const HWND self = m_hWnd;
  WindowData* w = Resolve(self);
  if (!w) return FALSE;
  // A parent may choose the shape over its children (a drag it runs).
  if (w->IsChild() && ::SendMessage(w->parent, WM_SETCURSOR, under, hit_and_message)) return TRUE;
  // Asked on behalf of a child: the child shows its own class cursor.
  if (reinterpret_cast<HWND>(under) != self || !(w = Resolve(self))) return FALSE;
  HCURSOR shape = static_cast<SHORT>(LOWORD(hit_and_message)) == HTCLIENT ? w->class_cursor
                                                                          : LoadCursor(nullptr, IDC_ARROW);
  if (!shape) return FALSE;
  ::SetCursor(shape);
  return TRUE;
}

void CWnd::OnDefaultNcCalcSize(WPARAM valid, LPARAM params) {
  // The window's own scroll bars take their width from the client area.
  if (!valid || !params) return;
  RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(params)->rgrc[0];
  DWORD style = GetStyle();
  if (style & WS_VSCROLL) {
    if (GetExStyle() & WS_EX_LEFTSCROLLBAR)
      r.left = std::min(r.right, r.left + GetSystemMetrics(SM_CXVSCROLL));
    else
      r.right = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
  }
  if (style & WS_HSCROLL) r.bottom = std::max(r.top, r.bottom - GetSystemMetrics(SM_CYHSCROLL));
}


BOOL ClipCursor(const RECT* rect) {
  if (!IsUi()) return FALSE;
  State& s = S();
  if (!rect) {
    ReleaseConfinement();
    return TRUE;
  }
  // The window it serves: the one holding the mouse, else the one under it.
  HWND owner = s.capture ? s.capture : WindowFromPoint(s.cursor);
  WindowData* top = TopLevelOf(Resolve(owner));
  s.confine = *rect;
  s.confine_owner = owner;
  if (s.backend && top && top->backend_id >= 0) {
    RECT local = OffsetRectBy(*rect, -top->rect.left, -top->rect.top);
    s.backend->ConfineCursor(top->backend_id, &local);
  }
  s.cursor = Confined(s.cursor);
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect || !IsUi()) return FALSE;
  State& s = S();
  *rect = s.confine ? *s.confine : RECT{0, 0, s.backend ? s.backend->ScreenSize().cx : 1280,
                                          s.backend ? s.backend->ScreenSize().cy : 1024};
  return TRUE;
}

std::string vs::GetCompositionText(HWND hwnd, int* cursor) {
  State& s = S();
  if (!IsUi() || s.composing != hwnd) return {};
  if (cursor) *cursor = s.composition_cursor;
  return s.composition;
}

void vs::SetClipboardText(const std::string& text) {
  if (Backend* b = CurrentBackend()) b->SetClipboardText(text);
}

std::string vs::GetClipboardText() {
  Backend* b = CurrentBackend();
  return b ? b->GetClipboardText() : std::string();
}
