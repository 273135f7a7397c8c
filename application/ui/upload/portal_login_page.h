// What every portal's login page does alike: id, password and ID SAVE, the
// fields emptied at each showing, Enter running the login (Space is part of
// what the user types), and the login itself run off the interface thread
// (it talks to the portal) while the page's controls wait disabled and a
// timer polls for the answer. A site's page says how its login runs, how
// it answers each result, and what it checks before the portal is asked.
#pragma once
#include <string>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_box.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/export/sub_dialog.h"
#include "ui/shell/pop_message.h"
#include "ui/upload/background_call.h"

class CDefineSave;

class CPortalLoginPage : public CSubDialog {
 public:
  static constexpr UINT_PTR kWaitTimer = 1;
  static constexpr UINT kWaitPeriodMs = 50;

  ~CPortalLoginPage() override { login_.Wait(); }
  BOOL PreTranslateMessage(MSG* msg) override;

  // Starts the login with the edits' texts; false when none started (one
  // runs, or the page answered at once).
  bool OnLoginButton();
  bool LoginRunning() const { return login_.Running() || login_.Done(); }
  // What the last login answered (kept for the tests and the log).
  int LastResult() const { return last_result_; }

  CZRColorEdit m_id, m_password;
  CKubSkinBtn m_login;
  CZRCheckBox m_idSave;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPortalLoginPage>& Map();

 protected:
  using CSubDialog::CSubDialog;
  void SubclassLoginControls(UINT id, UINT password, UINT login, UINT id_save);
  // On the interface thread, before the portal is asked: false when the
  // page answered already (its client missing, a field empty).
  virtual bool MayLogIn(CDefineSave* holder, const std::string& id, const std::string& password) = 0;
  // The holder's login wrapper of the site, run off the interface thread.
  using HolderLogin = int (CDefineSave::*)(const std::string& id, const std::string& password);
  virtual HolderLogin SiteLogin() const = 0;
  // The login's result, on the interface thread.
  virtual void Answer(int result) = 0;

  // A login: ID SAVE kept as the client's SkipLogin, the password emptied,
  // `done` posted to the host.
  void Accept(int& skip_login, UINT done);
  // A refusal: the message (a library that cannot be used says why), the
  // focus on the field to mend (0: none), the page kept.
  void Refuse(const char* site, int result, PopMessageIndex message, UINT focus, const std::string& library_error);
  void OnLoginCommand() { OnLoginButton(); }
  int last_result_ = 0;

 private:
  void OnShowWindow(BOOL show);
  void OnTimer(UINT_PTR id);
  void EnableInput(bool enable);

  BackgroundCall login_;
};
