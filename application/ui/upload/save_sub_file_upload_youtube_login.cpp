#include "ui/upload/save_sub_file_upload_youtube_login.h"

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
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnLoginCommand>(kLogin),
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnFindUserName>(kFindUserName),
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnFindUserPass>(kFindUserPass),
          vs::OnCommand<&CSaveSubFileUploadYoutubeLogin::OnMemberJoin>(kMemberJoin),
      },
      &CPortalLoginPage::Map()};
  return map;
}

void CSaveSubFileUploadYoutubeLogin::InitPage() {
  SubclassLoginControls(kId, kPassword, kLogin, kIdSave);
  m_findUserName.SubclassDlgItem(kFindUserName, this);
  m_findUserPass.SubclassDlgItem(kFindUserPass, this);
  m_memberJoin.SubclassDlgItem(kMemberJoin, this);
  m_secondBox.SubclassDlgItem(kSecondBox, this);
  m_logo.SubclassDlgItem(kLogo, this);
  m_picture.SubclassDlgItem(kPicture, this);
  m_boxLabel[0].SubclassDlgItem(kIdSaveLabel, this);
  m_boxLabel[1].SubclassDlgItem(kSecondBoxLabel, this);
  m_fieldLabel[0].SubclassDlgItem(kIdLabel, this);
  m_fieldLabel[1].SubclassDlgItem(kPasswordLabel, this);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_LOGIN");
}

bool CSaveSubFileUploadYoutubeLogin::MayLogIn(CDefineSave* holder, const std::string& id,
                                              const std::string& password) {
  // The library is never asked with an empty field.
  if (id.empty() || password.empty()) {
    Refuse("video site", 0, id.empty() ? kNoId : kNoPassword, id.empty() ? kId : kPassword, "");
    return false;
  }
  if (holder && holder->Youtube()) return true;
  Answer(CYoutubeUpload::kLoginNoLibrary);
  return false;
}

CPortalLoginPage::HolderLogin CSaveSubFileUploadYoutubeLogin::SiteLogin() const { return &CDefineSave::LoginYoutube; }

void CSaveSubFileUploadYoutubeLogin::Answer(int result) {
  CDefineSave* holder = CDefineSave::Instance();
  CYoutubeUpload* client = holder ? holder->Youtube() : nullptr;
  if (result == CYoutubeUpload::kLoginOk && client) return Accept(client->SkipLogin, WM_LOGIN_DONE_YOUTUBE);
  const PopMessageIndex message = result == CYoutubeUpload::kLoginUnreachable ? kInternetError
                                  : result == CYoutubeUpload::kLoginRefused   ? kRefused
                                                                              : kUnusualError;
  const UINT focus = message == kRefused ? static_cast<UINT>(kPassword) : 0;
  Refuse("video site", result, message, focus, client ? client->LibraryError() : "");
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
