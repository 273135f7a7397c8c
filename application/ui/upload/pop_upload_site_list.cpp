#include "ui/upload/pop_upload_site_list.h"

#include "clips/general_manager.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/upload_progress_page.h"
#include "upload/define_save.h"

namespace {

// The holder's questions, asked with the common message box.
class MessageBoxQuestions : public UploadQuestions {
 public:
  void Tell(int message) override {
    CCommDefDlg(static_cast<PopMessageIndex>(message), CCommDefDlg::kOkOnly).DoModal();
  }
  bool Ask(int message) override {
    return CCommDefDlg(static_cast<PopMessageIndex>(message), CCommDefDlg::kOkAndCancel).DoModal() == IDOK;
  }
};

}  // namespace

CPopUploadSiteList::CPopUploadSiteList(CWnd* parent, AppContext* context) : CBaseDialog(kTemplateId, parent, context) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

const vs::MessageMap<CPopUploadSiteList>& CPopUploadSiteList::Map() {
  static const vs::MessageMap<CPopUploadSiteList> map{
      {
          vs::OnCommand<&CPopUploadSiteList::OnCloseButton>(kClose),
          vs::OnCommand<&CPopUploadSiteList::OnCloseButton>(kCancel),
          vs::OnCommand<&CPopUploadSiteList::OnPre>(kPre),
          vs::OnCommand<&CPopUploadSiteList::OnNext>(kNext),
          vs::OnMessage<&CPopUploadSiteList::OnSelectYoutube>(WM_UPLOAD_SITE_YOUTUBE),
          vs::OnMessage<&CPopUploadSiteList::OnSelectKestavo>(WM_UPLOAD_SITE_KESTAVO),
          vs::OnMessage<&CPopUploadSiteList::OnSelectZelvano>(WM_UPLOAD_SITE_ZELVANO),
          vs::OnMessage<&CPopUploadSiteList::OnLoginDoneYoutube>(WM_LOGIN_DONE_YOUTUBE),
          vs::OnMessage<&CPopUploadSiteList::OnLoginDoneKestavo>(WM_LOGIN_DONE_KESTAVO),
          vs::OnMessage<&CPopUploadSiteList::OnLoginDoneZelvano>(WM_LOGIN_DONE_ZELVANO),
          vs::OnMessage<&CPopUploadSiteList::OnJobFinished>(WM_SAVE_JOB_FINISHED),
          vs::OnMessage<&CPopUploadSiteList::OnUploadFailed>(WM_UPLOAD_FAILED),
      },
      &CBaseDialog::Map()};
  return map;
}

BOOL CPopUploadSiteList::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  RECT r;
  GetWindowRect(&r);
  MoveWindow(r.left, r.top, kWidth, kHeight, FALSE);
  BuildPageMap();
  return TRUE;
}

void CPopUploadSiteList::PlugSite(UploadSite site, int first, SitePages pages) {
  sites_[static_cast<int>(site)] = pages;
  PageMap[first] = pages.login;
  PageMap[first + 1] = pages.information;
  PageMap[first + 2] = pages.progress;
  pages.login->PrevPage = &m_siteList;
  pages.information->PrevPage = &m_siteList;
  pages.information->NextPage = pages.progress;
}

void CPopUploadSiteList::BuildPageMap() {
  m_close.SubclassDlgItem(kClose, this);
  m_pre.SubclassDlgItem(kPre, this);
  m_next.SubclassDlgItem(kNext, this);
  m_cancel.SubclassDlgItem(kCancel, this);
  m_frame.SubclassDlgItem(kFrame, this);
  LoadSkinControls(this, "//IDD_POP_UPLOAD_SITE_LIST");
  PageMap[kSiteListPage] = &m_siteList;
  // A portal's pages come in here, one line each.
  PlugSite(UploadSite::kKestavo, kKestavoLoginPage, {&m_kestavoLogin, &m_kestavoInfo, &m_kestavoProgress});
  PlugSite(UploadSite::kZelvano, kZelvanoLoginPage, {&m_zelvanoLogin, &m_zelvanoInfo, &m_zelvanoProgress});
  PlugSite(UploadSite::kYoutube, kYoutubeLoginPage, {&m_youtubeLogin, &m_youtubeInfo, &m_youtubeProgress});
  for (auto& [number, page] : PageMap) page->PageDialogId = page->TemplateId();
  CurrentPage = &m_siteList;
  m_siteList.ShowInRect(this, PageRect.left, PageRect.top, RectWidth(PageRect), RectHeight(PageRect));
}

