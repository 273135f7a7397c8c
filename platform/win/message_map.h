// Message maps: a window class lists the messages it handles as rows of a
// table instead of writing a switch. A row names the message (and for
// commands and notifications the control id and code) and a member function;
// a shared decoder unpacks wParam and lParam into the member's typed
// arguments:
//
//   class CZRCheckBox : public CButton {
//     ...
//     const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
//     static const vs::MessageMap<CZRCheckBox>& Map();
//   };
//   const vs::MessageMap<CZRCheckBox>& CZRCheckBox::Map() {
//     static const vs::MessageMap<CZRCheckBox> map{{
//         vs::OnPaint<&CZRCheckBox::OnPaint>(),                 // void OnPaint(CDC& dc)
//         vs::OnMouse<&CZRCheckBox::OnLButtonDown>(WM_LBUTTONDOWN),  // void (UINT flags, POINT pt)
//         vs::OnReflectCommand<&CZRCheckBox::OnClicked>(BN_CLICKED), // void ()
//     }, &CButton::Map()};
//     return map;
//   }
//
// Each table chains to its base class's table: a message finds the first
// matching row of the most derived table, then of its base, and so on; with
// none, the window's default procedure runs. A handler that wants the
// behaviour it replaces calls CWnd::Default(), which goes on with the next
// matching row below the handler's table (then the default procedure).
//
// Return values: a handler returning void handled the message (result 0); one
// returning bool handled it only when true (false falls through as if the row
// did not exist); any other return type is the message's result.
//
// Notifications of a control (WM_COMMAND codes, WM_NOTIFY) are first offered
// to the control itself as reflected messages (OCM_COMMAND, OCM_NOTIFY), then
// sent to the parent: see vs::NotifyParent.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "win/wnd.h"

// Reflected notifications: the message a control gets for its own notice.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
constexpr UINT OCM_COMMAND = WM_REFLECT_BASE + WM_COMMAND;
constexpr UINT OCM_NOTIFY = WM_REFLECT_BASE + WM_NOTIFY;

// The header of every WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

namespace vs {

// One row of a table. id_first..id_last and code restrict WM_COMMAND,
// WM_NOTIFY and their reflected forms; kAnyCode matches every code.
struct MessageRow {
  static constexpr UINT kAnyCode = 0xFFFFFFFF;
  UINT message = 0;
  UINT id_first = 0, id_last = 0xFFFF;
  UINT code = kAnyCode;
  // Runs the handler; false when it declined the message.
  bool (*invoke)(CWnd& self, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = nullptr;
  bool Matches(UINT message, WPARAM wparam, LPARAM lparam) const;
};

class MessageMapBase {
 public:
  MessageMapBase(std::initializer_list<MessageRow> rows, const MessageMapBase* base) : rows_(rows), base_(base) {}
  const MessageMapBase* Base() const { return base_; }
  const std::vector<MessageRow>& Rows() const { return rows_; }

