#include "ui/controls/zr_color_edit.h"

#include "ui/toolkit/app_context.h"

CZRColorEdit::CZRColorEdit() = default;

const vs::MessageMap<CZRColorEdit>& CZRColorEdit::Map() {
  static const vs::MessageMap<CZRColorEdit> map{{
      vs::OnPaint<&CZRColorEdit::OnPaint>(),
      vs::OnWindowChange<&CZRColorEdit::OnSetFocus>(WM_SETFOCUS),
      vs::OnWindowChange<&CZRColorEdit::OnKillFocus>(WM_KILLFOCUS),
      vs::OnMouse<&CZRColorEdit::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnSignal<&CZRColorEdit::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnReflectCommand<&CZRColorEdit::OnScrolled>(EN_VSCROLL),
  }, &CEdit::Map()};
  return map;
}

void CZRColorEdit::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  Prepare();
}

void CZRColorEdit::Prepare() {
  // The template decides between one line and several, and whether Enter
  // is a line break or the dialog's default button; only the scroll bar
  // waits until the text needs it.
  ModifyStyle(WS_VSCROLL, 0, SWP_FRAMECHANGED);
  if (GetStyle() & ES_READONLY) {
    SetReadOnly();
    EnableWindow(FALSE);
  }
}

void CZRColorEdit::SetReadOnly() {
  m_back = m_focusBack = 0xDDDDDD;
  m_light = 0xF5F5F5;
  m_dark = 0x808080;
  Invalidate(FALSE);
  CEdit::SetReadOnly(TRUE);
}

COLORREF CZRColorEdit::BackgroundColour() const { return focused_ ? m_focusBack : m_back; }

void CZRColorEdit::OnPaint(CDC& dc) {
  Default();
  // The frames lie on the edge of the text area: inner and outer swap
  // colours with the focus.
  RECT r;
  GetClientRect(&r);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  dc.FrameRect(r, focused_ ? m_light : m_dark);
  dc.FrameRect(inner, focused_ ? m_dark : m_light);
}

void CZRColorEdit::PostToMain(UINT message) {
  if (CWnd* main = ContextOf(this).MainWindow()) main->PostMessage(message, 0, 0);
  else if (CWnd* main_wnd = AfxGetMainWnd()) main_wnd->PostMessage(message, 0, 0);
}

void CZRColorEdit::OnSetFocus(HWND other) {
  Default();
  focused_ = true;
  Invalidate(FALSE);
  if (ReportFocus == 1) PostToMain(WM_EDIT_FOCUSED);
}

void CZRColorEdit::OnKillFocus(HWND other) {
  Default();
  focused_ = false;
  Invalidate(TRUE);
  if (ReportFocus != 0) PostToMain(WM_EDIT_UNFOCUSED);
}

void CZRColorEdit::OnMouseMove(UINT flags, POINT point) {
  if (ReportFocus == 1) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    TrackMouseEvent(&tme);
  }
  Default();
}

void CZRColorEdit::OnMouseLeave() {
  if (GetFocus() == m_hWnd && ReportFocus != 0) PostToMain(WM_EDIT_UNFOCUSED);
}

void CZRColorEdit::OnScrolled() {
  // The bar shows while the view is scrolled or the text is taller than it.
  bool needed = GetFirstVisibleLine() > 0 || GetLineCount() > VisibleLines();
  if (needed != ScrollBarShown()) ModifyStyle(needed ? 0 : WS_VSCROLL, needed ? WS_VSCROLL : 0, SWP_FRAMECHANGED);
}

bool CZRColorEdit::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  if (!attrs.Empty("Text")) SetWindowText(attrs.Text("Text"));
  POINT at = attrs.Pair("CtrlPoint"), size = attrs.Pair("CtrlSize");
  MoveWindow(at.x, at.y, size.x, size.y, TRUE);
  if (!attrs.Empty("TextLimit")) SetLimitText(static_cast<UINT>(std::max(0, attrs.Int("TextLimit"))));
  if (attrs.Flag("ReadOnly")) SetReadOnly();
  return true;
}
