#include "ui/upload/save_sub_file_upload_kestavo_login.h"

#include "base/log.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"
#include "upload/kestavo_upload.h"

namespace {

using Page = CSaveSubFileUploadKestavoLogin;

// The message and the field to mend of each login answer.
struct LoginAnswer {
  int result;
  PopMessageIndex message;
  UINT focus;  // 0: none
};
constexpr LoginAnswer kAnswers[] = {
    {-1, 22, Page::kId},
    {-2, 22, 0},
    {-10, 23, 0},
    {-99, 24, 0},
    {-999, 24, 0},
    {CKestavoUpload::kLoginUnusual, 25, 0},
    {CKestavoUpload::kLoginNoCategory, 26, 0},
    {CKestavoUpload::kLoginEmptyId, 19, Page::kId},
    {CKestavoUpload::kLoginEmptyPassword, 20, Page::kPassword},
    {CKestavoUpload::kLoginNoReply, 21, 0},
};
constexpr PopMessageIndex kUnusualError = 25;

}  // namespace

const vs::MessageMap<CSaveSubFileUploadKestavoLogin>& CSaveSubFileUploadKestavoLogin::Map() {
  static const vs::MessageMap<CSaveSubFileUploadKestavoLogin> map{
      {
          vs::OnCommand<&CSaveSubFileUploadKestavoLogin::OnLoginButtonCommand>(kLogin),
          vs::OnCommand<&CSaveSubFileUploadKestavoLogin::OnFindIdPass>(kFindIdPass),
          vs::OnCommand<&CSaveSubFileUploadKestavoLogin::OnMemberJoin>(kMemberJoin),
          vs::OnFlag<&CSaveSubFileUploadKestavoLogin::OnShowWindow>(WM_SHOWWINDOW),
          vs::OnTimer<&CSaveSubFileUploadKestavoLogin::OnTimer>(),
      },
      &CSubDialog::Map()};
  return map;
}

void CSaveSubFileUploadKestavoLogin::InitPage() {
  m_id.SubclassDlgItem(kId, this);
  m_password.SubclassDlgItem(kPassword, this);
  m_login.SubclassDlgItem(kLogin, this);
  m_findIdPass.SubclassDlgItem(kFindIdPass, this);
  m_memberJoin.SubclassDlgItem(kMemberJoin, this);
  m_idSave.SubclassDlgItem(kIdSave, this);
  m_secondBox.SubclassDlgItem(kSecondBox, this);
  m_logo.SubclassDlgItem(kLogo, this);
  for (std::size_t i = 0; i < m_label.size(); ++i) m_label[i].SubclassDlgItem(kLabelFirst + static_cast<UINT>(i), this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_KESTAVO_LOGIN");
}

void CSaveSubFileUploadKestavoLogin::OnShowWindow(BOOL show) {
  Default();
  if (!show || LoginRunning()) return;
  m_id.SetWindowText("");
  m_password.SetWindowText("");
}

BOOL CSaveSubFileUploadKestavoLogin::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE)) {
    OnLoginButton();
    return TRUE;
  }
  return CSubDialog::PreTranslateMessage(msg);
}

void CSaveSubFileUploadKestavoLogin::EnableInput(bool enable) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_id, &m_password, &m_login, &m_idSave})
    if (control->m_hWnd) control->EnableWindow(enable);
}

bool CSaveSubFileUploadKestavoLogin::OnLoginButton() {
  CDefineSave* holder = CDefineSave::Instance();
  if (LoginRunning()) return false;
  if (!holder || !holder->Kestavo()) {
    Answer(CKestavoUpload::kLoginUnusual);
    return false;
  }
  std::string id = m_id.GetWindowText();
  std::string password = m_password.GetWindowText();
  EnableInput(false);
  login_.Start([holder, id = std::move(id), password = std::move(password)]() mutable {
    const int result = holder->LoginKestavo(id, password);
    // The password lives no longer than the login needs it.
    password.assign(password.size(), '\0');
    return result;
  });
  SetTimer(kWaitTimer, kWaitPeriodMs);
  return true;
}

void CSaveSubFileUploadKestavoLogin::OnTimer(UINT_PTR id) {
  if (id != kWaitTimer || !login_.Done()) return;
  KillTimer(kWaitTimer);
  const int result = login_.Take();
  EnableInput(true);
  Answer(result);
}

void CSaveSubFileUploadKestavoLogin::Answer(int result) {
  last_result_ = result;
  CDefineSave* holder = CDefineSave::Instance();
  CKestavoUpload* client = holder ? holder->Kestavo() : nullptr;
  if (result == CKestavoUpload::kLoginOk && client) {
    client->SkipLogin = m_idSave.Checked ? 1 : 0;
    m_password.SetWindowText("");
    PostToHost(WM_LOGIN_DONE_KESTAVO);
    return;
  }
  PopMessageIndex message = kUnusualError;
  UINT focus = 0;
  for (const LoginAnswer& answer : kAnswers)
    if (answer.result == result) message = answer.message, focus = answer.focus;
  // A library that cannot be used says why (its file, the missing export).
  std::string cause;
  if (message == kUnusualError && client && !client->LibraryError().empty()) cause = "\n\n" + client->LibraryError();
  vs::LogWarning("upload", "second portal login answered %d", result);
  CCommDefDlg(cause, message, CCommDefDlg::kOkOnly, this).DoModal();
  if (focus)
    if (CWnd* field = GetDlgItem(focus)) field->SetFocus();
}

void CSaveSubFileUploadKestavoLogin::OpenLink(const char* node) {
  const std::string text = GetSkinControlText(ContextOf(this), node);
  if (text.empty()) return;
  const PortalPages pages = LoadKestavoPages();
  pages.Open(pages.Link(text));
}

void CSaveSubFileUploadKestavoLogin::OnFindIdPass() { OpenLink("//KESTAVO_FIND_ID_PASS"); }
void CSaveSubFileUploadKestavoLogin::OnMemberJoin() { OpenLink("//KESTAVO_MEMBER_JOIN"); }

void CSaveSubFileUploadKestavoLogin::DrawPage(CDC& dc) {
  // Two etched lines part the portal's picture, the fields and the links.
  for (int y : {46, 118}) {
    dc.FillSolidRect(RECT{29, y, 357, y + 1}, RGB(0, 0, 0));
    dc.FillSolidRect(RECT{29, y + 1, 357, y + 2}, RGB(255, 255, 255));
  }
}
