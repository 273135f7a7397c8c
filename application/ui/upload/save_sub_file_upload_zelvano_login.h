// The first portal's login page: the shared login page with the portal's
// two links. A login posts WM_LOGIN_DONE_ZELVANO; code 1300 opens the
// portal's password recovery page; every other answer is a message, with
// the focus on the field to mend.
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
  CSaveSubFileUploadZelvanoLogin() : CPortalLoginPage(kTemplateId) {}
  void InitPage() override;
  void DrawPage(CDC& dc) override;

  CKubSkinBtn m_findIdPass, m_memberJoin;
  CZRCheckBox m_public;
  CZRPicStatic m_logo;
  // 1314 to 1318: the links' labels, the fields' labels, the page's intro.
  std::array<CZRStatic, 5> m_label;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadZelvanoLogin>& Map();

 private:
  bool MayLogIn(CDefineSave* holder, const std::string& id, const std::string& password) override;
  HolderLogin SiteLogin() const override;
  void Answer(int result) override;
  void OnFindIdPass();
  void OnMemberJoin();
  void OpenLink(const char* node);
};