void CPopUploadSiteList::ShowPage(CSubDialog* page) { pages_.Show(page); }
void CPopUploadSiteList::OnPre() { pages_.Back(); }
void CPopUploadSiteList::OnNext() { pages_.Forward(); }

void CPopUploadSiteList::ChooseSite(UploadSite site) {
  CDefineSave* holder = Context().UploadClients();
  const CClipGeneralManager* clips = Context().Clips();
  const SitePages& pages = Pages(site);
  if (!holder || !clips || !pages.login) {
    CCommDefDlg(Context().LangText("upload_wizard", "site_not_built"), CCommDefDlg::kOkOnly, this).DoModal();
    return;
  }
  MessageBoxQuestions questions;
  switch (holder->ChooseSite(site, *clips, questions)) {
    case SitePage::kLogin: ShowPage(pages.login); break;
    case SitePage::kInformation: ShowPage(pages.information); break;
    case SitePage::kNotAvailable:
      CCommDefDlg(Context().LangText("upload_wizard", "site_not_built"), CCommDefDlg::kOkOnly, this).DoModal();
      break;
    case SitePage::kStay: break;
  }
}

void CPopUploadSiteList::LoginDone(UploadSite site) { ShowPage(Pages(site).information); }

LRESULT CPopUploadSiteList::OnSelectYoutube(WPARAM, LPARAM) {
  ChooseSite(UploadSite::kYoutube);
  return 0;
}
LRESULT CPopUploadSiteList::OnSelectKestavo(WPARAM, LPARAM) {
  ChooseSite(UploadSite::kKestavo);
  return 0;
}
LRESULT CPopUploadSiteList::OnSelectZelvano(WPARAM, LPARAM) {
  ChooseSite(UploadSite::kZelvano);
  return 0;
}
LRESULT CPopUploadSiteList::OnLoginDoneYoutube(WPARAM, LPARAM) {
  LoginDone(UploadSite::kYoutube);
  return 0;
}
LRESULT CPopUploadSiteList::OnLoginDoneKestavo(WPARAM, LPARAM) {
  LoginDone(UploadSite::kKestavo);
  return 0;
}
LRESULT CPopUploadSiteList::OnLoginDoneZelvano(WPARAM, LPARAM) {
  LoginDone(UploadSite::kZelvano);
  return 0;
}

CUploadProgressPage* CPopUploadSiteList::RunningProgress() const {
  for (const SitePages& pages : sites_)
    if (pages.progress && CurrentPage == pages.progress && pages.progress->Busy()) return pages.progress;
  return nullptr;
}

void CPopUploadSiteList::OnCancel() {
  // The job stops before the message, so nothing runs while the user reads
  // it; the wizard then stays, on the site list, for another try.
  if (CUploadProgressPage* running = RunningProgress()) {
    running->Cancel();
    CCommDefDlg(17, CCommDefDlg::kOkOnly).DoModal();
    ShowPage(&m_siteList);
    return;
  }
  EndDialog(IDCANCEL);
}

LRESULT CPopUploadSiteList::OnJobFinished(WPARAM choice, LPARAM page) {
  auto* progress = reinterpret_cast<CUploadProgressPage*>(page);
  const int finish = static_cast<int>(choice);
  if (finish == FINISH_CLOSE_PROGRAM || finish == FINISH_POWER_OFF) FinishRequest = finish;
  if (progress) {
    // The portal's page is offered only when the wizard closes to the
    // program; a program closing after the upload skips it.
    const bool offer = FinishRequest == FINISH_NONE && !progress->FinishedPageAddress().empty();
    const INT_PTR answer = CCommDefDlg(static_cast<PopMessageIndex>(progress->CompletionMessage()),
                                       offer ? CCommDefDlg::kOkAndCancel : CCommDefDlg::kOkOnly)
                               .DoModal();
    if (offer && answer == IDOK) progress->OpenFinishedPage();
  }
  EndDialog(IDOK);
  return 0;
}

LRESULT CPopUploadSiteList::OnUploadFailed(WPARAM code, LPARAM page) {
  auto* progress = reinterpret_cast<CUploadProgressPage*>(page);
  const std::string text =
      progress ? progress->FailureText(static_cast<int>(code)) : Context().LangText("pop_msg", "upload_error");
  CCommDefDlg(text, CCommDefDlg::kOkOnly, this).DoModal();
  ShowPage(&m_siteList);
  return 0;
}
