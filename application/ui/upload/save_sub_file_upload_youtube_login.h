// The video site's login page: the shared login page with the site's three
// links (find the user name, find the password, join). An empty id or
// password is refused on the page, before the site is asked. A login posts
// WM_LOGIN_DONE_YOUTUBE with ID SAVE kept as the client's SkipLogin; a
// refusal or a failure shows its message and keeps the page.
#pragma once
#include "ui/upload/portal_login_page.h"

class CSaveSubFileUploadYoutubeLogin : public CPortalLoginPage {
 public:
  static constexpr UINT kTemplateId = 159;
  enum : UINT {
    kIdSave = 1242,
    kSecondBox = 1243,
    kLogin = 1244,
    kFindUserName = 1245,
    kFindUserPass = 1246,
    kMemberJoin = 1247,
    kId = 1248,
    kPassword = 1249,
    kPicture = 1250,
    kLogo = 1251,
    kIdSaveLabel = 1252,
    kSecondBoxLabel = 1253,
    kIdLabel = 1254,
    kPasswordLabel = 1255
  };
  // The page's own answers: a field left empty (the site is not asked).
  static constexpr int kEmptyId = -1101, kEmptyPassword = -1102;

  CSaveSubFileUploadYoutubeLogin();

  CKubSkinBtn m_findUserPass;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadYoutubeLogin>& Map();

 protected:
  void InitSiteControls() override;
  SiteLogin Login() const override;
  int NoClientResult() const override;
  bool Accept(int result) override;
  std::span<const LoginAnswer> Answers() const override;
  std::string LibraryError() const override;
  const char* SiteName() const override { return "video site"; }
  PortalPages Pages() const override { return LoadYoutubePages(); }

 private:
  void OnFindUserPass();
};
