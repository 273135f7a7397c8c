// CSaveMainDlg: the save wizard opened by the main window's save button. It
// shows one page at a time in its page rectangle and moves between pages on
// its pre and next buttons and on the messages the pages post: from the
// index page to the export settings and the export progress, or back to the
// main window to save the project or to upload. The main window acts on
// ProjectSaveRequested, UploadRequested and FinishRequest once the wizard has
// closed: the upload pages live in the upload wizard it then opens.
#pragma once
#include <map>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_group_box.h"
#include "ui/export/save_sub_file_save_info.h"
#include "ui/export/save_sub_file_save_progress.h"
#include "ui/export/save_sub_index.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/export/wizard_pages.h"
#include "ui/toolkit/base_dialog.h"

class CSaveMainDlg : public CBaseDialog {
 public:
  static constexpr UINT kTemplateId = 535;
  enum : UINT { kClose = 1140, kPre = 1141, kNext = 1142, kCancel = 1143, kFrame = 1234 };
  enum Page : int { kIndexPage = 0, kSettingsPage = 1, kProgressPage = 2 };
  static constexpr RECT PageRect{26, 52, 414, 429};
  static constexpr int kWidth = 440, kHeight = 500;

  explicit CSaveMainDlg(CWnd* parent = nullptr, AppContext* context = nullptr);
  BOOL OnInitDialog() override;
  // Enter does nothing; Escape, close and cancel run the cancel path.
  void OnOK() override {}
  void OnCancel() override;

  void ShowPage(CSubDialog* page);
  CSubDialog* CurrentPage = nullptr;
  std::map<int, CSubDialog*> PageMap;
  // 1 when the index page asked for a project save.
  int ProjectSaveRequested = 0;
  // 1 when the index page's upload button asked for the upload wizard.
  int UploadRequested = 0;
  // What the finished export asked the main window to do: FINISH_CLOSE_PROGRAM
  // or FINISH_POWER_OFF; FINISH_NONE otherwise.
  int FinishRequest = FINISH_NONE;

  CSaveSubIndex m_index;
  CSaveSubFileSaveInfo m_settings;
  CSaveSubFileSaveProgress m_progress;
  CKubSkinBtn m_close, m_pre, m_next, m_cancel;
  CZRGroupBox m_frame;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveMainDlg>& Map();

 private:
  void BuildPageMap();
  void OnPre();
  void OnNext();
  void OnCloseButton() { OnCancel(); }
  // False, after message 8, when the project has no main clip.
  bool HasSource();
  LRESULT OnIndexFileSave(WPARAM, LPARAM);
  LRESULT OnIndexFileUpload(WPARAM, LPARAM);
  LRESULT OnIndexProjectSave(WPARAM, LPARAM);
  LRESULT OnIndexClipSave(WPARAM, LPARAM) { return 0; }
  LRESULT OnJobFinished(WPARAM choice, LPARAM page);
  LRESULT OnJobFailed(WPARAM, LPARAM page);
  WizardPages pages_{*this, m_pre, m_next, PageRect, CurrentPage};
};
