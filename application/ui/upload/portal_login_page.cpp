#include "ui/upload/portal_login_page.h"

#include "base/log.h"
#include "ui/shell/comm_def_dlg.h"
#include "upload/define_save.h"

namespace {
constexpr PopMessageIndex kUnusualError = 25;
}  // namespace

const vs::MessageMap<CPortalLoginPage>& CPortalLoginPage::Map() {
  static const vs::MessageMap<CPortalLoginPage> map{
      {
          vs::OnFlag<&CPortalLoginPage::OnShowWindow>(WM_SHOWWINDOW),
          vs::OnTimer<&CPortalLoginPage::OnTimer>(),
      },
      &CSubDialog::Map()};
  return map;
}

void CPortalLoginPage::SubclassLoginControls(UINT id, UINT password, UINT login, UINT id_save) {
  m_id.SubclassDlgItem(id, this);
  m_password.SubclassDlgItem(password, this);
  m_login.SubclassDlgItem(login, this);
  m_idSave.SubclassDlgItem(id_save, this);
}

void CPortalLoginPage::OnShowWindow(BOOL show) {
  Default();
  if (!show || LoginRunning()) return;
  m_id.SetWindowText("");
  m_password.SetWindowText("");
}

BOOL CPortalLoginPage::PreTranslateMessage(MSG* msg) {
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

bool CPortalLoginPage::OnLoginButton() {
  if (LoginRunning()) return false;
  CDefineSave* holder = CDefineSave::Instance();
  std::string id = m_id.GetWindowText();
  std::string password = m_password.GetWindowText();
  if (!MayLogIn(holder, id, password)) return false;
  EnableInput(false);
  login_.Start([login = SiteLogin(), holder, id = std::move(id), password = std::move(password)]() mutable {
    const int result = (holder->*login)(id, password);
    // The password lives no longer than the login needs it.
    password.assign(password.size(), '\0');
    return result;
  });
  SetTimer(kWaitTimer, kWaitPeriodMs);
  return true;
}

void CPortalLoginPage::OnTimer(UINT_PTR id) {
  if (id != kWaitTimer || !login_.Done()) return;
  KillTimer(kWaitTimer);
  const int result = login_.Take();
  EnableInput(true);
  last_result_ = result;
  Answer(result);
}

void CPortalLoginPage::Accept(int& skip_login, UINT done) {
  skip_login = m_idSave.Checked ? 1 : 0;
  m_password.SetWindowText("");
  PostToHost(done);
}

void CPortalLoginPage::Refuse(const char* site, int result, PopMessageIndex message, UINT focus,
                              const std::string& library_error) {
  std::string cause;
  if (message == kUnusualError && !library_error.empty()) cause = "\n\n" + library_error;
  vs::LogWarning("upload", "%s login answered %d", site, result);
  CCommDefDlg(cause, message, CCommDefDlg::kOkOnly, this).DoModal();
  if (focus)
    if (CWnd* field = GetDlgItem(focus)) field->SetFocus();
}