 private:
  std::vector<MessageRow> rows_;
  const MessageMapBase* base_;
};

// The table of class T (the parameter documents whose table it is).
template <class T>
class MessageMap : public MessageMapBase {
 public:
  MessageMap(std::initializer_list<MessageRow> rows, const MessageMapBase* base = nullptr)
      : MessageMapBase(rows, base) {}
};

// Runs the first row that handles the message, searching from `from` down
// the chain; false when none did. CWnd::WindowProc calls it.
bool DispatchFromMap(CWnd& self, const MessageMapBase* from, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result);

// Sends a control's notification: first reflected to the control (OCM_*),
// then to its parent. For WM_NOTIFY the result is the control's own when its
// reflected row handled the notice, else the parent's.
LRESULT NotifyParent(CWnd* control, UINT message, WPARAM wparam, LPARAM lparam);
// WM_COMMAND with the control's id and the code.
LRESULT NotifyParentCommand(CWnd* control, UINT code);

namespace map_detail {

template <class F>
struct Member;
template <class C, class R, class... A>
struct Member<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
};
template <class C, class R, class... A>
struct Member<R (C::*)(A...) const> {
  using Class = C;
  using Result = R;
};

template <auto Fn>
using ClassOf = typename Member<decltype(Fn)>::Class;

// Calls the handler and turns its return value into (handled, result).
template <auto Fn, class... Args>
bool Call(CWnd& self, LRESULT* result, Args&&... args) {
  auto& obj = static_cast<ClassOf<Fn>&>(self);
  using R = typename Member<decltype(Fn)>::Result;
  if constexpr (std::is_void_v<R>) {
    (obj.*Fn)(std::forward<Args>(args)...);
    *result = 0;
    return true;
  } else if constexpr (std::is_same_v<R, bool>) {
    return (obj.*Fn)(std::forward<Args>(args)...);
  } else {
    *result = static_cast<LRESULT>((obj.*Fn)(std::forward<Args>(args)...));
    return true;
  }
}

inline POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace map_detail

// LRESULT / void / bool Fn(WPARAM, LPARAM): any message, undecoded.
template <auto Fn>
MessageRow OnMessage(UINT message) {
  return MessageRow{message, 0, 0xFFFF, MessageRow::kAnyCode,
                    [](CWnd& s, UINT, WPARAM w, LPARAM l, LRESULT* r) { return map_detail::Call<Fn>(s, r, w, l); }};
}

// void Fn(): WM_COMMAND with code 0 (button click, menu item) from one id.
template <auto Fn>
MessageRow OnCommand(UINT id) {
  return MessageRow{WM_COMMAND, id, id, 0,
                    [](CWnd& s, UINT, WPARAM, LPARAM, LRESULT* r) { return map_detail::Call<Fn>(s, r); }};
}

// void Fn(UINT id): WM_COMMAND with code 0 from any id of a range.
template <auto Fn>
MessageRow OnCommandRange(UINT first, UINT last) {
  return MessageRow{WM_COMMAND, first, last, 0, [](CWnd& s, UINT, WPARAM w, LPARAM, LRESULT* r) {
                      return map_detail::Call<Fn>(s, r, static_cast<UINT>(LOWORD(w)));
                    }};
}

// void Fn(): WM_COMMAND with a given notification code from one id.
template <auto Fn>
MessageRow OnControl(UINT code, UINT id) {
  return MessageRow{WM_COMMAND, id, id, code,
                    [](CWnd& s, UINT, WPARAM, LPARAM, LRESULT* r) { return map_detail::Call<Fn>(s, r); }};
}

// void Fn(NMHDR*, LRESULT*): WM_NOTIFY with a code from one id.
template <auto Fn>
MessageRow OnNotify(UINT code, UINT id) {
  return MessageRow{WM_NOTIFY, id, id, code, [](CWnd& s, UINT, WPARAM, LPARAM l, LRESULT* r) {
                      *r = 0;
                      LRESULT inner = 0;
                      bool done = map_detail::Call<Fn>(s, &inner, reinterpret_cast<NMHDR*>(l), r);
                      return done;
                    }};
}

// void / bool Fn(): the control's own WM_COMMAND notice with this code.
template <auto Fn>
MessageRow OnReflectCommand(UINT code) {
  return MessageRow{OCM_COMMAND, 0, 0xFFFF, code,
                    [](CWnd& s, UINT, WPARAM, LPARAM, LRESULT* r) { return map_detail::Call<Fn>(s, r); }};
}

// void / bool Fn(NMHDR*, LRESULT* result): the control's own WM_NOTIFY notice.
template <auto Fn>
MessageRow OnReflectNotify(UINT code) {
  return MessageRow{OCM_NOTIFY, 0, 0xFFFF, code, [](CWnd& s, UINT, WPARAM, LPARAM l, LRESULT* r) {
                      *r = 0;
                      LRESULT ignored = 0;
                      return map_detail::Call<Fn>(s, &ignored, reinterpret_cast<NMHDR*>(l), r);
                    }};
}

// void Fn(CDC& dc): WM_PAINT, with the paint context made around the call.
template <auto Fn>
MessageRow OnPaint() {
  return MessageRow{WM_PAINT, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM, LPARAM, LRESULT* r) {
                      CPaintDC dc(&s);
                      return map_detail::Call<Fn>(s, r, static_cast<CDC&>(dc));
                    }};
}

// BOOL Fn(CDC* dc): WM_ERASEBKGND.
template <auto Fn>
MessageRow OnEraseBkgnd() {
  return MessageRow{WM_ERASEBKGND, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM w, LPARAM, LRESULT* r) {
                      return map_detail::Call<Fn>(s, r, reinterpret_cast<CDC*>(w));
                    }};
}

