/*
 * Paints a flat face over the platform's combo box and filters its keys. Mouse messages set state_
 * through SetButtonState, which asks for a repaint; OnPaint then lets the platform draw and covers
 * the result with DrawFlat. Most handlers end in Default(), so the list still opens and selects as
 * usual.
 */
#include "ui/controls/kub_combo_box.h"

namespace {
// The platform's button colours of the skinned palette.
constexpr COLORREF kButtonHighlight = 0xFFFFFF, kButtonShadow = 0xA0A0A0;
}  // namespace

CKubComboBox::CKubComboBox()
    : m_highlight(kButtonHighlight),
      m_shadow(kButtonShadow),
      m_frame(kButtonHighlight),
      m_background(kButtonHighlight),
      m_arrowWidth(GetSystemMetrics(SM_CXHTHUMB)) {}

const vs::MessageMap<CKubComboBox>& CKubComboBox::Map() {
  static const vs::MessageMap<CKubComboBox> map{{
      vs::OnPaint<&CKubComboBox::OnPaint>(),
      vs::OnEraseBkgnd<&CKubComboBox::OnErase>(),
      vs::OnMouse<&CKubComboBox::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CKubComboBox::OnButtonUp>(WM_LBUTTONUP),
      vs::OnMouse<&CKubComboBox::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMessage<&CKubComboBox::OnMouseHover>(WM_MOUSEHOVER),
      vs::OnMessage<&CKubComboBox::OnMouseLeave>(WM_MOUSELEAVE),
  }, &CComboBox::Map()};
  return map;
}

RECT CKubComboBox::HitArea() const {
  RECT c;
  GetClientRect(&c);
  // The whole type field is compared because CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN
  // (2). With an edit field only the arrow reacts: a client width of 100 and an arrow of 17 give
  // 84 to 99 after the one-pixel inset.
  if ((GetStyle() & CBS_TYPEMASK) == CBS_DROPDOWN && EditField()) c.left = c.right - m_arrowWidth;
  return RECT{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
}

void CKubComboBox::SetButtonState(int state) {
  // Mouse moves arrive constantly; without this check each would repaint the control.
  if (state == state_) return;
  state_ = state;
  Invalidate(TRUE);
}

void CKubComboBox::OnPaint(CDC& dc) {
  // The extra edges of the platform's look go; the flat look goes on top.
  ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME, 0);
  // The platform paints first, or it would draw over the flat face.
  Default();
  DrawFlat(&dc, state_);
}

