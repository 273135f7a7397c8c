/*
 * Feeds mouse, key, focus, capture and enable messages to the state tracker, which answers with a
 * set of effect flags, and carries those flags out in Apply. The handlers decide nothing about
 * presses or clicks themselves; they add only what the tracker cannot know, such as whether the
 * pointer is inside the window. Painting reads the tracker's state back, either into a
 * DRAWITEMSTRUCT for owner-drawn buttons or into a plain default look.
 */
#include "ctl/button.h"

#include "gfx/palette.h"

BOOL CButton::Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "BUTTON", text, style | WS_CHILD, rect, parent, id);
}

const vs::MessageMap<CButton>& CButton::Map() {
  // Windows sends a double-click message in place of the second button-down, so both go to
  // OnButtonDown; otherwise every other press of a fast series would be lost.
  static const vs::MessageMap<CButton> map{{
      vs::OnEraseBkgnd<&CButton::OnErase>(),
      vs::OnPaint<&CButton::OnPaintMessage>(),
      vs::OnMouse<&CButton::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CButton::OnButtonDown>(WM_LBUTTONDBLCLK),
      vs::OnMouse<&CButton::OnButtonUp>(WM_LBUTTONUP),
      vs::OnMouse<&CButton::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnWindowChange<&CButton::OnCaptureChanged>(WM_CAPTURECHANGED),
      vs::OnKey<&CButton::OnKeyDown>(WM_KEYDOWN),
      vs::OnKey<&CButton::OnKeyUp>(WM_KEYUP),
      vs::OnWindowChange<&CButton::OnKillFocus>(WM_KILLFOCUS),
      vs::OnFlag<&CButton::OnEnable>(WM_ENABLE),
      vs::OnMessage<&CButton::OnGetCheck>(BM_GETCHECK),
      vs::OnMessage<&CButton::OnSetCheck>(BM_SETCHECK),
      vs::OnMessage<&CButton::OnGetState>(BM_GETSTATE),
      vs::OnMessage<&CButton::OnSetStyle>(BM_SETSTYLE),
      vs::OnMessage<&CButton::OnClickMessage>(BM_CLICK),
  }, &CWnd::Map()};
  return map;
}

UINT CButton::GetState() const {
  UINT state = state_.Checked() ? BST_CHECKED : 0;
  if (state_.Pressed()) state |= BST_PUSHED;
  if (GetFocus() == m_hWnd) state |= BST_FOCUS;
  return state;
}

void CButton::SetCheck(int check) { Apply(state_.SetChecked(check)); }

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
  // Only the type bits are replaced; the window's other style bits stay as they are.
  ModifyStyle(BS_TYPEMASK, style & BS_TYPEMASK);
  if (redraw) Invalidate();
}

void CButton::Apply(unsigned effects) {
  // Changing capture sends WM_CAPTURECHANGED, which can re-enter Apply through OnCaptureChanged,
  // so the handle is kept in a local. The click goes last because the parent's handler may destroy
  // the button, and no member is touched after it.
  HWND self = m_hWnd;
  if ((effects & ButtonStateTracker::kCapture) && GetCapture() != self) SetCapture();
  if ((effects & ButtonStateTracker::kReleaseCapture) && GetCapture() == self) ReleaseCapture();
  if (effects & ButtonStateTracker::kRepaint) Invalidate(FALSE);
  if ((effects & ButtonStateTracker::kClick) && IsWindow(self)) vs::NotifyParentCommand(this, BN_CLICKED);
}

bool CButton::IsInside(POINT p) const {
  CRgn region;
  // A window with a region is hit only inside that shape; RGN_ERROR means it has none and the
  // client rectangle decides.
  if (GetWindowRgn(&region) != RGN_ERROR) return region.Contains(p.x, p.y);
  RECT r;
  GetClientRect(&r);
  return PtInRect(r, p);
}

UINT CButton::ItemState() const {
  UINT state = 0;
  if (state_.Pressed()) state |= ODS_SELECTED;
  if (!IsWindowEnabled()) state |= ODS_DISABLED;
  if (state_.Checked()) state |= ODS_CHECKED;
  if (GetFocus() == m_hWnd) state |= ODS_FOCUS;
  return state;
}

void CButton::OnButtonDown(UINT, POINT point) {
  // The tracker is updated before SetFocus, which runs focus handlers at once; capture and repaint
  // follow after them.
  unsigned effects = state_.ButtonDown(true);
  if (GetStyle() & WS_TABSTOP) SetFocus();
  Apply(effects);
}

void CButton::OnButtonUp(UINT, POINT point) { Apply(state_.ButtonUp(IsInside(point))); }

void CButton::OnMouseMove(UINT, POINT point) { Apply(state_.PointerMoved(IsInside(point))); }

void CButton::OnCaptureChanged(HWND taker) {
  // When the taker is this same window the capture has not been lost, so the press goes on.
  if (taker != m_hWnd) Apply(state_.CaptureLost());
}

bool CButton::OnKeyDown(UINT vk, UINT, UINT) {
  unsigned effects = state_.KeyDown(vk);
  Apply(effects);
  // False for a key that the tracker asks nothing for.
  return effects != ButtonStateTracker::kNothing;
}

bool CButton::OnKeyUp(UINT vk, UINT, UINT) {
  unsigned effects = state_.KeyUp(vk);
  Apply(effects);
  return effects != ButtonStateTracker::kNothing;
}

void CButton::OnKillFocus(HWND) { Apply(state_.FocusLost()); }

void CButton::OnEnable(BOOL enabled) { Apply(state_.SetEnabled(enabled != FALSE)); }

void CButton::PaintButton(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  if (GetButtonStyle() == BS_OWNERDRAW) {
    // The item lives on the stack and refers to the current paint's device context, so DrawItem
    // must not keep either after it returns.
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ItemState();
    item.hwndItem = m_hWnd;
    item.hDC = &dc;
    item.rcItem = client;
    DrawItem(&item);
    return;
  }
  // A plain button in the dialog palette, for windows without a skin.
  bool enabled = IsWindowEnabled();
  dc.FillSolidRect(client, state_.Pressed() ? vs::palette::kAccentPressed : vs::palette::kFace);
  dc.FrameRect(client, vs::palette::kFrame);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(enabled ? vs::palette::kText : vs::palette::kGrayText);
  dc.SelectFont(GetFont());
  dc.DrawText(GetWindowText(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}
