/*
 * Runs one upload job as a chain of timer steps: a short wait, the encoding with a preview, the
 * start of the upload, the sending, and the wait for the portal's answer. The value of step_ is
 * also the id of the running timer, and kNone means that no job runs. Calls that may wait on the
 * portal go through call_, and the timer polls for their results. A job ends in PollFinish or
 * Fail, which post to the host, or in Cancel, which posts nothing. The drawing code reads
 * progress_ and upload_phase_, which the steps keep up to date.
 */
#include "ui/upload/portal_progress_page.h"

#include <cstdio>

#include "base/log.h"
#include "engine_client/timeline_editor.h"
#include "ui/export/export_options.h"
#include "ui/export/save_wizard_messages.h"
#include "ui/shell/pop_message.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/upload_clients.h"

namespace {

constexpr PopMessageIndex kUploadError = 18, kInternetError = 23;

}  // namespace

void ApplyUploadPreset(CTimelineEditor& encoder, const UploadPreset& preset) {
  // The preset decides the picture size and the two bit rates; the other values are the same for
  // whichever preset is given.
  encoder.m_nOutputKind = OUTPUT_MP4;
  encoder.m_nOutputWidth = preset.width;
  encoder.m_nOutputHeight = preset.height;
  encoder.m_nVideoKBitrate = preset.video_kbps;
  encoder.m_nAudioKBitrate = preset.audio_kbps;
  encoder.m_nKeyframeInterval = 5;
  encoder.m_dFrameRate = 30.0;
  encoder.m_nSamplesPerSec = kExportSamplesPerSec;
  encoder.m_nChannels = kExportChannels;
  encoder.m_nBitsPerSample = kExportBitsPerSample;
}

CPortalProgressPage::CPortalProgressPage(UINT template_id, const ProgressPageControls& controls,
                                         const ProgressArt& art, std::unique_ptr<UploadProgressAdapter> adapter)
    : CUploadProgressPage(template_id), controls_(controls), art_(art), adapter_(std::move(adapter)) {}

CPortalProgressPage::~CPortalProgressPage() {
  // Nothing of a job outlives the page: no worker, no sender, no partial file.
  if (step_ != kNone) Cancel();
  // The background call uses the adapter through a bare pointer, so it must have returned before
  // the page's members are destroyed. Cancel does not wait when no step is active, hence the wait
  // here.
  call_.Wait();
}

const vs::MessageMap<CPortalProgressPage>& CPortalProgressPage::Map() {
  static const vs::MessageMap<CPortalProgressPage> map{
      {
          vs::OnFlag<&CPortalProgressPage::OnShowWindow>(WM_SHOWWINDOW),
          vs::OnTimer<&CPortalProgressPage::OnTimer>(),
      },
      &CUploadProgressPage::Map()};
  return map;
}

void CPortalProgressPage::InitPage() {
  // A page that draws its own frames and names has no statics to subclass for them; DrawPage
  // paints them instead.
  if (!DrawsItsFrames()) {
    for (std::size_t i = 0; i < m_frame.size(); ++i) m_frame[i].SubclassDlgItem(controls_.frames[i], this);
    m_caption.SubclassDlgItem(controls_.caption, this);
    for (std::size_t i = 0; i < m_name.size(); ++i) m_name[i].SubclassDlgItem(controls_.names[i], this);
  }
  for (std::size_t i = 0; i < m_choice.size(); ++i) {
    m_choice[i].SubclassDlgItem(controls_.choices[i], this);
    FinishGroup.Add(&m_choice[i]);
  }
  // The template's placeholder goes first, because the video window takes over its control id.
  if (CWnd* placeholder = GetDlgItem(controls_.video)) placeholder->DestroyWindow();
  m_video.Create(kPreviewRect, this, controls_.video);
  LoadSkinControls(this, controls_.skin_layout);
  art_face_.Load(ContextOf(this).SkinFolder(art_.folder) + art_.file);
  adapter_->UseClients(UploadClientsOf(this));
}

void CPortalProgressPage::OnShowWindow(BOOL show) {
  Default();
  // Hiding the page leaves its job running, and showing it again during a job does not start a
  // second one.
  if (!show || step_ != kNone) return;
  // Every showing is a new job.
  adapter_->UseClients(UploadClientsOf(this));
  upload_phase_ = 0;
  progress_ = 0;
  error_.clear();
  Next(kWaitToStart, 500);
  Redraw();
}

void CPortalProgressPage::Next(Step step, UINT period_ms) {
  // The old timer is found through step_, so it must be stopped before step_ changes.
  StopTimer();
  step_ = step;
  SetTimer(step, period_ms);
}

