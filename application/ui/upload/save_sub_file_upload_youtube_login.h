// The video site's login page: the shared login page with the site's three
// links (find the user name, find the password, join). An empty id or
// password is refused on the page, before the site is asked. A login posts
// WM_LOGIN_DONE_YOUTUBE; a refusal or a failure shows its message and keeps
// the page.
#pragma once
#include <array>

#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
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

  CSaveSubFileUploadYoutubeLogin() : CPortalLoginPage(kTemplateId) {}
  void InitPage() override;
  void DrawPage(CDC& dc) override;

  CKubSkinBtn m_findUserName, m_findUserPass, m_memberJoin;
  CZRCheckBox m_secondBox;
  CZRPicStatic m_logo, m_picture;
  std::array<CZRStatic, 2> m_boxLabel;
  std::array<CZRStaticEx, 2> m_fieldLabel;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadYoutubeLogin>& Map();

 private:
  bool MayLogIn(CDefineSave* holder, const std::string& id, const std::string& password) override;
  HolderLogin SiteLogin() const override;
  void Answer(int result) override;
  void OnFindUserName() { OpenLink("//YOUTOBE_FIND_USER_NAME"); }
  void OnFindUserPass() { OpenLink("//YOUTOBE_FIND_USER_PASS"); }
  void OnMemberJoin() { OpenLink("//YOUTOBE_MEMBER_JOIN"); }
  void OpenLink(const char* node);
};
