#include "ui/upload/save_sub_file_upload_zelvano_login.h"

#include "base/log.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"

namespace {

// The message and the field to mend of each login answer.
struct LoginAnswer {
  int result;
  PopMessageIndex message;
  UINT focus;  // 0: none
};
constexpr LoginAnswer kAnswers[] = {
    {CZelvanoUpload::kLoginEmptyId, 19, CSaveSubFileUploadZelvanoLogin::kId},
    {CZelvanoUpload::kLoginEmptyPassword, 20, CSaveSubFileUploadZelvanoLogin::kPassword},
    {1200, 29, CSaveSubFileUploadZelvanoLogin::kId},
    {1400, 27, CSaveSubFileUploadZelvanoLogin::kId},
    {1500, 28, CSaveSubFileUploadZelvanoLogin::kPassword},
};
constexpr PopMessageIndex kUnusualError = 25;
constexpr int kRecoveryCode = 1300;

}  // namespace

const vs::MessageMap<CSaveSubFileUploadZelvanoLogin>& CSaveSubFileUploadZelvanoLogin::Map() {
  static const vs::MessageMap<CSaveSubFileUploadZelvanoLogin> map{
      {
          vs::OnCommand<&CSaveSubFileUploadZelvanoLogin::OnLoginButtonCommand>(kLogin),
          vs::OnCommand<&CSaveSubFileUploadZelvanoLogin::OnFindIdPass>(kFindIdPass),
          vs::OnCommand<&CSaveSubFileUploadZelvanoLogin::OnMemberJoin>(kMemberJoin),
          vs::OnFlag<&CSaveSubFileUploadZelvanoLogin::OnShowWindow>(WM_SHOWWINDOW),
          vs::OnTimer<&CSaveSubFileUploadZelvanoLogin::OnTimer>(),
      },
      &CSubDialog::Map()};
  return map;
}

void CSaveSubFileUploadZelvanoLogin::InitPage() {
  m_id.SubclassDlgItem(kId, this);
  m_password.SubclassDlgItem(kPassword, this);
  m_login.SubclassDlgItem(kLogin, this);
  m_findIdPass.SubclassDlgItem(kFindIdPass, this);
  m_memberJoin.SubclassDlgItem(kMemberJoin, this);
  m_idSave.SubclassDlgItem(kIdSave, this);
  m_public.SubclassDlgItem(kPublic, this);
  m_logo.SubclassDlgItem(kLogo, this);
  for (std::size_t i = 0; i < m_label.size(); ++i) m_label[i].SubclassDlgItem(kLabelFirst + static_cast<UINT>(i), this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_LOGIN");
}

void CSaveSubFileUploadZelvanoLogin::OnShowWindow(BOOL show) {
  Default();
  if (!show || LoginRunning()) return;
  m_id.SetWindowText("");
  m_password.SetWindowText("");
}

BOOL CSaveSubFileUploadZelvanoLogin::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnLoginButton();
    return TRUE;
  }
  return CSubDialog::PreTranslateMessage(msg);
}

void CSaveSubFileUploadZelvanoLogin::EnableInput(bool enable) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_id, &m_password, &m_login, &m_idSave})
    if (control->m_hWnd) control->EnableWindow(enable);
}

bool CSaveSubFileUploadZelvanoLogin::OnLoginButton() {
  CDefineSave* holder = CDefineSave::Instance();
  if (LoginRunning()) return false;
  if (!holder) {
    Answer(CZelvanoUpload::kLoginFailed);
    return false;
  }
  std::string id = m_id.GetWindowText();
  std::string password = m_password.GetWindowText();
  EnableInput(false);
  login_.Start([holder, id = std::move(id), password = std::move(password)]() mutable {
    const int result = holder->LoginZelvano(id, password);
    // The password lives no longer than the login needs it.
    password.assign(password.size(), '\0');
    return result;
  });
  SetTimer(kWaitTimer, kWaitPeriodMs);
  return true;
}

void CSaveSubFileUploadZelvanoLogin::OnTimer(UINT_PTR id) {
  if (id != kWaitTimer || !login_.Done()) return;
  KillTimer(kWaitTimer);
  const int result = login_.Take();
  EnableInput(true);
  Answer(result);
}

void CSaveSubFileUploadZelvanoLogin::Answer(int result) {
  last_result_ = result;
  CDefineSave* holder = CDefineSave::Instance();
  if (result == CZelvanoUpload::kLoginOk && holder) {
    holder->Zelvano().SkipLogin = m_idSave.Checked ? 1 : 0;
    m_password.SetWindowText("");
    PostToHost(WM_LOGIN_DONE_ZELVANO);
    return;
  }
  if (result == kRecoveryCode) {
    const PortalPages pages = LoadZelvanoPages();
    pages.Open(pages.RecoveryPage());
    return;
  }
  PopMessageIndex message = kUnusualError;
  UINT focus = 0;
  for (const LoginAnswer& answer : kAnswers)
    if (answer.result == result) message = answer.message, focus = answer.focus;
  // A library that cannot be used says why (its file, the missing export).
  std::string cause;
  if (message == kUnusualError && holder && !holder->Zelvano().LibraryError().empty())
    cause = "\n\n" + holder->Zelvano().LibraryError();
  vs::LogWarning("upload", "first portal login answered %d", result);
  CCommDefDlg(cause, message, CCommDefDlg::kOkOnly, this).DoModal();
  if (focus)
    if (CWnd* field = GetDlgItem(focus)) field->SetFocus();
}

void CSaveSubFileUploadZelvanoLogin::OpenLink(const char* node) {
  const std::string text = GetSkinControlText(ContextOf(this), node);
  if (text.empty()) return;
  const PortalPages pages = LoadZelvanoPages();
  pages.Open(pages.Link(text));
}

void CSaveSubFileUploadZelvanoLogin::OnFindIdPass() { OpenLink("//ZELVANO_FIND_ID_PASS"); }
void CSaveSubFileUploadZelvanoLogin::OnMemberJoin() { OpenLink("//ZELVANO_MEMBER_JOIN"); }

void CSaveSubFileUploadZelvanoLogin::DrawPage(CDC& dc) {
  // Two etched lines part the portal's picture, the fields and the links.
  for (int y : {150, 290}) {
    dc.FillSolidRect(RECT{20, y, PageWidth - 20, y + 1}, RGB(151, 151, 151));
    dc.FillSolidRect(RECT{20, y + 1, PageWidth - 20, y + 2}, RGB(255, 255, 255));
  }
}
