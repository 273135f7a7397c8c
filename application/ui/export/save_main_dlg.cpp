/*
 * Runs the save wizard by linking its pages and answering the messages that choose between them.
 * Saving to a file leads to the settings page and then to progress, uploading leads to the site
 * list, and saving the project closes the dialog with a flag set. Those three handlers first ask
 * HasSource, so none of them proceeds while the main track is empty.
 */
#include "ui/export/save_main_dlg.h"

#include "clips/general_manager.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/dialog_templates.h"

CSaveMainDlg::CSaveMainDlg(CWnd* parent, AppContext* context)
    : CUploadWizardHost(kTemplateId, {kClose, kPre, kNext, kCancel, kFrame, "//IDD_SAVE_MAIN"}, kSiteListPage, parent,
                        context) {
  // Without a context of its own the dialog takes the parent's, so the template is looked up
  // either way.
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

const vs::MessageMap<CSaveMainDlg>& CSaveMainDlg::Map() {
  static const vs::MessageMap<CSaveMainDlg> map{{
      vs::OnMessage<&CSaveMainDlg::OnIndexFileSave>(WM_SAVE_INDEX_FILE_SAVE),
      vs::OnMessage<&CSaveMainDlg::OnIndexFileUpload>(WM_SAVE_INDEX_FILE_UPLOAD),
      vs::OnMessage<&CSaveMainDlg::OnIndexProjectSave>(WM_SAVE_INDEX_PROJECT_SAVE),
      vs::OnMessage<&CSaveMainDlg::OnIndexClipSave>(WM_SAVE_INDEX_CLIP_SAVE),
      vs::OnMessage<&CSaveMainDlg::OnJobFailed>(WM_SAVE_JOB_FAILED),
  }, &CUploadWizardHost::Map()};
  return map;
}

CSubDialog* CSaveMainDlg::AddOwnPages() {
  PageMap[kIndexPage] = &m_index;
  PageMap[kSettingsPage] = &m_settings;
  PageMap[kProgressPage] = &m_progress;
  m_settings.PrevPage = &m_index;
  m_settings.NextPage = &m_progress;
  m_siteList.PrevPage = &m_index;
  return &m_index;
}

// A missing clip manager counts as an empty track; in both cases the user sees a message and the
// wizard stays on its page.
bool CSaveMainDlg::HasSource() {
  const CClipGeneralManager* clips = Context().Clips();
  if (clips && clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) > 0) return true;
  CCommDefDlg(8, CCommDefDlg::kOkOnly).DoModal();
  return false;
}

LRESULT CSaveMainDlg::OnIndexFileSave(WPARAM, LPARAM) {
  if (HasSource()) ShowPage(&m_settings);
  return 0;
}

LRESULT CSaveMainDlg::OnIndexFileUpload(WPARAM, LPARAM) {
  if (HasSource()) ShowPage(&m_siteList);
  return 0;
}

LRESULT CSaveMainDlg::OnIndexProjectSave(WPARAM, LPARAM) {
  if (!HasSource()) return 0;
  // Nothing is saved here: the flag and IDOK tell the code that opened the dialog what was chosen.
  ProjectSaveRequested = 1;
  EndDialog(IDOK);
  return 0;
}

void CSaveMainDlg::OnCancel() {
  // The encode stops before the message: the wizard never closes over a
  // running encoder, and its partial file is gone when the user reads it.
  if (CurrentPage == &m_progress && m_progress.TimerId() != CSaveSubFileSaveProgress::kNone) {
    m_progress.Cancel();
    CCommDefDlg(6, CCommDefDlg::kOkOnly).DoModal();
  }
  CUploadWizardHost::OnCancel();
}

LRESULT CSaveMainDlg::OnJobFailed(WPARAM, LPARAM) {
  std::string text = Context().LangText("main_msg", "export_failed");
  // The driver's reason, when there is one, follows the general text after the "@@@" mark.
  if (!m_progress.Error().empty()) text += "@@@" + m_progress.Error();
  CCommDefDlg(text, CCommDefDlg::kOkOnly, this).DoModal();
  EndDialog(IDCANCEL);
  return 0;
}
