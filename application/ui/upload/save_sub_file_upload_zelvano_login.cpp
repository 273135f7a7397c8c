/*
 * Supplies the shared login page with the first portal's control ids, login call and answers.
 * Login hands out LogInToZelvano, and Accept deals with the two results that need more than a
 * message: a successful login and the recovery code. The other known codes are rows of kAnswers.
 */
#include "ui/upload/save_sub_file_upload_zelvano_login.h"

#include "ui/export/save_wizard_messages.h"
#include "upload/define_save.h"

namespace {

using Page = CSaveSubFileUploadZelvanoLogin;

// Each row joins a result to its message number and the field concerned. 1300 is left out because
// Accept handles it.
constexpr LoginAnswer kAnswers[] = {
    {CZelvanoUpload::kLoginEmptyId, 19, Page::kId},
    {CZelvanoUpload::kLoginEmptyPassword, 20, Page::kPassword},
    {1200, 29, Page::kId},
    {1400, 27, Page::kId},
    {1500, 28, Page::kPassword},
};
constexpr int kRecoveryCode = 1300;

int LogInToZelvano(CDefineSave& holder, const std::string& id, const std::string& password) {
  // Empty fields are passed on unchecked; the results for them are the client's own codes, found
  // in the first two rows of kAnswers.
  return holder.LoginZelvano(id, password);
}

}  // namespace

CSaveSubFileUploadZelvanoLogin::CSaveSubFileUploadZelvanoLogin()
    : CPortalLoginPage(kTemplateId,
                       {kId, kPassword, kLogin, kFindIdPass, kMemberJoin, kIdSave, kPublic, kIdSaveLabel, kPublicLabel,
                        kIdLabel, kPasswordLabel, kLogo, kPicture, "//IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_LOGIN",
                        "//ZELVANO_FIND_ID_PASS", "//ZELVANO_MEMBER_JOIN"}) {}

SiteLogin CSaveSubFileUploadZelvanoLogin::Login() const { return LogInToZelvano; }

int CSaveSubFileUploadZelvanoLogin::NoClientResult() const { return CZelvanoUpload::kLoginFailed; }

bool CSaveSubFileUploadZelvanoLogin::Accept(int result) {
  CDefineSave* holder = Holder();
  if (result == CZelvanoUpload::kLoginOk && holder) {
    // Stored before the message is posted, so that its receiver finds the flag already set.
    holder->Zelvano().SkipLogin = m_idSave.Checked ? 1 : 0;
    m_password.SetWindowText("");
    PostToHost(WM_LOGIN_DONE_ZELVANO);
    return true;
  }
  if (result == kRecoveryCode) {
    const PortalPages pages = LoadZelvanoPages();
    pages.Open(pages.RecoveryPage());
    // True means the result has been dealt with, not that the user is logged in: no message goes
    // to the host, and the password and SkipLogin stay as they were.
    return true;
  }
  return false;
}

std::span<const LoginAnswer> CSaveSubFileUploadZelvanoLogin::Answers() const { return kAnswers; }

std::string CSaveSubFileUploadZelvanoLogin::LibraryError() const {
  const CDefineSave* holder = Holder();
  return holder ? holder->Zelvano().LibraryError() : std::string();
}
