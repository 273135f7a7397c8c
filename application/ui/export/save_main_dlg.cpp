#include "ui/export/save_main_dlg.h"

#include "clips/general_manager.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"

CSaveMainDlg::CSaveMainDlg(CWnd* parent, AppContext* context) : CBaseDialog(kTemplateId, parent, context) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

const vs::MessageMap<CSaveMainDlg>& CSaveMainDlg::Map() {
  static const vs::MessageMap<CSaveMainDlg> map{{
      vs::OnCommand<&CSaveMainDlg::OnCloseButton>(kClose),
      vs::OnCommand<&CSaveMainDlg::OnCloseButton>(kCancel),
      vs::OnCommand<&CSaveMainDlg::OnPre>(kPre),
      vs::OnCommand<&CSaveMainDlg::OnNext>(kNext),
      vs::OnMessage<&CSaveMainDlg::OnIndexFileSave>(WM_SAVE_INDEX_FILE_SAVE),
      vs::OnMessage<&CSaveMainDlg::OnIndexFileUpload>(WM_SAVE_INDEX_FILE_UPLOAD),
      vs::OnMessage<&CSaveMainDlg::OnIndexProjectSave>(WM_SAVE_INDEX_PROJECT_SAVE),
      vs::OnMessage<&CSaveMainDlg::OnIndexClipSave>(WM_SAVE_INDEX_CLIP_SAVE),
      vs::OnMessage<&CSaveMainDlg::OnJobFinished>(WM_SAVE_JOB_FINISHED),
      vs::OnMessage<&CSaveMainDlg::OnJobFailed>(WM_SAVE_JOB_FAILED),
  }, &CBaseDialog::Map()};
  return map;
}

BOOL CSaveMainDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  RECT r;
  GetWindowRect(&r);
  MoveWindow(r.left, r.top, kWidth, kHeight, FALSE);
  BuildPageMap();
  return TRUE;
}

void CSaveMainDlg::BuildPageMap() {
  m_close.SubclassDlgItem(kClose, this);
  m_pre.SubclassDlgItem(kPre, this);
  m_next.SubclassDlgItem(kNext, this);
  m_cancel.SubclassDlgItem(kCancel, this);
  m_frame.SubclassDlgItem(kFrame, this);
  LoadSkinControls(this, "//IDD_SAVE_MAIN");
  PageMap = {{kIndexPage, &m_index}, {kSettingsPage, &m_settings}, {kProgressPage, &m_progress}};
  m_settings.PrevPage = &m_index;
  m_settings.NextPage = &m_progress;
  for (auto& [number, page] : PageMap) page->PageDialogId = page->TemplateId();
  CurrentPage = &m_index;
  m_index.ShowInRect(this, PageRect.left, PageRect.top, RectWidth(PageRect), RectHeight(PageRect));
}

void CSaveMainDlg::ShowPage(CSubDialog* page) { pages_.Show(page); }
void CSaveMainDlg::OnPre() { pages_.Back(); }
void CSaveMainDlg::OnNext() { pages_.Forward(); }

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
  if (!HasSource()) return 0;
  UploadRequested = 1;
  EndDialog(IDOK);
  return 0;
}

LRESULT CSaveMainDlg::OnIndexProjectSave(WPARAM, LPARAM) {
  if (!HasSource()) return 0;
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
  EndDialog(IDCANCEL);
}

LRESULT CSaveMainDlg::OnJobFinished(WPARAM choice, LPARAM) {
  // With no choice selected the wizard closes as for the first one, rather
  // than staying open on a finished page whose cancel would report a cancel.
  const int finish = static_cast<int>(choice);
  if (finish == FINISH_CLOSE_PROGRAM || finish == FINISH_POWER_OFF) FinishRequest = finish;
  EndDialog(IDOK);
  return 0;
}

LRESULT CSaveMainDlg::OnJobFailed(WPARAM, LPARAM) {
  std::string text = Context().LangText("main_msg", "export_failed");
  if (!m_progress.Error().empty()) text += "@@@" + m_progress.Error();
  CCommDefDlg(text, CCommDefDlg::kOkOnly, this).DoModal();
  EndDialog(IDCANCEL);
  return 0;
}