void CPortalProgressPage::StopTimer() {
  if (step_ != kNone) KillTimer(step_);
}

void CPortalProgressPage::OnTimer(UINT_PTR id) {
  // KillTimer does not remove a WM_TIMER already in the queue. A late one carries the id of an
  // earlier step and is dropped here.
  if (static_cast<int>(id) != step_) return;
  switch (step_) {
    case kWaitToStart: StartEncode(); break;
    case kEncoding: PollEncode(); break;
    case kStartUpload:
      if (call_.Done()) {
        // The call returns 1 when the adapter started its upload and 0 when it did not.
        if (call_.Take() != 1) return Fail(kUploadNotStarted, "");
        Next(kUploading, 100);
      }
      break;
    case kUploading: PollUpload(); break;
    case kFinishing: PollFinish(); break;
    default: break;
  }
}

void CPortalProgressPage::StartEncode() {
  // Encoding starts once per wait. step_ keeps its value meanwhile, so a Cancel would still find a
  // job to stop.
  StopTimer();
  const std::string path = adapter_->UploadFilePath();
  if (path.empty()) return Fail(kEncodeFailed, "No upload file was chosen.");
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
  const bool started = driver_->Start(path, [this](CTimelineEditor& encoder) {
    adapter_->ApplyPreset(encoder);
    return true;
  });
  if (!started) return Fail(kEncodeFailed, driver_->Error());
  // Puts the preview at the start, position 0 of a nominal length of 1, until PollEncode supplies
  // the real figures.
  if (follower_) follower_->Follow(0, 1);
  Next(kEncoding, 200);
}

void CPortalProgressPage::PollEncode() {
  const auto now = static_cast<std::int64_t>(ContextOf(this).Clock().NowMs() / 1000);
  const ExportEncodeDriver::State state = driver_->Tick(now);
  if (state == ExportEncodeDriver::State::Failed) return Fail(kEncodeFailed, driver_->Error());
  if (follower_) follower_->Follow(driver_->Position(), driver_->Duration());
  // progress_ counts hundredths of a percent: 250 per mille becomes 2500, which is shown as 25%.
  progress_ = driver_->PerMille() * 10;
  if (state == ExportEncodeDriver::State::Done) {
    progress_ = kScale;
    // This destroys the driver, so nothing after it may use driver_. It also sets progress_ back
    // to 0, and the redraw below shows the upload at its beginning.
    StartUpload();
  }
  Redraw();
}

void CPortalProgressPage::StartUpload() {
  StopEngines();
  // Set before the call starts, so that a Cancel during the start knows there is an upload to
  // stop.
  upload_phase_ = 1;
  progress_ = 0;
  // Starting may ask the portal for its target: not on this thread.
  call_.Start([adapter = adapter_.get()] { return adapter->StartUpload() ? 1 : 0; });
  Next(kStartUpload, 100);
}

void CPortalProgressPage::PollUpload() {
  const int progress = adapter_->Progress();
  // A negative progress is the adapter's error code and goes to the host unchanged.
  if (progress < 0) return Fail(progress, "");
  progress_ = progress;
  Redraw();
  if (progress < kScale) return;
  // The end waits for the portal's answers: off this thread.
  call_.Start([adapter = adapter_.get()] { return adapter->FinishUpload(); });
  Next(kFinishing, 100);
}

void CPortalProgressPage::PollFinish() {
  if (!call_.Done()) return;
  const int result = call_.Take();
  if (result != UploadProgressAdapter::kTaken) return Fail(result, "");
  StopTimer();
  // Cleared before the message is posted: the page's destructor then has no job to cancel, and the
  // next showing begins a new one.
  step_ = kNone;
  vs::LogInfo("upload", "%s upload finished", adapter_->SiteName());
  PostToHost(WM_SAVE_JOB_FINISHED, static_cast<WPARAM>(FinishChoice()), reinterpret_cast<LPARAM>(this));
}

void CPortalProgressPage::StopEngines() {
  if (follower_) follower_->End();
  if (preview_) preview_->Stop();
  if (driver_) driver_->Cancel();
  // The follower and the driver were built on references to preview_ and encoder_, so they are
  // destroyed before them. Each pointer is tested because a job can end before all four exist.
  follower_.reset();
  driver_.reset();
  encoder_.reset();
  preview_.reset();
}

void CPortalProgressPage::Fail(int code, const std::string& reason) {
  StopTimer();
  step_ = kNone;
  StopEngines();
  error_ = reason;
  vs::LogWarning("upload", "%s upload failed (%d) %s", adapter_->SiteName(), code, reason.c_str());
  PostToHost(WM_UPLOAD_FAILED, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(this));
}

