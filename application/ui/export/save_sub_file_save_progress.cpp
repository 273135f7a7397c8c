/*
 * Runs one export as a chain of timer stages: wait, start, encode, finish. Showing the page arms
 * the first stage; OnTimer then starts the encode driver, polls it and finally posts the result to
 * the host. timer_ is both the current stage and the id of its timer, and kNone means no job is
 * running. The encoder works under driver_, while the optional preview is moved by follower_;
 * finish, failure and cancel all end the follower before they stop the preview.
 */
#include "ui/export/save_sub_file_save_progress.h"

#include <algorithm>

#include "engine_client/timeline_editor.h"
#include "ui/export/export_progress_text.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"

CSaveSubFileSaveProgress::CSaveSubFileSaveProgress() : CSubDialog(kTemplateId) {}

CSaveSubFileSaveProgress::~CSaveSubFileSaveProgress() {
  // A page destroyed while it encodes leaves neither a worker nor a
  // partial file behind.
  if (follower_) follower_->End();
  // The members are destroyed in reverse order of declaration after this, so follower_ and driver_
  // go before the editors they were built on.
  if (driver_) driver_->Cancel();
}

const vs::MessageMap<CSaveSubFileSaveProgress>& CSaveSubFileSaveProgress::Map() {
  static const vs::MessageMap<CSaveSubFileSaveProgress> map{{
      vs::OnFlag<&CSaveSubFileSaveProgress::OnShowWindow>(WM_SHOWWINDOW),
      vs::OnTimer<&CSaveSubFileSaveProgress::OnTimer>(),
  }, &CSubDialog::Map()};
  return map;
}

