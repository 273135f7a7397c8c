#include "ctl/static_text.h"

BOOL CStatic::Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "STATIC", text, style | WS_CHILD, rect, parent, id);
}

const vs::MessageMap<CStatic>& CStatic::Map() {
  static const vs::MessageMap<CStatic> map{{
      vs::OnEraseBkgnd<&CStatic::OnErase>(),
      vs::OnPaint<&CStatic::OnPaint>(),
      vs::OnMouse<&CStatic::OnButtonUp>(WM_LBUTTONUP),
  }, &CWnd::Map()};
  return map;
}

void CStatic::OnPaint(CDC& dc) {
  RECT r;
  GetClientRect(&r);
  DWORD align = GetStyle() & SS_TYPEMASK;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour_);
  dc.SelectFont(GetFont());
  dc.DrawText(GetWindowText(), &r,
              DT_WORDBREAK | DT_END_ELLIPSIS | (align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT));
}

void CStatic::OnButtonUp(UINT, POINT) {
  if (GetStyle() & SS_NOTIFY) vs::NotifyParentCommand(this, 0);
}
