/*
 * Drives the upload wizard by messages: a site button's message goes through the holder's site
 * choice to a login or information page, a login's message to the information page, and the
 * message of a finished or failed job ends the dialog. OnInitDialog builds the page table, the
 * site table and the links between pages once, and the handlers rely on them afterwards.
 * CurrentPage decides which job a cancel can stop, since only the shown page is asked whether it
 * is busy.
 */
#include "ui/upload/upload_wizard_host.h"

#include "clips/general_manager.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/upload_progress_page.h"
#include "upload/define_save.h"

namespace {

// The holder's questions, asked with the common message box.
class MessageBoxQuestions : public UploadQuestions {
 public:
  // The holder's message numbers are cast to PopMessageIndex unchanged, so the two numberings must
  // agree.
  void Tell(int message) override {
    CCommDefDlg(static_cast<PopMessageIndex>(message), CCommDefDlg::kOkOnly).DoModal();
  }
  // Only IDOK counts as a yes; any other way out of the box is a no.
  bool Ask(int message) override {
    return CCommDefDlg(static_cast<PopMessageIndex>(message), CCommDefDlg::kOkAndCancel).DoModal() == IDOK;
  }
};

constexpr PopMessageIndex kNothingToUpload = 8, kUploadCancelled = 17, kUnusualError = 25;

}  // namespace

CUploadWizardHost::CUploadWizardHost(UINT template_id, const HostControls& controls, int site_list_number,
                                     CWnd* parent, AppContext* context)
    : CBaseDialog(template_id, parent, context), controls_(controls), site_list_number_(site_list_number) {}

const vs::MessageMap<CUploadWizardHost>& CUploadWizardHost::Map() {
  // Built once, on the first call. The command entry covers ids 1 to 65534, so OnFrameCommand has
  // to pick out the frame's own buttons and answer false for the rest.
  static const vs::MessageMap<CUploadWizardHost> map{
      {
          vs::OnCommandRange<&CUploadWizardHost::OnFrameCommand>(1, 0xFFFE),
          vs::OnMessage<&CUploadWizardHost::OnSelectYoutube>(WM_UPLOAD_SITE_YOUTUBE),
          vs::OnMessage<&CUploadWizardHost::OnSelectKestavo>(WM_UPLOAD_SITE_KESTAVO),
          vs::OnMessage<&CUploadWizardHost::OnSelectZelvano>(WM_UPLOAD_SITE_ZELVANO),
          vs::OnMessage<&CUploadWizardHost::OnLoginDoneYoutube>(WM_LOGIN_DONE_YOUTUBE),
          vs::OnMessage<&CUploadWizardHost::OnLoginDoneKestavo>(WM_LOGIN_DONE_KESTAVO),
          vs::OnMessage<&CUploadWizardHost::OnLoginDoneZelvano>(WM_LOGIN_DONE_ZELVANO),
          vs::OnMessage<&CUploadWizardHost::OnJobFinished>(WM_SAVE_JOB_FINISHED),
          vs::OnMessage<&CUploadWizardHost::OnUploadFailed>(WM_UPLOAD_FAILED),
      },
      &CBaseDialog::Map()};
  return map;
}

BOOL CUploadWizardHost::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  RECT r;
  GetWindowRect(&r);
  MoveWindow(r.left, r.top, kWidth, kHeight, FALSE);
  // Has to wait until here: subclassing needs the dialog's child windows, which exist by the time
  // the dialog is initialised.
  BuildPageMap();
  return TRUE;
}

bool CUploadWizardHost::OnFrameCommand(UINT id) {
  // Both buttons go through OnCancel, so either one stops a running upload before the dialog
  // closes.
  if (id == controls_.close || id == controls_.cancel) {
    OnCancel();
  } else if (id == controls_.pre) {
    pages_.Back();
  } else if (id == controls_.next) {
    pages_.Forward();
  } else {
    return false;
  }
  return true;
}

// A site takes three consecutive numbers: with the site list at 5 and an offset of 1, login is 6,
// information 7 and progress 8. Going back from the information page leads to the site list, not
// to the login. The login is given no next page here, because LoginDone moves on from it. The
// site's enum value indexes sites_, so it must stay within 0 to 2.
void CUploadWizardHost::PlugSite(UploadSite site, int first, SitePages pages) {
  sites_[static_cast<int>(site)] = pages;
  PageMap[first] = pages.login;
  PageMap[first + 1] = pages.information;
  PageMap[first + 2] = pages.progress;
  pages.login->PrevPage = &m_siteList;
  pages.information->PrevPage = &m_siteList;
  pages.information->NextPage = pages.progress;
}

void CUploadWizardHost::BuildPageMap() {
  m_close.SubclassDlgItem(controls_.close, this);
  m_pre.SubclassDlgItem(controls_.pre, this);
  m_next.SubclassDlgItem(controls_.next, this);
  m_cancel.SubclassDlgItem(controls_.cancel, this);
  m_frame.SubclassDlgItem(controls_.frame, this);
  LoadSkinControls(this, controls_.skin_layout);
  const int first = site_list_number_;
  PageMap[first] = &m_siteList;
  // Offsets 1, 4 and 7 fill the numbers from first to first + 9 without a gap, so a fourth page
  // for one site would collide with the next site's login.
  PlugSite(UploadSite::kKestavo, first + kKestavoOffset, {&m_kestavoLogin, &m_kestavoInfo, &m_kestavoProgress});
  PlugSite(UploadSite::kZelvano, first + kZelvanoOffset, {&m_zelvanoLogin, &m_zelvanoInfo, &m_zelvanoProgress});
  PlugSite(UploadSite::kYoutube, first + kYoutubeOffset, {&m_youtubeLogin, &m_youtubeInfo, &m_youtubeProgress});
  CSubDialog* shown_first = AddOwnPages();
  // Comes after AddOwnPages so that the host's own pages get their ids too; no entry of PageMap
  // may be null here.
  for (auto& [number, page] : PageMap) page->PageDialogId = page->TemplateId();
  // Set directly, because the first page is shown here without going through ShowPage.
  CurrentPage = shown_first;
  shown_first->ShowInRect(this, PageRect.left, PageRect.top, RectWidth(PageRect), RectHeight(PageRect));
}

