/*
 * Provides a plain child window that fills its whole client area itself and relays its controls'
 * commands upward.
 */
#include "ui/shell/panel_place.h"

namespace {
constexpr const char* kClass = "VistrelPanelPlace";
}

BOOL CPanelPlace::Create(const std::string& name, const RECT& rect, CWnd* parent, UINT id, bool visible,
                         COLORREF face) {
  name_ = name;
  // Stored before CreateEx, so a paint during creation already has its colour.
  face_ = face;
  return CreateEx(0, kClass, name, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), rect,
                  parent, id);
}

void CPanelPlace::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, face_);
}

// The parent's answer goes back to the sender; without a parent the answer is 0.
LRESULT CPanelPlace::OnChildCommand(WPARAM w, LPARAM l) {
  CWnd* parent = GetParent();
  return parent ? parent->SendMessage(WM_COMMAND, w, l) : 0;
}

const vs::MessageMap<CPanelPlace>& CPanelPlace::Map() {
  static const vs::MessageMap<CPanelPlace> map{{
      vs::OnPaint<&CPanelPlace::OnPaint>(),
      vs::OnEraseBkgnd<&CPanelPlace::OnErase>(),
      vs::OnMessage<&CPanelPlace::OnChildCommand>(WM_COMMAND),
  }, &CWnd::Map()};
  return map;
}
