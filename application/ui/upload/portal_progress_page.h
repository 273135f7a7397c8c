// One progress page for every portal: half a second after it is shown it
// encodes the project into the upload file with the site's preset through
// the export's encode driver, with the follower's preview beside it; then it
// has the site's client upload the file, shows the upload's percentage as the
// counters move, and ends the upload (result, description) when they reach
// the whole. The client's calls that talk to the portal run off the
// interface thread; the page's timers only poll. It posts the finish choice,
// or WM_UPLOAD_FAILED with the code; the host stops it with Cancel. What a
// site does its own way comes from its UploadProgressAdapter.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "ui/controls/hover_button.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/export/export_encode_driver.h"
#include "ui/export/export_follower.h"
#include "ui/toolkit/skin_face.h"
#include "ui/upload/background_call.h"
#include "ui/upload/upload_progress_adapter.h"
#include "ui/upload/upload_progress_page.h"
#include "win/video_window.h"

class CTimelineEditor;

// A portal's MP4 preset: its picture and rates; every portal takes a key
// frame every 5 s at 30 frames per second and the export's sound.
struct UploadPreset {
  int width, height, video_kbps, audio_kbps;
};
void ApplyUploadPreset(CTimelineEditor& encoder, const UploadPreset& preset);

// A progress page's controls. Where the skin gives the frames, the caption
// and the choices' names as controls, `frames` (preview, choices, progress),
// `caption` and `names` are their ids; a page that draws them itself has 0
// there.
struct ProgressPageControls {
  std::array<UINT, 3> choices;  // close the wizard, close the program, power off
  UINT video;                   // the preview window (a placeholder of this id is replaced)
  std::array<UINT, 3> frames;
  UINT caption;
  std::array<UINT, 3> names;
  const char* skin_layout;  // "//IDD_..."
};

// The pictures of a progress page, from one image list of the skin. A page
// that draws its own frames finds the choices' caption and names first
// (pictures 0 to 3); from `first` on come the marks of the upload and of the
// encode, the names of the encode and of the upload, the bar's left and
// right ends, its channel and its fill. The text "Project Encoding n%" or
// "Project Upload n%" stands right-aligned in `percent`.
struct ProgressArt {
  const char* folder;  // the skin's kind of folder: "txt", "img"
  const char* file;
  int first;
  RECT percent;
};

class CPortalProgressPage : public CUploadProgressPage {
 public:
  // The page's steps, each a timer: wait, encode, start the upload, follow
  // it, end it.
  enum Step : int { kNone = 0, kWaitToStart = 1, kEncoding = 3, kStartUpload = 4, kUploading = 5, kFinishing = 6 };
  // The codes the page itself posts (the clients' own are others): the
  // encode failed; the upload could not start.
  static constexpr int kEncodeFailed = -61, kUploadNotStarted = -71;
  static constexpr RECT kPreviewRect{34, 8, 354, 248};
  // The preview window's id where the skin gives it no place of its own.
  static constexpr UINT kOwnPreviewId = 0xFFFF;
  // Reaches past the text's right edge (x 340 on the video site's page) to
  // the bar's right end, so no column of an old percentage stays standing.
  static constexpr RECT kProgressRect{39, 320, 349, 368};
  // The frames a page draws itself: white, with grey one pixel up and left.
  static constexpr RECT kFrames[3] = {{32, 6, 357, 251}, {32, 256, 357, 312}, {32, 317, 357, 373}};
  // Where the choices' caption and names stand when the page draws them.
  static constexpr POINT kNamePlaces[4] = {{42, 267}, {85, 287}, {160, 287}, {270, 287}};
  // The bar's channel, and its fill within it.
  static constexpr RECT kBar{54, 344, 334, 363};
  static constexpr int kFillTop = 350, kFillHeight = 7;
  static constexpr int kScale = 10000;

  CPortalProgressPage(UINT template_id, const ProgressPageControls& controls, const ProgressArt& art,
                      std::unique_ptr<UploadProgressAdapter> adapter);
  ~CPortalProgressPage() override;
  void InitPage() override;
  void DrawPage(CDC& dc) override;

  bool Busy() const override { return step_ != kNone; }
  void Cancel() override;
  int CompletionMessage() const override { return adapter_->CompletionMessage(); }
  std::string FinishedPageAddress() const override { return adapter_->FinishedPageAddress(); }
  bool OpenFinishedPage() const override { return adapter_->OpenFinishedPage(); }
  std::string FailureText(int code) const override;
  int FinishChoice() const { return FinishGroup.GetCheckedIndex(); }

  Step CurrentStep() const { return step_; }
  // 1 while uploading; 0 while encoding.
  int UploadPhase() const { return upload_phase_; }
  // 0 to kScale of the step under way.
  int ProgressValue() const { return progress_; }
  // "Project Encoding n%" or "Project Upload n%".
  std::string ProgressText() const;
  // The percentage's font.
  static vs::LogFont PercentFont();
  // True where the page draws its frames and its choices' names.
  bool DrawsItsFrames() const { return controls_.frames[0] == 0; }
  // Whether the percentage's pictures could be read from the skin.
  bool ArtLoaded() const { return art_face_.Loaded(); }
  const std::string& Error() const { return error_; }

  CVideoWindow m_video;
  std::array<CZRHoverButton, 3> m_choice;
  CZRGroupHoverButton FinishGroup;
  // The skin's frames, caption and names (where it gives them).
  std::array<CZRGroupBox, 3> m_frame;
  CZRStaticEx m_caption;
  std::array<CZRStatic, 3> m_name;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPortalProgressPage>& Map();

 private:
  void OnShowWindow(BOOL show);
  void OnTimer(UINT_PTR id);
  void Next(Step step, UINT period_ms);
  void StopTimer();
  void StartEncode();
  void PollEncode();
  void StartUpload();
  void PollUpload();
  void PollFinish();
  void StopEngines();
  void Fail(int code, const std::string& reason);
  void Redraw();

  void DrawPlainBar(CDC& dc) const;
  void DrawFramesAndNames(CDC& dc) const;

  ProgressPageControls controls_;
  ProgressArt art_;
  SkinFace art_face_;
  std::unique_ptr<UploadProgressAdapter> adapter_;
  Step step_ = kNone;
  int upload_phase_ = 0;
  int progress_ = 0;
  std::string error_;
  std::unique_ptr<CTimelineEditor> encoder_, preview_;
  std::unique_ptr<ExportEncodeDriver> driver_;
  std::unique_ptr<ExportFollower> follower_;
  BackgroundCall call_;
};
