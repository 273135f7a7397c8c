/*
 * Builds a child dialog page from a template registered in code and fills it with two child
 * windows. The constructor registers the template, OnInitDialog creates the children, and the
 * message map then routes show and track notices to the timeline. Either child may fail to be
 * created, so later code tests its handle first.
 */
#include "ui/panels/timeline/edit_detail_wnd.h"

#include "ui/panels/panel_messages.h"
#include "win/dialog_template.h"

void RegisterEditDetailWndTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  vs::DialogTemplate t;
  t.size = SIZE{941, 167};
  t.style = WS_CHILD | WS_CLIPCHILDREN;
  vs::RegisterDialogTemplate(CEditDetailWnd::kTemplateId, std::move(t));
}

CEditDetailWnd::CEditDetailWnd(AppContext* context) : CDialog(kTemplateId) {
  RegisterEditDetailWndTemplate();
  SetContext(context);
}

CEditDetailWnd::~CEditDetailWnd() {
  // The children go first, while the page they report to still exists.
  if (m_ctrl.m_hWnd) m_ctrl.DestroyWindow();
  if (m_menu.m_hWnd) m_menu.DestroyWindow();
  // Done here because in the base destructor virtual calls would no longer reach this class's
  // message map.
  if (m_hWnd) DestroyWindow();
}

const vs::MessageMap<CEditDetailWnd>& CEditDetailWnd::Map() {
  static const vs::MessageMap<CEditDetailWnd> map{{
      vs::OnPaint<&CEditDetailWnd::OnPaint>(),
      vs::OnEraseBkgnd<&CEditDetailWnd::OnEraseBkgnd>(),
      vs::OnFlag<&CEditDetailWnd::OnShowWindow>(WM_SHOWWINDOW),
      vs::OnMessage<&CEditDetailWnd::OnTrackVisibilityChanged>(WM_TRACK_VISIBILITY_CHANGED),
  }, &CDialog::Map()};
  return map;
}

BOOL CEditDetailWnd::OnInitDialog() {
  CDialog::OnInitDialog();
  auto place = [](CWnd& child, const RECT& r) {
    child.MoveWindow(r);
    child.ShowWindow(SW_SHOW);
  };
  // Places are left, top, right, bottom: the timeline's 105 to 935 makes it 830 pixels wide.
  if (m_menu.Create(CEditDetailMenu::kTemplateId, this)) place(m_menu, kHeaderPlace);
  if (m_ctrl.Create(CEditDetailCtrl::kTemplateId, this)) place(m_ctrl, kTimelinePlace);
  return TRUE;
}

void CEditDetailWnd::OnShowWindow(BOOL show) {
  Default();
  if (show && m_ctrl.m_hWnd) m_ctrl.Rescale();
}

LRESULT CEditDetailWnd::OnTrackVisibilityChanged(WPARAM row, LPARAM) {
  // SendMessage returns only after the main window has handled the change, so the row is
  // invalidated afterwards.
  if (CWnd* main = ContextOf(this).MainWindow()) main->SendMessage(WM_TIMELINE_CHANGED, 0, 1);
  if (m_ctrl.m_hWnd) {
    const RECT r = m_ctrl.RowRectangle(static_cast<int>(row));
    m_ctrl.InvalidateRect(&r, FALSE);
  }
  return 0;
}
