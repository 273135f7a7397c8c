// The first portal's login page: the shared login page with the portal's
// controls. A login posts WM_LOGIN_DONE_ZELVANO with ID SAVE kept as the
// client's SkipLogin; code 1300 opens the portal's password recovery page.
// Enter runs the login (Space is part of what the user types).
#pragma once
#include <array>

#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_static.h"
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
    kLabelFirst = 1314,
    kLogo = 1319
  };

  CSaveSubFileUploadZelvanoLogin();

  CZRCheckBox m_public;
  CZRPicStatic m_logo;
  // 1314 to 1318: the links' labels, the fields' labels, the page's intro.
  std::array<CZRStatic, 5> m_label;

 protected:
  void InitSiteControls() override;
  SiteLogin Login() const override;
  int NoClientResult() const override;
  bool Accept(int result) override;
  std::span<const LoginAnswer> Answers() const override;
  std::string LibraryError() const override;
  const char* SiteName() const override { return "first portal"; }
  PortalPages Pages() const override { return LoadZelvanoPages(); }
};
