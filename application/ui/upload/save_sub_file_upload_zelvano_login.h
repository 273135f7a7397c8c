// The first portal's login page: the shared login page with the portal's
// controls. A login posts WM_LOGIN_DONE_ZELVANO with ID SAVE kept as the
// client's SkipLogin; code 1300 opens the portal's password recovery page.
// Enter runs the login (Space is part of what the user types).
#pragma once
#include "ui/upload/portal_login_page.h"

class CSaveSubFileUploadZelvanoLogin : public CPortalLoginPage {
 public:
  static constexpr UINT kTemplateId = 556;
  enum : UINT {
    kIdSave = 1213,
    kPublic = 1214,
    kId = 1215,
    kPassword = 1216,
    kLogin = 1217,
    kFindIdPass = 1218,
    kMemberJoin = 1219,
    kIdSaveLabel = 1314,
    kPublicLabel = 1315,
    kIdLabel = 1316,
    kPasswordLabel = 1317,
    kPicture = 1318,
    kLogo = 1319
  };

  CSaveSubFileUploadZelvanoLogin();

 protected:
  SiteLogin Login() const override;
  int NoClientResult() const override;
  bool Accept(int result) override;
  std::span<const LoginAnswer> Answers() const override;
  std::string LibraryError() const override;
  const char* SiteName() const override { return "first portal"; }
  PortalPages Pages() const override { return LoadZelvanoPages(); }
};
