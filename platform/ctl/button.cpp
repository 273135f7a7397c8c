#include "ctl/button.h"

BOOL CButton::Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "BUTTON", text, style | WS_CHILD, rect, parent, id);
}

UINT CButton::GetState() const {
  UINT state = check_ ? BST_CHECKED : 0;
  if (pushed_) state |= BST_PUSHED;
  if (GetFocus() == m_hWnd) state |= BST_FOCUS;
  return state;
}

void CButton::SetCheck(int check) {
  if (check_ == check) return;
  check_ = check;
  Invalidate();
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
  ModifyStyle(BS_TYPEMASK, style & BS_TYPEMASK);
  if (redraw) Invalidate();
}

void CButton::Click() {
  CWnd* parent = GetParent();
  HWND self = m_hWnd;
  if (parent) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(self));
}

void CButton::PaintButton() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  if (GetButtonStyle() == BS_OWNERDRAW) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemAction = ODA_DRAWENTIRE;
    if (pushed_) item.itemState |= ODS_SELECTED;
    if (!IsWindowEnabled()) item.itemState |= ODS_DISABLED;
    if (GetFocus() == m_hWnd) item.itemState |= ODS_FOCUS;
    item.hwndItem = m_hWnd;
    item.hDC = &dc;
    item.rcItem = client;
    DrawItem(&item);
    return;
  }
  // A plain button in the dialog palette, for windows without a skin.
  bool enabled = IsWindowEnabled();
  dc.FillSolidRect(client, pushed_ ? RGB(0x1F, 0x6F, 0xB0) : RGB(0x3A, 0x41, 0x4F));
  dc.FrameRect(client, RGB(0x5C, 0x66, 0x78));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(enabled ? RGB(0xF2, 0xF4, 0xF7) : RGB(0x80, 0x86, 0x90));
  dc.SelectFont(GetFont());
  dc.DrawText(GetWindowText(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CButton::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      PaintButton();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      tracking_ = true;
      pushed_ = true;
      SetCapture();
      if (GetStyle() & WS_TABSTOP) SetFocus();
      Invalidate();
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_) {
        RECT r;
        GetClientRect(&r);
        bool inside = PtInRect(r, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        if (inside != pushed_) {
          pushed_ = inside;
          Invalidate();
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!tracking_) return 0;
      tracking_ = false;
      bool was_pushed = pushed_;
      pushed_ = false;
      if (GetCapture() == m_hWnd) ReleaseCapture();
      Invalidate();
      if (was_pushed) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (tracking_ && reinterpret_cast<HWND>(lparam) != m_hWnd) {
        tracking_ = false;
        pushed_ = false;
        Invalidate();
      }
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE) {
        space_down_ = true;
        pushed_ = true;
        Invalidate();
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wparam == VK_SPACE && space_down_) {
        space_down_ = false;
        pushed_ = false;
        Invalidate();
        Click();
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      if (space_down_) {
        space_down_ = false;
        pushed_ = false;
        Invalidate();
      }
      break;
    case BM_GETCHECK:
      return check_;
    case BM_SETCHECK:
      SetCheck(static_cast<int>(wparam));
      return 0;
    case BM_GETSTATE:
      return GetState();
    case BM_SETSTYLE:
      SetButtonStyle(static_cast<UINT>(wparam), static_cast<BOOL>(lparam));
      return 0;
    case BM_CLICK:
      Click();
      return 0;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}
