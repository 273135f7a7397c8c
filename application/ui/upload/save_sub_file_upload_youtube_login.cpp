/*
 * Supplies the shared login page with what is particular to the video site: its control ids, the
 * login call, the answers with their messages, and one extra link. Login hands out LogInToYoutube,
 * whose result comes back through Accept; a result that Accept turns down can be looked up in
 * Answers. The holder and its library may both be absent, and the methods that reach for them
 * check for that.
 */
#include "ui/upload/save_sub_file_upload_youtube_login.h"

#include "ui/export/save_wizard_messages.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "upload/define_save.h"
#include "upload/youtube_upload.h"

namespace {

using Page = CSaveSubFileUploadYoutubeLogin;

// Each row joins a result to its message number and the field concerned; 0 stands for no field, as
// an unreachable site is the fault of neither. kLoginNoLibrary has no row.
constexpr LoginAnswer kAnswers[] = {
    {Page::kEmptyId, 19, Page::kId},
    {Page::kEmptyPassword, 20, Page::kPassword},
    {CYoutubeUpload::kLoginRefused, 22, Page::kPassword},
    {CYoutubeUpload::kLoginUnreachable, 23, 0},
};

int LogInToYoutube(CDefineSave& holder, const std::string& id, const std::string& password) {
  // The library is never asked with an empty field.
  if (id.empty()) return Page::kEmptyId;
  // The id is tested first, so two empty fields give kEmptyId and message 19. Both tests come
  // before the library check, so an empty field is reported even when there is no library.
  if (password.empty()) return Page::kEmptyPassword;
  return holder.Youtube() ? holder.LoginYoutube(id, password) : CYoutubeUpload::kLoginNoLibrary;
}

}  // namespace

// The ids are matched by position, so their order must stay. kFindUserPass is not among them: its
// button is bound in InitSiteControls and its click is mapped in Map.
CSaveSubFileUploadYoutubeLogin::CSaveSubFileUploadYoutubeLogin()
    : CPortalLoginPage(kTemplateId, {kId, kPassword, kLogin, kFindUserName, kMemberJoin, kIdSave, kSecondBox,
                                     kIdSaveLabel, kSecondBoxLabel, kIdLabel, kPasswordLabel, kLogo, kPicture,
                                     "//IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_LOGIN", "//YOUTOBE_FIND_USER_NAME",
                                     "//YOUTOBE_MEMBER_JOIN"}) {}

const vs::MessageMap<CSaveSubFileUploadYoutubeLogin>& CSaveSubFileUploadYoutubeLogin::Map() {
  static const vs::MessageMap<CSaveSubFileUploadYoutubeLogin> map{
      {
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnFindUserPass>(kFindUserPass),
      },
      &CPortalLoginPage::Map()};
  return map;
}

void CSaveSubFileUploadYoutubeLogin::InitSiteControls() { m_findUserPass.SubclassDlgItem(kFindUserPass, this); }

SiteLogin CSaveSubFileUploadYoutubeLogin::Login() const { return LogInToYoutube; }

int CSaveSubFileUploadYoutubeLogin::NoClientResult() const { return CYoutubeUpload::kLoginNoLibrary; }

bool CSaveSubFileUploadYoutubeLogin::Accept(int result) {
  CDefineSave* holder = Holder();
  CYoutubeUpload* client = holder ? holder->Youtube() : nullptr;
  if (result != CYoutubeUpload::kLoginOk || !client) return false;
  // Stored before the message is posted, so that its receiver finds the flag already set.
  client->SkipLogin = m_idSave.Checked ? 1 : 0;
  m_password.SetWindowText("");
  PostToHost(WM_LOGIN_DONE_YOUTUBE);
  return true;
}

// The table has static storage, so the span stays valid after the return.
std::span<const LoginAnswer> CSaveSubFileUploadYoutubeLogin::Answers() const { return kAnswers; }

std::string CSaveSubFileUploadYoutubeLogin::LibraryError() const {
  const CDefineSave* holder = Holder();
  return holder && holder->Youtube() ? holder->Youtube()->LibraryError() : std::string();
}

void CSaveSubFileUploadYoutubeLogin::OnFindUserPass() {
  const std::string text = GetSkinControlText(ContextOf(this), "//YOUTOBE_FIND_USER_PASS");
  const PortalPages pages = Pages();
  // The link's address is a text of the skin; without one the button does nothing.
  if (!text.empty()) pages.Open(pages.Link(text));
}