// void Fn(UINT flags, POINT point): WM_MOUSEMOVE, button messages, WM_MOUSEHOVER.
template <auto Fn>
MessageRow OnMouse(UINT message) {
  return MessageRow{message, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM w, LPARAM l, LRESULT* r) {
                      return map_detail::Call<Fn>(s, r, static_cast<UINT>(w), map_detail::PointOf(l));
                    }};
}

// void Fn(UINT flags, short delta, POINT screen_point): WM_MOUSEWHEEL.
template <auto Fn>
MessageRow OnMouseWheel() {
  return MessageRow{WM_MOUSEWHEEL, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM w, LPARAM l, LRESULT* r) {
                      return map_detail::Call<Fn>(s, r, static_cast<UINT>(LOWORD(w)), static_cast<short>(HIWORD(w)),
                                                  map_detail::PointOf(l));
                    }};
}

// void / bool Fn(UINT vk, UINT repeat, UINT flags): WM_KEYDOWN, WM_KEYUP.
// void / bool Fn(UINT character, UINT repeat, UINT flags): WM_CHAR.
template <auto Fn>
MessageRow OnKey(UINT message) {
  return MessageRow{message, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM w, LPARAM l, LRESULT* r) {
                      auto bits = static_cast<std::uint32_t>(l);
                      return map_detail::Call<Fn>(s, r, static_cast<UINT>(w), static_cast<UINT>(bits & 0xFFFF),
                                                  static_cast<UINT>(bits >> 16));
                    }};
}

// void Fn(UINT_PTR id): WM_TIMER.
template <auto Fn>
MessageRow OnTimer() {
  return MessageRow{WM_TIMER, 0, 0xFFFF, MessageRow::kAnyCode,
                    [](CWnd& s, UINT, WPARAM w, LPARAM, LRESULT* r) { return map_detail::Call<Fn>(s, r, static_cast<UINT_PTR>(w)); }};
}

// void Fn(UINT type, int cx, int cy): WM_SIZE.
template <auto Fn>
MessageRow OnSize() {
  return MessageRow{WM_SIZE, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM w, LPARAM l, LRESULT* r) {
                      return map_detail::Call<Fn>(s, r, static_cast<UINT>(w), static_cast<int>(LOWORD(l)),
                                                  static_cast<int>(HIWORD(l)));
                    }};
}

// void Fn(HWND other): WM_SETFOCUS (other = the window that lost it),
// WM_KILLFOCUS (other = the window that gets it), WM_CAPTURECHANGED.
template <auto Fn>
MessageRow OnWindowChange(UINT message) {
  return MessageRow{message, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
                      HWND other = reinterpret_cast<HWND>(m == WM_CAPTURECHANGED ? static_cast<WPARAM>(l) : w);
                      return map_detail::Call<Fn>(s, r, other);
                    }};
}

// void Fn(UINT code, UINT position, HWND bar): WM_HSCROLL, WM_VSCROLL.
template <auto Fn>
MessageRow OnScroll(UINT message) {
  return MessageRow{message, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM w, LPARAM l, LRESULT* r) {
                      return map_detail::Call<Fn>(s, r, static_cast<UINT>(LOWORD(w)), static_cast<UINT>(HIWORD(w)),
                                                  reinterpret_cast<HWND>(l));
                    }};
}

// int / void Fn(): WM_CREATE (return -1 to refuse the window).
// void Fn(): WM_DESTROY, WM_MOUSELEAVE, and any message without arguments.
template <auto Fn>
MessageRow OnSignal(UINT message) {
  return MessageRow{message, 0, 0xFFFF, MessageRow::kAnyCode,
                    [](CWnd& s, UINT, WPARAM, LPARAM, LRESULT* r) { return map_detail::Call<Fn>(s, r); }};
}

// void / bool Fn(BOOL flag): WM_ENABLE, WM_SHOWWINDOW.
template <auto Fn>
MessageRow OnFlag(UINT message) {
  return MessageRow{message, 0, 0xFFFF, MessageRow::kAnyCode, [](CWnd& s, UINT, WPARAM w, LPARAM, LRESULT* r) {
                      return map_detail::Call<Fn>(s, r, static_cast<BOOL>(w));
                    }};
}

}  // namespace vs
