// The video site's login page: id, password, ID SAVE and the site's three
// links (find the user name, find the password, join). An empty id or
// password is refused on the page; the login itself runs off the interface
// thread (it talks to the site) while the page's controls wait disabled. A
// login posts WM_LOGIN_DONE_YOUTUBE with ID SAVE kept as the client's
// SkipLogin; a refusal or a failure shows its message and keeps the page.
// Enter runs the login (Space is part of what the user types).
#pragma once
#include <array>
#include <string>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_box.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/export/sub_dialog.h"
#include "ui/upload/background_call.h"

class CSaveSubFileUploadYoutubeLogin : public CSubDialog {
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
  static constexpr UINT_PTR kWaitTimer = 1;
  static constexpr UINT kWaitPeriodMs = 50;

  CSaveSubFileUploadYoutubeLogin() : CSubDialog(kTemplateId) {}
  ~CSaveSubFileUploadYoutubeLogin() override { login_.Wait(); }
  void InitPage() override;
  void DrawPage(CDC& dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Starts the login with the edits' texts; false when it did not start (a
  // login runs, or a field is empty and its message was shown).
  bool OnLoginButton();
  bool LoginRunning() const { return login_.Running() || login_.Done(); }
  int LastResult() const { return last_result_; }

  CZRColorEdit m_id, m_password;
  CKubSkinBtn m_login, m_findUserName, m_findUserPass, m_memberJoin;
  CZRCheckBox m_idSave, m_secondBox;
  CZRPicStatic m_logo, m_picture;
  std::array<CZRStatic, 2> m_boxLabel;
  std::array<CZRStaticEx, 2> m_fieldLabel;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadYoutubeLogin>& Map();

 private:
  void OnLoginButtonCommand() { OnLoginButton(); }
  void OnShowWindow(BOOL show);
  void OnTimer(UINT_PTR id);
  void OnFindUserName() { OpenLink("//YOUTOBE_FIND_USER_NAME"); }
  void OnFindUserPass() { OpenLink("//YOUTOBE_FIND_USER_PASS"); }
  void OnMemberJoin() { OpenLink("//YOUTOBE_MEMBER_JOIN"); }
  void OpenLink(const char* node);
  void Answer(int result);
  void EnableInput(bool enable);

  BackgroundCall login_;
  int last_result_ = 0;
};
