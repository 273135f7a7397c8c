#include "ui/upload/portal_login_page.h"

#include "base/log.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/upload_clients.h"
#include "upload/define_save.h"

CPortalLoginPage::CPortalLoginPage(UINT template_id, const LoginPageControls& controls)
    : CSubDialog(template_id), controls_(controls) {}

const vs::MessageMap<CPortalLoginPage>& CPortalLoginPage::Map() {
  // Each site numbers its buttons its own way: OnPageCommand sorts them.
  static const vs::MessageMap<CPortalLoginPage> map{
      {
          vs::OnCommandRange<&CPortalLoginPage::OnPageCommand>(1, 0xFFFE),
          vs::OnFlag<&CPortalLoginPage::OnShowWindow>(WM_SHOWWINDOW),
          vs::OnTimer<&CPortalLoginPage::OnTimer>(),
          vs::OnMessage<&CPortalLoginPage::OnSetCursor>(WM_SETCURSOR),
      },
      &CSubDialog::Map()};
  return map;
}

bool CPortalLoginPage::OnPageCommand(UINT id) {
  if (id == controls_.login) {
    OnLoginButton();
  } else if (id == controls_.find_id_pass) {
    OpenLink(controls_.find_id_pass_link);
  } else if (id == controls_.member_join) {
    OpenLink(controls_.member_join_link);
  } else {
    return false;
  }
  return true;
}

void CPortalLoginPage::InitPage() {
  m_id.SubclassDlgItem(controls_.id, this);
  m_password.SubclassDlgItem(controls_.password, this);
  m_login.SubclassDlgItem(controls_.login, this);
  m_findIdPass.SubclassDlgItem(controls_.find_id_pass, this);
  m_memberJoin.SubclassDlgItem(controls_.member_join, this);
  m_idSave.SubclassDlgItem(controls_.id_save, this);
  m_secondBox.SubclassDlgItem(controls_.second_box, this);
  m_boxLabel[0].SubclassDlgItem(controls_.id_save_label, this);
  m_boxLabel[1].SubclassDlgItem(controls_.second_box_label, this);
  m_fieldLabel[0].SubclassDlgItem(controls_.id_label, this);
  m_fieldLabel[1].SubclassDlgItem(controls_.password_label, this);
  m_logo.SubclassDlgItem(controls_.logo, this);
  m_picture.SubclassDlgItem(controls_.picture, this);
  m_intro.SubclassDlgItem(kIntro, this);
  // Absent from a site whose link buttons say enough themselves.
  m_linkLabel[0].SubclassDlgItem(kFindIdPassLabel, this);
  m_linkLabel[1].SubclassDlgItem(kMemberJoinLabel, this);
  InitSiteControls();
  LoadSkinControls(this, controls_.skin_layout);
}

void CPortalLoginPage::DrawPage(CDC& dc) {
  // From x 29 to x 357, both ends drawn.
  for (int y : {46, 118}) {
    dc.FillSolidRect(RECT{29, y, 358, y + 1}, RGB(0, 0, 0));
    dc.FillSolidRect(RECT{29, y + 1, 358, y + 2}, RGB(255, 255, 255));
  }
}

void CPortalLoginPage::OnShowWindow(BOOL show) {
  Default();
  // The user went back: the answer of a login still under way is not wanted.
  if (!show && LoginRunning()) DropLogin();
  if (!show || LoginRunning()) return;
  m_id.SetWindowText("");
  m_password.SetWindowText("");
}

BOOL CPortalLoginPage::PreTranslateMessage(MSG* msg) {
  // Enter alone: a space may be part of an id or a password.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnLoginButton();
    return TRUE;
  }
  return CSubDialog::PreTranslateMessage(msg);
}

void CPortalLoginPage::EnableInput(bool enable) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_id, &m_password, &m_login, &m_idSave})
    if (control->m_hWnd) control->EnableWindow(enable);
}

CDefineSave* CPortalLoginPage::Holder() const { return UploadClientsOf(this); }

bool CPortalLoginPage::OnLoginButton() {
  CDefineSave* holder = Holder();
  if (LoginRunning()) return false;
  if (!holder) {
    Answer(NoClientResult());
    return false;
  }
  std::string id = m_id.GetWindowText();
  std::string password = m_password.GetWindowText();
  EnableInput(false);
  // The call holds the holder's pass, the texts and the site's function:
  // nothing of the page. A login the program's end keeps from starting
  // answers as a holder without the site's client.
  login_.Start([login = Login(), not_run = NoClientResult(), holder, pass = holder->Logins().Enter(),
                id = std::move(id), password = std::move(password)]() mutable {
    const int result = holder->Logins().InTurn(not_run, [&] { return login(*holder, id, password); });
    // The password lives no longer than the login needs it.
    password.assign(password.size(), '\0');
    return result;
  });
  SetTimer(kWaitTimer, kWaitPeriodMs);
  ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  return true;
}

bool CPortalLoginPage::OnSetCursor(WPARAM, LPARAM) {
  // Over the page and its controls (whose own shape asks the page first).
  if (!LoginRunning()) return false;
  ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  return true;
}

void CPortalLoginPage::OnTimer(UINT_PTR id) {
  if (id != kWaitTimer || !login_.Done()) return;
  KillTimer(kWaitTimer);
  const int result = login_.Take();
  EnableInput(true);
  ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  Answer(result);
}

void CPortalLoginPage::DropLogin() {
  KillTimer(kWaitTimer);
  login_.Abandon();
  EnableInput(true);
  ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void CPortalLoginPage::Answer(int result) {
  last_result_ = result;
  if (Accept(result)) return;
  PopMessageIndex message = kUnusualError;
  UINT focus = 0;
  for (const LoginAnswer& answer : Answers())
    if (answer.result == result) message = answer.message, focus = answer.focus;
  // A library that cannot be used says why (its file, the missing export).
  std::string cause;
  if (message == kUnusualError && !LibraryError().empty()) cause = "\n\n" + LibraryError();
  vs::LogWarning("upload", "%s login answered %d", SiteName(), result);
  CCommDefDlg(cause, message, CCommDefDlg::kOkOnly, this).DoModal();
  if (focus)
    if (CWnd* field = GetDlgItem(focus)) field->SetFocus();
}

void CPortalLoginPage::OpenLink(const char* node) {
  const std::string text = GetSkinControlText(ContextOf(this), node);
  if (text.empty()) return;
  const PortalPages pages = Pages();
  pages.Open(pages.Link(text));
}
