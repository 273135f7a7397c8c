// CPopUploadSiteList: the upload wizard, opened by the upload hot key and
// the save wizard's upload button. It shows one page at a time, starting
// on the site list; a site button runs the holder's site choice (empty
// project, length limits) and shows that site's login or information page,
// a login shows the information page, next goes on to the progress page.
// A finished upload shows the site's completion message, whose OK opens the
// portal's page in the browser; a failed or cancelled upload says so and
// brings the user back to the site list, so the wizard can start again.
//
// Each portal's three pages plug in through PlugSite (see BuildPageMap); a
// site whose pages are not built yet answers the site choice with a message.
#pragma once
#include <array>
#include <map>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_group_box.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/export/wizard_pages.h"
#include "ui/toolkit/base_dialog.h"
#include "ui/upload/save_sub_file_upload_kestavo_info.h"
#include "ui/upload/save_sub_file_upload_kestavo_login.h"
#include "ui/upload/save_sub_file_upload_kestavo_progress.h"
#include "ui/upload/save_sub_file_upload_site_list.h"
#include "ui/upload/save_sub_file_upload_zelvano_info.h"
#include "ui/upload/save_sub_file_upload_zelvano_login.h"
#include "ui/upload/save_sub_file_upload_zelvano_progress.h"
#include "ui/upload/save_sub_file_upload_youtube_info.h"
#include "ui/upload/save_sub_file_upload_youtube_login.h"
#include "ui/upload/save_sub_file_upload_youtube_progress.h"
#include "upload/upload_site.h"

class CUploadProgressPage;

class CPopUploadSiteList : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 550;
  enum : UINT { kClose = 1198, kPre = 1199, kNext = 1200, kCancel = 1201, kFrame = 1320 };
  // Page numbers: the site list, then login, information and progress of
  // the second portal, the first portal and YouTube.
  enum Page : int { kSiteListPage = 0, kKestavoLoginPage = 1, kZelvanoLoginPage = 4, kYoutubeLoginPage = 7 };
  static constexpr RECT PageRect{26, 52, 414, 429};
  static constexpr int kWidth = 440, kHeight = 500;

  // One site's pages.
  struct SitePages {
    CSubDialog* login = nullptr;
    CSubDialog* information = nullptr;
    CUploadProgressPage* progress = nullptr;
  };

  explicit CPopUploadSiteList(CWnd* parent = nullptr, AppContext* context = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  // Escape, close and cancel: a running upload is stopped first (message
  // 17) and the wizard goes back to the site list; otherwise it closes.
  void OnCancel() override;

  void ShowPage(CSubDialog* page);
  CSubDialog* CurrentPage = nullptr;
  std::map<int, CSubDialog*> PageMap;
  // What the finished upload asked the main window to do (FINISH_CLOSE_PROGRAM
  // or FINISH_POWER_OFF); FINISH_NONE otherwise.
  int FinishRequest = FINISH_NONE;

  CSaveSubFileUploadSiteList m_siteList;
  CSaveSubFileUploadZelvanoLogin m_zelvanoLogin;
  CSaveSubFileUploadZelvanoInfo m_zelvanoInfo;
  CSaveSubFileUploadZelvanoProgress m_zelvanoProgress;
  CSaveSubFileUploadKestavoLogin m_kestavoLogin;
  CSaveSubFileUploadKestavoInfo m_kestavoInfo;
  CSaveSubFileUploadKestavoProgress m_kestavoProgress;
  CKubSkinBtn m_close, m_pre, m_next, m_cancel;
  CZRGroupBox m_frame;
  CSaveSubFileUploadYoutubeLogin m_youtubeLogin;
  CSaveSubFileUploadYoutubeInfo m_youtubeInfo;
  CSaveSubFileUploadYoutubeProgress m_youtubeProgress;

  const SitePages& Pages(UploadSite site) const { return sites_[static_cast<int>(site)]; }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPopUploadSiteList>& Map();

 private:
  void BuildPageMap();
  // Enters a site's three pages under `first` (login), first + 1 and
  // first + 2, linked to the site list and to each other.
  void PlugSite(UploadSite site, int first, SitePages pages);
  void ChooseSite(UploadSite site);
  void LoginDone(UploadSite site);
  CUploadProgressPage* RunningProgress() const;
  void OnPre();
  void OnNext();
  void OnCloseButton() { OnCancel(); }
  LRESULT OnSelectYoutube(WPARAM, LPARAM);
  LRESULT OnSelectKestavo(WPARAM, LPARAM);
  LRESULT OnSelectZelvano(WPARAM, LPARAM);
  LRESULT OnLoginDoneYoutube(WPARAM, LPARAM);
  LRESULT OnLoginDoneKestavo(WPARAM, LPARAM);
  LRESULT OnLoginDoneZelvano(WPARAM, LPARAM);
  LRESULT OnJobFinished(WPARAM choice, LPARAM page);
  LRESULT OnUploadFailed(WPARAM code, LPARAM page);

  std::array<SitePages, 3> sites_{};
  WizardPages pages_{*this, m_pre, m_next, PageRect, CurrentPage};
};