void CKubComboBox::DrawFlat(CDC* dc, int state) {
  RECT c;
  GetClientRect(&c);
  int a = m_arrowWidth;
  bool enabled = IsWindowEnabled();
  dc->FrameRect(c, enabled ? m_frame : m_shadow);
  // For a 120 x 24 client area and an arrow width of 17 the button is 102,2 to 119,22 and the text
  // area 4,4 to 99,20. After the inset below, the arrow is centred on 110,12.
  RECT b{c.right - 1 - a, c.top + 2, c.right - 1, c.bottom - 2};
  RECT t{c.left + 4, c.top + 4, c.right - a - 4, c.bottom - 4};
  dc->FrameRect(b, m_button);
  b = RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
  dc->FrameRect(b, m_button);
  int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
  std::vector<POINT> arrow{{x - 3, y - 2}, {x + 4, y - 2}, {x, y + 2}};
  if (enabled) {
    dc->FillSolidRect(t, 0xFFFFFF);
    dc->FillSolidRect(b, m_button);
    if (state == kHover) dc->FillSolidRect(b, m_hover);
    // The shadow colour on the top and left edges makes the button look sunk.
    if (state == kPressed) dc->Draw3dRect(b, m_shadow, m_highlight);
    else dc->FrameRect(b, m_highlight);
    dc->SetPenColor(0xFFFFFF);
    dc->SetBrushColor(0xFFFFFF);
  } else {
    dc->FillSolidRect(t, m_button);
    dc->FrameRect(t, m_shadow);
    // Grows the inset rectangle back to the button's outer edge.
    RECT outer{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
    dc->FrameRect(outer, m_shadow);
    dc->SetPenColor(0xE5E5E5);
    dc->SetBrushColor(0xE5E5E5);
  }
  dc->Polygon(arrow);
  // The text gets the full client height, so it is centred on the control, and ends before the
  // button.
  DrawChoice(dc, RECT{t.left, c.top, b.left - 2, c.bottom}, enabled);
}

void CKubComboBox::DrawChoice(CDC* dc, RECT text, bool enabled) {
  // A drop list has no edit field to show its choice over the filled text
  // area: without this its face stays blank whatever is chosen.
  const int chosen = GetCurSel();
  // An edit field shows its own text, and a negative index means nothing is chosen.
  if ((GetStyle() & CBS_TYPEMASK) != CBS_DROPDOWNLIST || EditField() || chosen < 0) return;
  dc->SelectFont(GetFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(enabled ? 0x000000 : m_shadow);
  dc->DrawText(GetLBText(chosen), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

BOOL CKubComboBox::OnErase(CDC* dc) {
  RECT c;
  GetClientRect(&c);
  if (dc) dc->FillSolidRect(c, m_background);
  return static_cast<BOOL>(Default());
}

void CKubComboBox::OnButtonDown(UINT, POINT point) {
  if (PtInRect(HitArea(), point)) SetButtonState(kPressed);
  Default();
}

void CKubComboBox::OnButtonUp(UINT, POINT) {
  // The release leaves state_ alone; a later move, hover or leave message updates it.
  Invalidate(TRUE);
  Default();
}

void CKubComboBox::OnMouseMove(UINT, POINT point) {
  SetButtonState(PtInRect(HitArea(), point) ? kHover : kNormal);
  TRACKMOUSEEVENT tme;
  // A leave request is used up once its message is delivered, so it is renewed on each move.
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = m_hWnd;
  TrackMouseEvent(&tme);
  Default();
}

LRESULT CKubComboBox::OnMouseHover(WPARAM, LPARAM point) {
  SetButtonState(PtInRect(HitArea(), POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}) ? kHover : kNormal);
  return 1;
}

LRESULT CKubComboBox::OnMouseLeave(WPARAM, LPARAM) {
  // Over the open list the pointer is outside the window: the button rests.
  POINT p;
  // Pointer and window rectangle are both in screen coordinates. A leave message that comes while
  // the pointer is still inside keeps the current state.
  GetCursorPos(&p);
  RECT r;
  GetWindowRect(&r);
  if (!PtInRect(r, p)) SetButtonState(kNormal);
  return 1;
}

BOOL CKubComboBox::PreTranslateMessage(MSG* msg) {
  // Only Tab, Up and Down; no character reaches the edit field either.
  // Enter and Escape of a closed list are its dialog's (save, cancel).
  bool mine = msg->hwnd == m_hWnd || (EditField() && msg->hwnd == EditField()->m_hWnd);
  const bool dialogKey = msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE;
  // This must precede the next test, which would swallow both keys. While the list is open they
  // are swallowed there like other keys.
  if (mine && msg->message == WM_KEYDOWN && dialogKey && !GetDroppedState()) return FALSE;
  if (mine && msg->message == WM_KEYDOWN && msg->wParam != VK_TAB && msg->wParam != VK_UP && msg->wParam != VK_DOWN)
    return TRUE;
  if (mine && msg->message == WM_CHAR) return TRUE;
  return CComboBox::PreTranslateMessage(msg);
}

bool CKubComboBox::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  POINT at = attrs.Pair("CtrlPoint"), size = attrs.Pair("CtrlSize");
  // A combo box's window height includes its dropped list, so 100 pixels are added to the closed
  // face; the height in CtrlSize is not used.
  MoveWindow(at.x, at.y, size.x, FaceHeight() + 100, TRUE);
  if (attrs.Flag("Disable")) EnableWindow(FALSE);
  return true;
}
