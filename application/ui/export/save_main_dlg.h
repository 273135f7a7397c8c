// CSaveMainDlg: the save wizard opened by the main window's save button. It
// holds thirteen pages: the index page, the export settings and the export
// progress, and the ten upload pages (see CUploadWizardHost), whose site list
// goes back to the index page. From the index page the user exports, uploads
// or asks the main window to save the project; the main window acts on
// ProjectSaveRequested and FinishRequest once the wizard has closed.
#pragma once
#include "ui/export/save_sub_file_save_info.h"
#include "ui/export/save_sub_file_save_progress.h"
#include "ui/export/save_sub_index.h"
#include "ui/upload/upload_wizard_host.h"

class CSaveMainDlg : public CUploadWizardHost {
 public:
  static constexpr UINT kTemplateId = 535;
  enum : UINT { kClose = 1140, kPre = 1141, kNext = 1142, kCancel = 1143, kFrame = 1234 };
  enum Page : int {
    kIndexPage = 0,
    kSettingsPage = 1,
    kProgressPage = 2,
    kSiteListPage = 3,
    kKestavoLoginPage = kSiteListPage + kKestavoOffset,
    kZelvanoLoginPage = kSiteListPage + kZelvanoOffset,
    kYoutubeLoginPage = kSiteListPage + kYoutubeOffset
  };

  explicit CSaveMainDlg(CWnd* parent = nullptr, AppContext* context = nullptr);
  // A running export is stopped first (message 6), then a running upload
  // (message 17); the wizard then closes with IDCANCEL.
  void OnCancel() override;

  // 1 when the index page asked for a project save.
  int ProjectSaveRequested = 0;

  CSaveSubIndex m_index;
  CSaveSubFileSaveInfo m_settings;
  CSaveSubFileSaveProgress m_progress;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveMainDlg>& Map();

 protected:
  CSubDialog* AddOwnPages() override;

 private:
  // False, after message 8, when the project has no main clip.
  bool HasSource();
  LRESULT OnIndexFileSave(WPARAM, LPARAM);
  LRESULT OnIndexFileUpload(WPARAM, LPARAM);
  LRESULT OnIndexProjectSave(WPARAM, LPARAM);
  LRESULT OnIndexClipSave(WPARAM, LPARAM) { return 0; }
  LRESULT OnJobFailed(WPARAM, LPARAM page);
};
