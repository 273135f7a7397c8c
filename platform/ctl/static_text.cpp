#include "ctl/static_text.h"

BOOL CStatic::Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "STATIC", text, style | WS_CHILD, rect, parent, id);
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;  // the parent's freshly painted face shows through
    case WM_PAINT: {
      CPaintDC dc(this);
      RECT r;
      GetClientRect(&r);
      DWORD align = GetStyle() & SS_TYPEMASK;
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(colour_);
      dc.SelectFont(GetFont());
      dc.DrawText(GetWindowText(), &r,
                  DT_WORDBREAK | (align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT));
      return 0;
    }
    case WM_LBUTTONUP:
      if ((GetStyle() & SS_NOTIFY) && GetParent())
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
      return 0;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}
