// The second portal's login page: id, password, ID SAVE and the portal's two
// links. The login runs off the interface thread (it talks to the portal);
// meanwhile the page's controls are disabled and a timer waits for the
// answer. A login posts WM_LOGIN_DONE_KESTAVO with ID SAVE kept as the
// client's SkipLogin; every other answer is a message, with the focus on the
// field to mend. Enter or Space runs the login.
#pragma once
#include <array>
#include <string>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_box.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_static.h"
#include "ui/export/sub_dialog.h"
#include "ui/upload/background_call.h"

class CSaveSubFileUploadKestavoLogin : public CSubDialog {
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
    kLabelFirst = 1310
  };
  static constexpr UINT_PTR kWaitTimer = 1;
  static constexpr UINT kWaitPeriodMs = 50;

  CSaveSubFileUploadKestavoLogin() : CSubDialog(kTemplateId) {}
  ~CSaveSubFileUploadKestavoLogin() override { login_.Wait(); }
  void InitPage() override;
  void DrawPage(CDC& dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Starts the login with the edits' texts; false while one runs.
  bool OnLoginButton();
  bool LoginRunning() const { return login_.Running() || login_.Done(); }
  // What the last login answered (kept for the tests and the log).
  int LastResult() const { return last_result_; }

  CZRColorEdit m_id, m_password;
  CKubSkinBtn m_login, m_findIdPass, m_memberJoin;
  CZRCheckBox m_idSave, m_secondBox;
  CZRPicStatic m_logo;
  // 1310 to 1314: the links' labels, the fields' labels, the page's intro.
  std::array<CZRStatic, 5> m_label;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileUploadKestavoLogin>& Map();

 private:
  void OnLoginButtonCommand() { OnLoginButton(); }
  void OnShowWindow(BOOL show);
  void OnTimer(UINT_PTR id);
  void OnFindIdPass();
  void OnMemberJoin();
  void OpenLink(const char* node);
  void Answer(int result);
  void EnableInput(bool enable);

  BackgroundCall login_;
  int last_result_ = 0;
};
