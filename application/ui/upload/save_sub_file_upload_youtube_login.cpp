#include "ui/upload/save_sub_file_upload_youtube_login.h"

#include "base/log.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"
#include "upload/youtube_upload.h"

namespace {

constexpr PopMessageIndex kNoId = 19, kNoPassword = 20, kRefused = 22, kInternetError = 23, kUnusualError = 25;

}  // namespace

const vs::MessageMap<CSaveSubFileUploadYoutubeLogin>& CSaveSubFileUploadYoutubeLogin::Map() {
  static const vs::MessageMap<CSaveSubFileUploadYoutubeLogin> map{
      {
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnLoginButtonCommand>(kLogin),
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnFindUserName>(kFindUserName),
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnFindUserPass>(kFindUserPass),
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnMemberJoin>(kMemberJoin),
          vs::OnFlag<&CSaveSubFileUploadYoutubeLogin::OnShowWindow>(WM_SHOWWINDOW),
          vs::OnTimer<&CSaveSubFileUploadYoutubeLogin::OnTimer>(),
      },
      &CSubDialog::Map()};
  return map;
}

void CSaveSubFileUploadYoutubeLogin::InitPage() {
  m_id.SubclassDlgItem(kId, this);
  m_password.SubclassDlgItem(kPassword, this);
  m_login.SubclassDlgItem(kLogin, this);
  m_findUserName.SubclassDlgItem(kFindUserName, this);
  m_findUserPass.SubclassDlgItem(kFindUserPass, this);
  m_memberJoin.SubclassDlgItem(kMemberJoin, this);
  m_idSave.SubclassDlgItem(kIdSave, this);
  m_secondBox.SubclassDlgItem(kSecondBox, this);
  m_logo.SubclassDlgItem(kLogo, this);
  m_picture.SubclassDlgItem(kPicture, this);
  m_boxLabel[0].SubclassDlgItem(kIdSaveLabel, this);
  m_boxLabel[1].SubclassDlgItem(kSecondBoxLabel, this);
  m_fieldLabel[0].SubclassDlgItem(kIdLabel, this);
  m_fieldLabel[1].SubclassDlgItem(kPasswordLabel, this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_LOGIN");
}

void CSaveSubFileUploadYoutubeLogin::OnShowWindow(BOOL show) {
  Default();
  if (!show || LoginRunning()) return;
  m_id.SetWindowText("");
  m_password.SetWindowText("");
}

BOOL CSaveSubFileUploadYoutubeLogin::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnLoginButton();
    return TRUE;
  }
  return CSubDialog::PreTranslateMessage(msg);
}

void CSaveSubFileUploadYoutubeLogin::EnableInput(bool enable) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_id, &m_password, &m_login, &m_idSave})
    if (control->m_hWnd) control->EnableWindow(enable);
}

bool CSaveSubFileUploadYoutubeLogin::OnLoginButton() {
  if (LoginRunning()) return false;
  std::string id = m_id.GetWindowText();
  std::string password = m_password.GetWindowText();
  // The library is never asked with an empty field.
  CZRColorEdit* missing = id.empty() ? &m_id : password.empty() ? &m_password : nullptr;
  if (missing) {
    CCommDefDlg("", id.empty() ? kNoId : kNoPassword, CCommDefDlg::kOkOnly, this).DoModal();
    missing->SetFocus();
    return false;
  }
  CDefineSave* holder = CDefineSave::Instance();
  if (!holder || !holder->Youtube()) {
    Answer(CYoutubeUpload::kLoginNoLibrary);
    return false;
  }
  EnableInput(false);
  login_.Start([holder, id = std::move(id), password = std::move(password)]() mutable {
    const int result = holder->LoginYoutube(id, password);
    // The password lives no longer than the login needs it.
    password.assign(password.size(), '\0');
    return result;
  });
  SetTimer(kWaitTimer, kWaitPeriodMs);
  return true;
}

void CSaveSubFileUploadYoutubeLogin::OnTimer(UINT_PTR id) {
  if (id != kWaitTimer || !login_.Done()) return;
  KillTimer(kWaitTimer);
  const int result = login_.Take();
  EnableInput(true);
  Answer(result);
}

void CSaveSubFileUploadYoutubeLogin::Answer(int result) {
  last_result_ = result;
  CDefineSave* holder = CDefineSave::Instance();
  CYoutubeUpload* client = holder ? holder->Youtube() : nullptr;
  if (result == CYoutubeUpload::kLoginOk && client) {
    client->SkipLogin = m_idSave.Checked ? 1 : 0;
    m_password.SetWindowText("");
    PostToHost(WM_LOGIN_DONE_YOUTUBE);
    return;
  }
  const PopMessageIndex message = result == CYoutubeUpload::kLoginUnreachable ? kInternetError
                                  : result == CYoutubeUpload::kLoginRefused   ? kRefused
                                                                              : kUnusualError;
  // A library that cannot be used says why (its file, the missing export).
  std::string cause;
  if (message == kUnusualError && client && !client->LibraryError().empty()) cause = "\n\n" + client->LibraryError();
  vs::LogWarning("upload", "video site login answered %d", result);
  CCommDefDlg(cause, message, CCommDefDlg::kOkOnly, this).DoModal();
  if (message == kRefused) m_password.SetFocus();
}

void CSaveSubFileUploadYoutubeLogin::OpenLink(const char* node) {
  const std::string text = GetSkinControlText(ContextOf(this), node);
  if (text.empty()) return;
  const PortalPages pages = LoadYoutubePages();
  pages.Open(pages.Link(text));
}

void CSaveSubFileUploadYoutubeLogin::DrawPage(CDC& dc) {
  // Two etched lines part the site's picture, the fields and the links.
  for (int y : {150, 290}) {
    dc.FillSolidRect(RECT{20, y, PageWidth - 20, y + 1}, RGB(151, 151, 151));
    dc.FillSolidRect(RECT{20, y + 1, PageWidth - 20, y + 2}, RGB(255, 255, 255));
  }
}