void CSaveSubFileSaveProgress::InitPage() {
  for (std::size_t i = 0; i < m_frame.size(); ++i) m_frame[i].SubclassDlgItem(kFrame + static_cast<UINT>(i), this);
  m_caption.SubclassDlgItem(kCaption, this);
  for (std::size_t i = 0; i < m_label.size(); ++i) m_label[i].SubclassDlgItem(kLabel + static_cast<UINT>(i), this);
  for (std::size_t i = 0; i < m_choice.size(); ++i) {
    m_choice[i].SubclassDlgItem(kChoiceClose + static_cast<UINT>(i), this);
    // The order of adding gives the index that FinishChoice returns, so it must match the
    // FinishChoice enum: the first button is 0, FINISH_CLOSE_WIZARD.
    FinishGroup.Add(&m_choice[i]);
  }
  // The template's placeholder gives way to a window the engine can show
  // its pictures in.
  if (CWnd* placeholder = GetDlgItem(kVideo)) placeholder->DestroyWindow();
  // The new window reuses the id kVideo, so the placeholder has to be gone first.
  m_video.Create(kPreviewRect, this, kVideo);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_SAVE_PROGRESS");
  // The label before the bar ends where the bar begins: a longer text is
  // shortened with an ellipsis instead of running under the bar.
  RECT label;
  m_label[0].GetWindowRect(&label);
  ScreenToClient(&label);
  // The bar starts at 66 and the gap is 4, so the label may reach 62: one running from 20 to 90 is
  // cut to a width of 42. The lower bound of 0 covers a label that starts beyond 62.
  if (label.right > kSliderRect.left - kLabelGap)
    m_label[0].SetWindowPos(nullptr, 0, 0, std::max<int>(0, kSliderRect.left - kLabelGap - label.left), RectHeight(label),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (ProgressSlider.Create(WS_CHILD | WS_VISIBLE, kSliderRect, this, kSlider)) {
    const std::string sliders = ContextOf(this).SkinFolder("slider");
    ProgressSlider.SetChannelImage(sliders + "slider_save_sub_progress_ctrl_cut_bg.KUB");
    ProgressSlider.SetThumbImage(sliders + "slider_cut_thumb.KUB");
    // This range only serves until the encode moves; PollEncode then sets it to the driver's
    // duration.
    ProgressSlider.SetRange(0, 100);
    ProgressSlider.SetPos(0);
    // The bar shows progress; the user does not move it.
    ProgressSlider.EnableWindow(FALSE);
  }
}

int CSaveSubFileSaveProgress::FinishChoice() const { return FinishGroup.GetCheckedIndex(); }

void CSaveSubFileSaveProgress::OnShowWindow(BOOL show) {
  Default();
  // The test keeps a second show from starting another export while one runs. Once a job has ended
  // timer_ is kNone again, so showing the page anew starts a new export.
  if (show && timer_ == kNone) StartTimer(kWaitToStart, 500);
}

void CSaveSubFileSaveProgress::StartTimer(Timer timer, UINT period_ms) {
  timer_ = timer;
  SetTimer(timer, period_ms);
}

void CSaveSubFileSaveProgress::StopTimer() {
  // timer_ keeps its value here; the caller sets the next stage or kNone.
  if (timer_ != kNone) KillTimer(timer_);
}

std::int64_t CSaveSubFileSaveProgress::NowSeconds() const {
  return static_cast<std::int64_t>(ContextOf(this).Clock().NowMs() / 1000);
}

void CSaveSubFileSaveProgress::OnTimer(UINT_PTR id) {
  // A late tick from a stage already left is dropped, so it cannot run the wrong step.
  if (static_cast<int>(id) != timer_) return;
  switch (timer_) {
    case kWaitToStart:
      StopTimer();
      StartEncode();
      break;
    case kStarting:
    case kEncoding:
      PollEncode();
      break;
    case kFinishing:
      StopTimer();
      timer_ = kNone;
      StopEngines();
      // The choice is read only now, so the user can change it for as long as the encode runs.
      // timer_ is already kNone, which makes a later Cancel do nothing.
      PostToHost(WM_SAVE_JOB_FINISHED, static_cast<WPARAM>(FinishChoice()), reinterpret_cast<LPARAM>(this));
      break;
    default:
      break;
  }
}

void CSaveSubFileSaveProgress::StartEncode() {
  const CAppConfig* config = ContextOf(this).Config();
  if (!config) return Fail("There are no export settings.");
  if (FollowerEnabled) {
    preview_ = std::make_unique<CTimelineEditor>();
    preview_->m_nOutputKind = OUTPUT_SILENT_PREVIEW;
    preview_->m_hVideoWnd = m_video.m_hWnd;
    preview_->m_nOutputWidth = RectWidth(kPreviewRect);
    preview_->m_nOutputHeight = RectHeight(kPreviewRect);
    // Without its preview the export still runs; the picture stays empty.
    if (preview_->BuildTimeline() == 1) {
      follower_ = std::make_unique<ExportFollower>(*preview_);
      follower_->Start();
    }
  }
  encoder_ = std::make_unique<CTimelineEditor>();
  driver_ = std::make_unique<ExportEncodeDriver>(*encoder_);
  if (!driver_->Start(*config)) return Fail(driver_->Error());
  // Position 0 of 1 holds the preview at the start until the first poll supplies real values.
  if (follower_) follower_->Follow(0, 1);
  StartTimer(kStarting, 100);
}

void CSaveSubFileSaveProgress::PollEncode() {
  const ExportEncodeDriver::State state = driver_->Tick(NowSeconds());
  if (state == ExportEncodeDriver::State::Failed) return Fail(driver_->Error());
  // The first state other than Starting sets the bar's range and slows the poll from 100 to 200
  // ms. An encode already done at that tick passes through here too, then goes on to the finishing
  // stage below.
  if (timer_ == kStarting && state != ExportEncodeDriver::State::Starting) {
    StopTimer();
    ProgressSlider.SetRange(0, driver_->Duration());
    StartTimer(kEncoding, 200);
  }
  if (follower_) follower_->Follow(driver_->Position(), driver_->Duration());
  if (state == ExportEncodeDriver::State::Done) {
    ProgressSlider.SetPos(driver_->Duration());
    StopTimer();
    StartTimer(kFinishing, 200);
  } else if (state == ExportEncodeDriver::State::Encoding) {
    ProgressSlider.SetPos(driver_->Position());
  }
  RedrawTexts();
}

void CSaveSubFileSaveProgress::StopEngines() {
  // The worker moves the preview, so it must end before the preview is stopped.
  if (follower_) follower_->End();
  if (preview_) preview_->Stop();
}

void CSaveSubFileSaveProgress::Fail(const std::string& reason) {
  StopTimer();
  timer_ = kNone;
  StopEngines();
  // The reason is stored before the message is posted, so the host can read it through Error.
  error_ = reason;
  PostToHost(WM_SAVE_JOB_FAILED, 0, reinterpret_cast<LPARAM>(this));
}

void CSaveSubFileSaveProgress::Cancel() {
  if (timer_ == kNone) return;
  StopTimer();
  // While the engines stop, this value matches no working stage and is not kNone, so neither a
  // tick nor a show can start anything.
  timer_ = kCancelling;
  StopEngines();
  if (driver_) driver_->Cancel();
  timer_ = kNone;
}

std::string CSaveSubFileSaveProgress::PercentText() const {
  return driver_ ? driver_->PercentText() : FormatExportPercent(0);
}

std::string CSaveSubFileSaveProgress::RemainingText() const {
  return driver_ ? driver_->RemainingText(NowSeconds()) : std::string();
}

void CSaveSubFileSaveProgress::RedrawTexts() {
  // Only the two text areas are marked, without erasing; DrawPage asks for the texts afresh when
  // the paint comes.
  InvalidateRect(&kPercentRect, FALSE);
  InvalidateRect(&kRemainRect, FALSE);
}

void CSaveSubFileSaveProgress::DrawPage(CDC& dc) {
  // The host's font, as the page's labels have.
  CWnd* host = GetParent();
  const vs::LogFont previous = dc.SelectFont(host ? host->GetFont() : dc.GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  RECT percent = kPercentRect, remain = kRemainRect;
  dc.DrawText(PercentText(), &percent, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  const std::string left = RemainingText();
  if (!left.empty()) dc.DrawText(left, &remain, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectFont(previous);
}
