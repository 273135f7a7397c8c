// The second portal's login page: the shared login page with the portal's
// controls. A login posts WM_LOGIN_DONE_KESTAVO with ID SAVE kept as the
// client's SkipLogin. Enter runs the login (Space is part of what the user
// types).
#pragma once
#include "ui/upload/portal_login_page.h"

class CSaveSubFileUploadKestavoLogin : public CPortalLoginPage {
 public:
  static constexpr UINT kTemplateId = 553;
  enum : UINT {
    kId = 1203,
    kPassword = 1204,
    kLogin = 1205,
    kFindIdPass = 1206,
    kMemberJoin = 1207,
    kIdSave = 1210,
    kSecondBox = 1211,
    kLogo = 1308,
    kPicture = 1309,
    kIdSaveLabel = 1310,
    kSecondBoxLabel = 1311,
    kIdLabel = 1312,
    kPasswordLabel = 1313
  };

  CSaveSubFileUploadKestavoLogin();

 protected:
  SiteLogin Login() const override;
  int NoClientResult() const override;
  bool Accept(int result) override;
  std::span<const LoginAnswer> Answers() const override;
  std::string LibraryError() const override;
  const char* SiteName() const override { return "second portal"; }
  PortalPages Pages() const override { return LoadKestavoPages(); }
};
