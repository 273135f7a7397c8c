#include "ui/shell/panel_place.h"

namespace {
constexpr const char* kClass = "VistrelPanelPlace";
}

BOOL CPanelPlace::Create(const std::string& name, const RECT& rect, CWnd* parent, UINT id, bool visible,
                         COLORREF face) {
  name_ = name;
  face_ = face;
  return CreateEx(0, kClass, name, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), rect,
                  parent, id);
}

void CPanelPlace::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, face_);
}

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

BOOL CTabGroupPlace::CreateGroup(const std::string& name, const RECT& area, CWnd* parent, UINT id, int pages) {
  if (!Create(name, area, parent, id, false)) return FALSE;
  const RECT page{0, kTabRowHeight, RectWidth(area), RectHeight(area)};
  for (int i = 0; i < pages; ++i) {
    auto p = std::make_unique<CPanelPlace>();
    if (p->Create(name + " page " + std::to_string(i), page, this, 1000 + i, i == 0, RGB(0x14, 0x17, 0x1C)))
      pages_.push_back(std::move(p));
  }
  return TRUE;
}

void CTabGroupPlace::ShowPage(int index) {
  if (index < 0 || index >= PageCount()) return;
  for (int i = 0; i < PageCount(); ++i) pages_[i]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
  current_ = index;
}