void CPortalProgressPage::Cancel() {
  if (step_ == kNone) return;
  StopTimer();
  step_ = kNone;
  StopEngines();
  // The sender stops at its next chunk; nothing is posted. A start that was
  // under way may have begun its upload meanwhile: that one is stopped too.
  if (upload_phase_ == 1) adapter_->CancelUpload();
  // Blocks the interface thread until the call returns, and returns at once when there is none.
  call_.Wait();
  if (upload_phase_ == 1) adapter_->CancelUpload();
  vs::LogInfo("upload", "%s upload cancelled", adapter_->SiteName());
}

std::string CPortalProgressPage::FailureText(int code) const {
  const AppContext& context = ContextOf(this);
  // A lost connection has a message of its own, without the code or a reason.
  if (code == adapter_->ConnectionLostCode()) return GetPopMessageText(context, kInternetError);
  std::string text = GetPopMessageText(context, kUploadError);
  char number[32];
  std::snprintf(number, sizeof number, "   [ %d ]", code);
  text += number;
  // The reason given to Fail comes before the adapter's text for the code. For code -5 the result
  // is the message, "   [ -5 ]", "@@@" and the reason; with neither reason nor key, it ends after
  // the number.
  if (!error_.empty()) return text + "@@@" + error_;
  const char* key = code == kUploadNotStarted ? "fail_not_started" : adapter_->FailureKey(code);
  if (key) return text + "@@@" + context.LangText("upload_wizard", key);
  return text;
}

std::string CPortalProgressPage::ProgressText() const {
  char text[64];
  // The division drops the fraction, so 9999 still reads 99%.
  std::snprintf(text, sizeof text, upload_phase_ ? "Project Upload %d%%" : "Project Encoding %d%%", progress_ / 100);
  return text;
}

void CPortalProgressPage::Redraw() { InvalidateRect(&kProgressRect, FALSE); }

void CPortalProgressPage::DrawPlainBar(CDC& dc) const {
  dc.FillSolidRect(kBar, RGB(154, 154, 154));
  RECT done{kBar.left, kFillTop, kBar.left + RectWidth(kBar) * progress_ / kScale, kFillTop + kFillHeight};
  dc.FillSolidRect(done, RGB(46, 92, 158));
}

vs::LogFont CPortalProgressPage::PercentFont() { return vs::PointFont(90, "Microsoft Sans Serif"); }

void CPortalProgressPage::DrawFramesAndNames(CDC& dc) const {
  for (const RECT& frame : kFrames) {
    // The gray frame lies one pixel up and left of the white one and is drawn second, so gray wins
    // where they cross. The frames need no pictures, unlike the names below.
    dc.FrameRect(frame, RGB(255, 255, 255));
    dc.FrameRect(OffsetRectBy(frame, -1, -1), RGB(128, 128, 128));
  }
  if (!art_face_.Loaded()) return;
  art_face_.DrawImagesAt(dc, kNamePlaces);
}

void CPortalProgressPage::DrawPage(CDC& dc) {
  if (DrawsItsFrames()) DrawFramesAndNames(dc);
  if (art_face_.Loaded()) {
    const int first = art_.first;
    const auto size = [&](int image) {
      const vs::Bitmap& picture = art_face_.Image(image);
      return SIZE{picture.Width(), picture.Height()};
    };
    // The picture numbers count from art_.first. While encoding, this pair uses first + 1 and
    // first + 2; during the upload it uses first and first + 3.
    art_face_.DrawImage(dc, first + (upload_phase_ ? 0 : 1), 39, 320, true);
    art_face_.DrawImage(dc, first + (upload_phase_ ? 3 : 2), 64, 320, true);
    art_face_.DrawImage(dc, first + 4, 40, 344, true);
    art_face_.DrawImage(dc, first + 5, kBar.right, 344, true);
    art_face_.StretchImage(dc, first + 6, kBar, size(first + 6));
    // Widened before multiplying so that the product cannot overflow an int. At half of kScale the
    // fill covers half the bar, and at 0 it is left out.
    const int filled = static_cast<int>(static_cast<long long>(RectWidth(kBar)) * progress_ / kScale);
    if (filled > 0)
      art_face_.StretchImage(dc, first + 7, RECT{kBar.left, kFillTop, kBar.left + filled, kFillTop + kFillHeight},
                             size(first + 7));
  } else {
    // Without its pictures the page still shows how far the job is.
    DrawPlainBar(dc);
  }
  const vs::LogFont previous = dc.SelectFont(PercentFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  RECT text = art_.percent;
  dc.DrawText(ProgressText(), &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectFont(previous);
}
