/*
 * Supplies the shared login page with this portal's controls, login call and answers to failed
 * logins. Accept handles success: it stores the ID SAVE choice in the client, clears the password
 * and tells the host.
 */
#include "ui/upload/save_sub_file_upload_kestavo_login.h"

#include "ui/export/save_wizard_messages.h"
#include "upload/define_save.h"
#include "upload/kestavo_upload.h"

namespace {

using Page = CSaveSubFileUploadKestavoLogin;

// Each row pairs a login result with a message number and a control id, 0 where no field is
// concerned. Results may share a message: -1 and -2 both give 22, but only -1 points to the ID
// field.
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

// A holder without a client gives the same result as NoClientResult, so both cases end at message
// 25.
int LogInToKestavo(CDefineSave& holder, const std::string& id, const std::string& password) {
  return holder.Kestavo() ? holder.LoginKestavo(id, password) : CKestavoUpload::kLoginUnusual;
}

}  // namespace

CSaveSubFileUploadKestavoLogin::CSaveSubFileUploadKestavoLogin()
    : CPortalLoginPage(kTemplateId, {kId, kPassword, kLogin, kFindIdPass, kMemberJoin, kIdSave, kSecondBox,
                                     kIdSaveLabel, kSecondBoxLabel, kIdLabel, kPasswordLabel, kLogo, kPicture,
                                     "//IDD_SAVE_SUB_FILE_UPLOAD_KESTAVO_LOGIN", "//KESTAVO_FIND_ID_PASS",
                                     "//KESTAVO_MEMBER_JOIN"}) {}

SiteLogin CSaveSubFileUploadKestavoLogin::Login() const { return LogInToKestavo; }

int CSaveSubFileUploadKestavoLogin::NoClientResult() const { return CKestavoUpload::kLoginUnusual; }

// Returns false without changing anything unless the login succeeded and the client exists.
bool CSaveSubFileUploadKestavoLogin::Accept(int result) {
  CDefineSave* holder = Holder();
  CKestavoUpload* client = holder ? holder->Kestavo() : nullptr;
  if (result != CKestavoUpload::kLoginOk || !client) return false;
  // Written on every success, so an unticked box also clears an earlier 1.
  client->SkipLogin = m_idSave.Checked ? 1 : 0;
  m_password.SetWindowText("");
  PostToHost(WM_LOGIN_DONE_KESTAVO);
  return true;
}

std::span<const LoginAnswer> CSaveSubFileUploadKestavoLogin::Answers() const { return kAnswers; }

// Empty when there is no client to ask.
std::string CSaveSubFileUploadKestavoLogin::LibraryError() const {
  const CDefineSave* holder = Holder();
  return holder && holder->Kestavo() ? holder->Kestavo()->LibraryError() : std::string();
}
