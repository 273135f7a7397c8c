/*
 * Routes each window message through a chain of row tables, from the most derived class towards
 * the base, until a handler takes it. While a handler runs, the window's frame_ points to a record
 * of the message and the next table down, which lets Default() resume the search there. Control
 * notices go first to the control in reflected form, then to the parent by SendMessage.
 */
#include "win/message_map.h"

bool vs::MessageRow::Matches(UINT msg, WPARAM wparam, LPARAM lparam) const {
  if (msg != message) return false;
  UINT id = 0, notice = 0;
  if (msg == WM_COMMAND || msg == OCM_COMMAND) {
    id = LOWORD(wparam);
    notice = HIWORD(wparam);
  } else if (msg == WM_NOTIFY || msg == OCM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (!header) return false;
    id = static_cast<UINT>(header->idFrom);
    notice = header->code;
  } else {
    return true;
  }
  // Reflected forms skip the id range, since the control is receiving its own notice.
  if (msg == WM_COMMAND || msg == WM_NOTIFY)
    if (id < id_first || id > id_last) return false;
  return code == kAnyCode || code == notice;
}

namespace vs {

bool DispatchFromMap(CWnd& self, const MessageMapBase* from, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) {
  for (const MessageMapBase* map = from; map; map = map->Base()) {
    for (const MessageRow& row : map->Rows()) {
      if (!row.Matches(message, wparam, lparam)) continue;
      // Must be made before the handler runs: if the handler deletes self, restoring frame_ would
      // write to freed memory.
      WindowLife life(&self);
      // The resume point is the base table, so Default() passes over any later rows of this same
      // table.
      CWnd::DispatchFrame frame{message, wparam, lparam, map->Base(), self.frame_};
      self.frame_ = &frame;
      bool handled = row.invoke(self, message, wparam, lparam, result);
      // A handler that deleted its own window object handled the message.
      if (!life) return true;
      self.frame_ = frame.outer;
      if (handled) return true;
    }
  }
  return false;
}

LRESULT NotifyParent(CWnd* control, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!control || !control->m_hWnd) return 0;
  // Kept apart from the object, which the reflected handler may delete.
  HWND self = control->m_hWnd;
  CWnd* parent = control->GetParent();
  HWND parent_handle = parent ? parent->m_hWnd : nullptr;
  LRESULT own = 0;
  bool reflected = DispatchFromMap(*control, control->GetMessageMap(), WM_REFLECT_BASE + message, wparam, lparam, &own);
  // A control without a parent also leaves here, with its own result.
  if (!IsWindow(self) || !IsWindow(parent_handle)) return own;
  LRESULT answer = ::SendMessage(parent_handle, message, wparam, lparam);
  return message == WM_NOTIFY && reflected ? own : answer;
}

LRESULT NotifyParentCommand(CWnd* control, UINT code) {
  if (!control || !control->m_hWnd) return 0;
  return NotifyParent(control, WM_COMMAND, MAKEWPARAM(control->GetDlgCtrlID(), code),
                      reinterpret_cast<LPARAM>(control->m_hWnd));
}

}  // namespace vs

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  vs::DispatchFromMap(*this, GetMessageMap(), message, wparam, lparam, &result);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  // Starting at CWnd's own table bypasses the rows of derived classes.
  vs::DispatchFromMap(*this, &CWnd::Map(), message, wparam, lparam, &result);
  return result;
}

LRESULT CWnd::Default() {
  if (!frame_) return 0;
  DispatchFrame current = *frame_;
  LRESULT result = 0;
  vs::DispatchFromMap(*this, current.next, current.message, current.wparam, current.lparam, &result);
  return result;
}

const vs::MessageMapBase* CWnd::GetMessageMap() const { return &Map(); }
