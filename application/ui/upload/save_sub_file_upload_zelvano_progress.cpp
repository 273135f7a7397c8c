#include "ui/upload/save_sub_file_upload_zelvano_progress.h"

#include <cstdio>

#include "base/log.h"
#include "engine_client/timeline_editor.h"
#include "ui/export/export_options.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/shell/pop_message.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"

namespace {

constexpr PopMessageIndex kUploadError = 18, kInternetError = 23;

// Why an upload failed, in the user's words, by the code the page got.
struct FailureCause {
  int code;
  const char* key;
};
constexpr FailureCause kCauses[] = {
    {CZelvanoUpload::kFinishNoResult, "fail_no_result"},
    {CZelvanoUpload::kFinishNoFileName, "fail_no_file_name"},
    {CZelvanoUpload::kFinishNoPostResult, "fail_no_post_result"},
    {CZelvanoUpload::kFinishPostNotUnderstood, "fail_post_not_understood"},
    {CZelvanoUpload::kFinishChoiceOutOfRange, "fail_choice"},
    {CSaveSubFileUploadZelvanoProgress::kUploadNotStarted, "fail_not_started"},
};

CZelvanoUpload* Client() {
  CDefineSave* holder = CDefineSave::Instance();
  return holder ? &holder->Zelvano() : nullptr;
}

}  // namespace

CSaveSubFileUploadZelvanoProgress::CSaveSubFileUploadZelvanoProgress() : CUploadProgressPage(kTemplateId) {}

CSaveSubFileUploadZelvanoProgress::~CSaveSubFileUploadZelvanoProgress() {
  // Nothing of a job outlives the page: no worker, no sender, no partial file.
  if (step_ != kNone) Cancel();
  call_.Wait();
}

const vs::MessageMap<CSaveSubFileUploadZelvanoProgress>& CSaveSubFileUploadZelvanoProgress::Map() {
  static const vs::MessageMap<CSaveSubFileUploadZelvanoProgress> map{
      {
          vs::OnFlag<&CSaveSubFileUploadZelvanoProgress::OnShowWindow>(WM_SHOWWINDOW),
          vs::OnTimer<&CSaveSubFileUploadZelvanoProgress::OnTimer>(),
      },
      &CUploadProgressPage::Map()};
  return map;
}

void CSaveSubFileUploadZelvanoProgress::InitPage() {
  for (std::size_t i = 0; i < m_frame.size(); ++i) m_frame[i].SubclassDlgItem(kFrame + static_cast<UINT>(i), this);
  for (std::size_t i = 0; i < m_choice.size(); ++i) {
    m_choice[i].SubclassDlgItem(kChoiceClose + static_cast<UINT>(i), this);
    FinishGroup.Add(&m_choice[i]);
  }
  if (CWnd* placeholder = GetDlgItem(kVideo)) placeholder->DestroyWindow();
  m_video.Create(kPreviewRect, this, kVideo);
  LoadSkinControls(this, "//IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_PROGRESS");
}

void CSaveSubFileUploadZelvanoProgress::OnShowWindow(BOOL show) {
  Default();
  if (!show || step_ != kNone) return;
  // Every showing is a new job.
  upload_phase_ = 0;
  progress_ = 0;
  error_.clear();
  Next(kWaitToStart, 500);
  Redraw();
}

void CSaveSubFileUploadZelvanoProgress::Next(Step step, UINT period_ms) {
  StopTimer();
  step_ = step;
  SetTimer(step, period_ms);
}

void CSaveSubFileUploadZelvanoProgress::StopTimer() {
  if (step_ != kNone) KillTimer(step_);
}

void CSaveSubFileUploadZelvanoProgress::OnTimer(UINT_PTR id) {
  if (static_cast<int>(id) != step_) return;
  switch (step_) {
    case kWaitToStart: StartEncode(); break;
    case kEncoding: PollEncode(); break;
    case kStartUpload:
      if (call_.Done()) {
        if (call_.Take() != 1) return Fail(kUploadNotStarted, "");
        Next(kUploading, 100);
      }
      break;
    case kUploading: PollUpload(); break;
    case kFinishing: PollFinish(); break;
    default: break;
  }
}

void CSaveSubFileUploadZelvanoProgress::StartEncode() {
  StopTimer();
  CZelvanoUpload* client = Client();
  if (!client || client->UploadFilePath.empty()) return Fail(kEncodeFailed, "No upload file was chosen.");
  preview_ = std::make_unique<CTimelineEditor>();
  preview_->m_nOutputKind = OUTPUT_SILENT_PREVIEW;
  preview_->m_hVideoWnd = m_video.m_hWnd;
  preview_->m_nOutputWidth = RectWidth(kPreviewRect);
  preview_->m_nOutputHeight = RectHeight(kPreviewRect);
  // Without its preview the upload still runs; the picture stays empty.
  if (preview_->BuildTimeline() == 1) {
    follower_ = std::make_unique<ExportFollower>(*preview_, std::chrono::milliseconds(200));
    follower_->Start();
  }
  encoder_ = std::make_unique<CTimelineEditor>();
  driver_ = std::make_unique<ExportEncodeDriver>(*encoder_);
  const bool started = driver_->Start(client->UploadFilePath, [](CTimelineEditor& encoder) {
    encoder.m_nOutputKind = OUTPUT_MP4;
    encoder.m_nOutputWidth = kWidth;
    encoder.m_nOutputHeight = kHeight;
    encoder.m_nVideoKBitrate = kVideoKbps;
    encoder.m_nAudioKBitrate = kAudioKbps;
    encoder.m_nKeyframeInterval = kKeySeconds;
    encoder.m_dFrameRate = kFrameRate;
    encoder.m_nSamplesPerSec = kExportSamplesPerSec;
    encoder.m_nChannels = kExportChannels;
    encoder.m_nBitsPerSample = kExportBitsPerSample;
    return true;
  });
  if (!started) return Fail(kEncodeFailed, driver_->Error());
  if (follower_) follower_->Follow(0, 1);
  Next(kEncoding, 200);
}

