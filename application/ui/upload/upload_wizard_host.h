// What both wizard hosts share: the frame (close, pre, next and cancel
// buttons, the page frame), one page shown at a time in the page rectangle,
// and the ten upload pages with their flow. A site button runs the holder's
// site choice (empty project, length limits) and shows that site's login or
// information page, a login shows the information page, next goes on to the
// progress page. A finished upload closes the host; when the user chose to
// stay in the program, the site's completion message comes first, and its
// OK opens the portal's page in the browser. A failed or cancelled upload
// says so and closes the host with IDCANCEL.
//
// A host numbers its pages its own way: the site list comes at
// `site_list_number`, then the second portal's, the first portal's and the
// video site's login, information and progress pages. The host's own pages
// (the save wizard's index and export pages) come in through AddOwnPages.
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
#include "ui/upload/save_sub_file_upload_youtube_info.h"
#include "ui/upload/save_sub_file_upload_youtube_login.h"
#include "ui/upload/save_sub_file_upload_youtube_progress.h"
#include "ui/upload/save_sub_file_upload_zelvano_info.h"
#include "ui/upload/save_sub_file_upload_zelvano_login.h"
#include "ui/upload/save_sub_file_upload_zelvano_progress.h"
#include "upload/upload_site.h"

class CUploadProgressPage;

class CUploadWizardHost : public CBaseDialog {
 public:
  // The host's frame in its template and its skin layout.
  struct HostControls {
    UINT close, pre, next, cancel, frame;
    const char* skin_layout;  // "//IDD_..."
  };
  // One site's pages.
  struct SitePages {
    CSubDialog* login = nullptr;
    CSubDialog* information = nullptr;
    CUploadProgressPage* progress = nullptr;
  };
  static constexpr RECT PageRect{26, 52, 414, 429};
  static constexpr int kWidth = 440, kHeight = 500;
  // Where each site's login page comes after the site list.
  static constexpr int kKestavoOffset = 1, kZelvanoOffset = 4, kYoutubeOffset = 7;

  CUploadWizardHost(UINT template_id, const HostControls& controls, int site_list_number, CWnd* parent,
                    AppContext* context);
  BOOL OnInitDialog() override;
  // Enter does nothing; Escape, close and cancel run OnCancel.
  void OnOK() override {}
  // A running upload is stopped first and the user told (message 17); the
  // host then closes with IDCANCEL.
  void OnCancel() override;

  void ShowPage(CSubDialog* page);
  CSubDialog* CurrentPage = nullptr;
  std::map<int, CSubDialog*> PageMap;
  // What the finished job asked the main window to do (FINISH_CLOSE_PROGRAM
  // or FINISH_POWER_OFF); FINISH_NONE otherwise.
  int FinishRequest = FINISH_NONE;

  CSaveSubFileUploadSiteList m_siteList;
  CSaveSubFileUploadKestavoLogin m_kestavoLogin;
  CSaveSubFileUploadKestavoInfo m_kestavoInfo;
  CSaveSubFileUploadKestavoProgress m_kestavoProgress;
  CSaveSubFileUploadZelvanoLogin m_zelvanoLogin;
  CSaveSubFileUploadZelvanoInfo m_zelvanoInfo;
  CSaveSubFileUploadZelvanoProgress m_zelvanoProgress;
  CSaveSubFileUploadYoutubeLogin m_youtubeLogin;
  CSaveSubFileUploadYoutubeInfo m_youtubeInfo;
  CSaveSubFileUploadYoutubeProgress m_youtubeProgress;
  CKubSkinBtn m_close, m_pre, m_next, m_cancel;
  CZRGroupBox m_frame;

  const SitePages& Pages(UploadSite site) const { return sites_[static_cast<int>(site)]; }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CUploadWizardHost>& Map();

 protected:
  // Enters the host's own pages into PageMap and links them; returns the
  // page shown first. The upload pages are entered before.
  virtual CSubDialog* AddOwnPages() { return &m_siteList; }
  // Stops the upload under way on the shown page and tells the user
  // (message 17); false when none runs.
  bool CancelRunningUpload();

 private:
  // The frame's buttons; false for any other command.
  bool OnFrameCommand(UINT id);
  void BuildPageMap();
  // Enters a site's three pages from `first` on, linked to the site list
  // and to each other.
  void PlugSite(UploadSite site, int first, SitePages pages);
  void ChooseSite(UploadSite site);
  void LoginDone(UploadSite site);
  // The upload progress page that posted `page`; null for any other.
  CUploadProgressPage* UploadProgressOf(LPARAM page) const;
  CUploadProgressPage* RunningProgress() const;
  LRESULT OnSelectYoutube(WPARAM, LPARAM);
  LRESULT OnSelectKestavo(WPARAM, LPARAM);
  LRESULT OnSelectZelvano(WPARAM, LPARAM);
  LRESULT OnLoginDoneYoutube(WPARAM, LPARAM);
  LRESULT OnLoginDoneKestavo(WPARAM, LPARAM);
  LRESULT OnLoginDoneZelvano(WPARAM, LPARAM);
  LRESULT OnJobFinished(WPARAM choice, LPARAM page);
  LRESULT OnUploadFailed(WPARAM code, LPARAM page);

  HostControls controls_;
  int site_list_number_;
  std::array<SitePages, 3> sites_{};
  WizardPages pages_{*this, m_pre, m_next, PageRect, CurrentPage};
};
