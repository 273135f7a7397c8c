// What every portal's login page does: id, password, ID SAVE and the
// portal's two links, its boxes labelled beside them, its pictures and its
// lines. The login runs off the interface thread (it talks to the portal);
// meanwhile the page's controls are disabled and a timer waits for the
// answer; a page hidden or destroyed meanwhile leaves the login to end alone
// and drops its answer. A login ends with the site's Accept (it keeps ID
// SAVE and tells the host); every other answer is a message, with the focus
// on the field to mend. A site's page derives and names its controls, its
// login, its answers and its pages.
#pragma once
#include <array>
#include <span>
#include <string>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_color_edit.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/export/sub_dialog.h"
#include "ui/shell/pop_message.h"
#include "ui/upload/background_call.h"
#include "ui/upload/portal_pages.h"

class CDefineSave;

// A login page's common controls in its template.
struct LoginPageControls {
  UINT id, password, login, find_id_pass, member_join;
  UINT id_save, second_box;  // ID SAVE, and a box the page never reads
  UINT id_save_label, second_box_label, id_label, password_label;
  UINT logo, picture;       // the portal's logo and its picture area
  const char* skin_layout;  // "//IDD_..."
  const char* find_id_pass_link, *member_join_link;  // "//..." nodes of the skin-control file
};

// The message and the field to mend of a login answer.
struct LoginAnswer {
  int result;
  PopMessageIndex message;
  UINT focus;  // 0: none
};

// A site's login through the holder, run off the interface thread: a plain
// function, so that it needs nothing of the page, which may go before it
// returns.
using SiteLogin = int (*)(CDefineSave& holder, const std::string& id, const std::string& password);

class CPortalLoginPage : public CSubDialog {
 public:
  static constexpr UINT_PTR kWaitTimer = 1;
  static constexpr UINT kWaitPeriodMs = 50;

  CPortalLoginPage(UINT template_id, const LoginPageControls& controls);
  // A login under way is left to end alone: closing the wizard does not
  // wait for the portal.
  ~CPortalLoginPage() override { login_.Abandon(); }
  void InitPage() override;
  // Two etched lines part the intro, the fields and the rest.
  void DrawPage(CDC& dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Starts the login with the edits' texts; false while one runs.
  bool OnLoginButton();
  bool LoginRunning() const { return login_.Running() || login_.Done(); }
  // What the last login answered (kept for the tests and the log).
  int LastResult() const { return last_result_; }

  // The lines every site's skin section may add: the intro above the fields
  // and, where the link buttons need them, the lines beside those.
  static constexpr UINT kIntro = 1330, kFindIdPassLabel = 1331, kMemberJoinLabel = 1332;

  CZRColorEdit m_id, m_password;
  CKubSkinBtn m_login, m_findIdPass, m_memberJoin;
  // Each box is labelled by the static beside it.
  CZRCheckButton m_idSave, m_secondBox;
  std::array<CZRStatic, 2> m_boxLabel;
  std::array<CZRStaticEx, 2> m_fieldLabel;
  CZRPicStatic m_logo, m_picture;
  CZRStatic m_intro;
  std::array<CZRStatic, 2> m_linkLabel;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPortalLoginPage>& Map();

 protected:
  // The site's own controls, subclassed before the skin is applied.
  virtual void InitSiteControls() {}
  // The holder's login for the site.
  virtual SiteLogin Login() const = 0;
  // What a holder without the site's client answers.
  virtual int NoClientResult() const = 0;
  // Takes a result that needs no message (a login, the site's own codes);
  // false for the others.
  virtual bool Accept(int result) = 0;
  virtual std::span<const LoginAnswer> Answers() const = 0;
  // Why the site's library cannot be used; empty when it can.
  virtual std::string LibraryError() const = 0;
  virtual const char* SiteName() const = 0;
  virtual PortalPages Pages() const = 0;
  // The holder of the clients in the page's context; null when none.
  CDefineSave* Holder() const;
  static constexpr PopMessageIndex kUnusualError = 25;

 private:
  bool OnPageCommand(UINT id);
  void OnShowWindow(BOOL show);
  void OnTimer(UINT_PTR id);
  bool OnSetCursor(WPARAM, LPARAM);
  void OpenLink(const char* node);
  void Answer(int result);
  void EnableInput(bool enable);
  // Leaves the login under way to end alone and makes the page usable.
  void DropLogin();

  LoginPageControls controls_;
  BackgroundCall login_;
  int last_result_ = 0;
};