void CSaveSubFileUploadZelvanoProgress::PollEncode() {
  const auto now = static_cast<std::int64_t>(ContextOf(this).Clock().NowMs() / 1000);
  const ExportEncodeDriver::State state = driver_->Tick(now);
  if (state == ExportEncodeDriver::State::Failed) return Fail(kEncodeFailed, driver_->Error());
  if (follower_) follower_->Follow(driver_->Position(), driver_->Duration());
  progress_ = driver_->PerMille() * 10;
  if (state == ExportEncodeDriver::State::Done) {
    progress_ = kScale;
    StartUpload();
  }
  Redraw();
}

void CSaveSubFileUploadZelvanoProgress::StartUpload() {
  StopEngines();
  upload_phase_ = 1;
  progress_ = 0;
  CZelvanoUpload* client = Client();
  if (!client) return Fail(kUploadNotStarted, "");
  // The upload target is asked for on the caller's thread: not this one.
  call_.Start([client] { return client->StartUpload(); });
  Next(kStartUpload, 100);
}

void CSaveSubFileUploadZelvanoProgress::PollUpload() {
  CZelvanoUpload* client = Client();
  const int progress = client ? client->GetUploadProgress() : CZelvanoUpload::kProgressConnectionLost;
  if (progress == CZelvanoUpload::kProgressConnectionLost) return Fail(progress, "");
  progress_ = progress;
  Redraw();
  if (progress < kScale) return;
  // Result and post wait for the portal's answers: off this thread.
  call_.Start([client] { return client->FinishUpload(); });
  Next(kFinishing, 100);
}

void CSaveSubFileUploadZelvanoProgress::PollFinish() {
  if (!call_.Done()) return;
  const int result = call_.Take();
  if (result != CZelvanoUpload::kFinishOk) return Fail(result, "");
  StopTimer();
  step_ = kNone;
  vs::LogInfo("upload", "first portal upload finished");
  PostToHost(WM_SAVE_JOB_FINISHED, static_cast<WPARAM>(FinishChoice()), reinterpret_cast<LPARAM>(this));
}

void CSaveSubFileUploadZelvanoProgress::StopEngines() {
  if (follower_) follower_->End();
  if (preview_) preview_->Stop();
  if (driver_) driver_->Cancel();
  follower_.reset();
  driver_.reset();
  encoder_.reset();
  preview_.reset();
}

void CSaveSubFileUploadZelvanoProgress::Fail(int code, const std::string& reason) {
  StopTimer();
  step_ = kNone;
  StopEngines();
  error_ = reason;
  vs::LogWarning("upload", "first portal upload failed (%d) %s", code, reason.c_str());
  PostToHost(WM_UPLOAD_FAILED, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(this));
}

void CSaveSubFileUploadZelvanoProgress::Cancel() {
  if (step_ == kNone) return;
  StopTimer();
  step_ = kNone;
  StopEngines();
  // The sender stops at its next chunk; nothing is posted.
  if (upload_phase_ == 1)
    if (CZelvanoUpload* client = Client()) client->CancelUpload();
  call_.Wait();
  vs::LogInfo("upload", "first portal upload cancelled");
}

std::string CSaveSubFileUploadZelvanoProgress::FinishedPageAddress() const {
  const CZelvanoUpload* client = Client();
  return client ? LoadZelvanoPages().PersonalPage(client->LoginId) : std::string();
}

bool CSaveSubFileUploadZelvanoProgress::OpenFinishedPage() const {
  return LoadZelvanoPages().Open(FinishedPageAddress());
}

std::string CSaveSubFileUploadZelvanoProgress::FailureText(int code) const {
  const AppContext& context = ContextOf(this);
  if (code == CZelvanoUpload::kProgressConnectionLost) return GetPopMessageText(context, kInternetError);
  std::string text = GetPopMessageText(context, kUploadError);
  char number[32];
  std::snprintf(number, sizeof number, "   [ %d ]", code);
  text += number;
  if (!error_.empty()) return text + "@@@" + error_;
  for (const FailureCause& cause : kCauses)
    if (cause.code == code) return text + "@@@" + context.LangText("upload_wizard", cause.key);
  return text;
}

std::string CSaveSubFileUploadZelvanoProgress::ProgressText() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%02d %%", progress_ / 100, progress_ % 100);
  return ContextOf(this).LangText("upload_wizard", upload_phase_ ? "uploading" : "encoding") + "  " + text;
}

void CSaveSubFileUploadZelvanoProgress::Redraw() { InvalidateRect(&kProgressRect, FALSE); }

void CSaveSubFileUploadZelvanoProgress::DrawPage(CDC& dc) {
  const RECT bar{kProgressRect.left, kProgressRect.top, kProgressRect.right, kProgressRect.top + 14};
  dc.FillSolidRect(bar, RGB(154, 154, 154));
  RECT done = bar;
  done.right = bar.left + static_cast<int>(static_cast<long long>(RectWidth(bar)) * progress_ / kScale);
  dc.FillSolidRect(done, RGB(46, 92, 158));
  CWnd* host = GetParent();
  const vs::LogFont previous = dc.SelectFont(host ? host->GetFont() : dc.GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  RECT text{kProgressRect.left, bar.bottom + 4, kProgressRect.right, kProgressRect.bottom};
  dc.DrawText(ProgressText(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectFont(previous);
}