void CUploadWizardHost::ShowPage(CSubDialog* page) { pages_.Show(page); }

void CUploadWizardHost::ChooseSite(UploadSite site) {
  CDefineSave* holder = Context().UploadClients();
  const CClipGeneralManager* clips = Context().Clips();
  // A context without a project or without the program's upload clients
  // (a window made outside the program) cannot upload.
  if (!holder || !clips) {
    // A missing project is reported first: without clips the message is 8 even when the holder is
    // missing too, and 25 means that only the holder is missing.
    CCommDefDlg(clips ? kUnusualError : kNothingToUpload, CCommDefDlg::kOkOnly).DoModal();
    return;
  }
  MessageBoxQuestions questions;
  // On kStay the site list remains, as the holder has already told the user the reason or the user
  // has answered no to its question.
  switch (holder->ChooseSite(site, *clips, questions)) {
    case SitePage::kLogin: ShowPage(Pages(site).login); break;
    case SitePage::kInformation: ShowPage(Pages(site).information); break;
    case SitePage::kStay: break;
  }
}

// Does not repeat the project checks, which ChooseSite made before it showed the login page.
void CUploadWizardHost::LoginDone(UploadSite site) { ShowPage(Pages(site).information); }

LRESULT CUploadWizardHost::OnSelectYoutube(WPARAM, LPARAM) {
  ChooseSite(UploadSite::kYoutube);
  return 0;
}
LRESULT CUploadWizardHost::OnSelectKestavo(WPARAM, LPARAM) {
  ChooseSite(UploadSite::kKestavo);
  return 0;
}
LRESULT CUploadWizardHost::OnSelectZelvano(WPARAM, LPARAM) {
  ChooseSite(UploadSite::kZelvano);
  return 0;
}
LRESULT CUploadWizardHost::OnLoginDoneYoutube(WPARAM, LPARAM) {
  LoginDone(UploadSite::kYoutube);
  return 0;
}
LRESULT CUploadWizardHost::OnLoginDoneKestavo(WPARAM, LPARAM) {
  LoginDone(UploadSite::kKestavo);
  return 0;
}
LRESULT CUploadWizardHost::OnLoginDoneZelvano(WPARAM, LPARAM) {
  LoginDone(UploadSite::kZelvano);
  return 0;
}

// The value is only compared with the host's own pages and never dereferenced, so a message from
// an export page simply gives null.
CUploadProgressPage* CUploadWizardHost::UploadProgressOf(LPARAM page) const {
  for (const SitePages& pages : sites_)
    if (pages.progress && reinterpret_cast<LPARAM>(pages.progress) == page) return pages.progress;
  return nullptr;
}

CUploadProgressPage* CUploadWizardHost::RunningProgress() const {
  for (const SitePages& pages : sites_)
    if (pages.progress && CurrentPage == pages.progress && pages.progress->Busy()) return pages.progress;
  return nullptr;
}

bool CUploadWizardHost::CancelRunningUpload() {
  CUploadProgressPage* running = RunningProgress();
  if (!running) return false;
  // The job stops before the message, so nothing runs while the user reads it.
  running->Cancel();
  CCommDefDlg(kUploadCancelled, CCommDefDlg::kOkOnly).DoModal();
  return true;
}

// The result is not needed: with nothing running, the dialog closes without a message.
void CUploadWizardHost::OnCancel() {
  CancelRunningUpload();
  EndDialog(IDCANCEL);
}

LRESULT CUploadWizardHost::OnJobFinished(WPARAM choice, LPARAM page) {
  // With no choice selected the wizard closes as for the first one, rather
  // than staying open on a finished page whose cancel would report a cancel.
  const int finish = static_cast<int>(choice);
  // Any other choice leaves FinishRequest alone, and the test below then treats the user as
  // staying in the program.
  if (finish == FINISH_CLOSE_PROGRAM || finish == FINISH_POWER_OFF) FinishRequest = finish;
  // Only a user who stays in the program is told, and offered the portal's
  // page; an export ends without a message.
  CUploadProgressPage* progress = UploadProgressOf(page);
  if (FinishRequest == FINISH_NONE && progress) {
    // Without an address the box has only OK, and that OK opens nothing.
    const bool offer = !progress->FinishedPageAddress().empty();
    const INT_PTR answer = CCommDefDlg(static_cast<PopMessageIndex>(progress->CompletionMessage()),
                                       offer ? CCommDefDlg::kOkAndCancel : CCommDefDlg::kOkOnly)
                               .DoModal();
    if (offer && answer == IDOK) progress->OpenFinishedPage();
  }
  // Reached on each path, so the dialog ends with IDOK even when the user declines to open the
  // portal's page.
  EndDialog(IDOK);
  return 0;
}

LRESULT CUploadWizardHost::OnUploadFailed(WPARAM code, LPARAM page) {
  // This general text stands when the sender is not one of the host's upload pages; otherwise the
  // page's own text for the code replaces it.
  std::string text = Context().LangText("pop_msg", "upload_error");
  if (CUploadProgressPage* progress = UploadProgressOf(page)) text = progress->FailureText(static_cast<int>(code));
  CCommDefDlg(text, CCommDefDlg::kOkOnly, this).DoModal();
  EndDialog(IDCANCEL);
  return 0;
}
