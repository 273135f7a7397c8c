// The export progress page: half a second after it is shown it encodes the
// project with the committed export choices (ExportEncodeDriver) while a
// follower, a silent preview of the same project in a 320 x 240 window,
// is kept at the encoded position by its worker (ExportFollower). A chain
// of page timers starts the encode, waits for it to move, follows it and
// finishes it; the page shows the progress bar, the percentage and the time
// left, and posts the finish choice to the host at the end, or the failure.
// The host stops it with Cancel, which returns once the encode has stopped
// and its partial file is gone.
#pragma once
#include <array>
#include <memory>

#include "ui/controls/hover_button.h"
#include "ui/controls/kub_skin_slider.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/export/export_encode_driver.h"
#include "ui/export/export_follower.h"
#include "ui/export/sub_dialog.h"
#include "win/video_window.h"

class CTimelineEditor;

class CSaveSubFileSaveProgress : public CSubDialog {
 public:
  static constexpr UINT kTemplateId = 538;
  enum : UINT { kChoiceClose = 1151, kVideo = 1303, kFrame = 1300, kCaption = 1304, kLabel = 1305, kSlider = 554 };
  // The page timers, in the order the encode goes through them.
  enum Timer : int { kNone = 0, kWaitToStart = 1, kStarting = 2, kEncoding = 3, kFinishing = 4, kCancelling = 5 };
  static constexpr RECT kPreviewRect{34, 8, 354, 248};
  static constexpr RECT kPercentRect{100, 353, 175, 366};
  static constexpr RECT kRemainRect{285, 353, 335, 366};
  static constexpr RECT kSliderRect{66, 333, 336, 343};
  static constexpr int kLabelGap = 4;  // between the bar's label and the bar
  // Whether the follower runs (the benchmark measures the encode without it).
  static inline bool FollowerEnabled = true;

  CSaveSubFileSaveProgress();
  ~CSaveSubFileSaveProgress() override;
  void InitPage() override;
  void DrawPage(CDC& dc) override;

  // The host's cancel: stops the timers, the worker and both engines and
  // removes the partial file. Nothing happens after the job ended.
  void Cancel();
  int FinishChoice() const;

  Timer TimerId() const { return timer_; }
  const ExportEncodeDriver* Driver() const { return driver_.get(); }
  const ExportFollower* Follower() const { return follower_.get(); }
  // The texts the page draws now.
  std::string PercentText() const;
  std::string RemainingText() const;
  // The reason of a failed export.
  const std::string& Error() const { return error_; }

  CKubSkinSlider ProgressSlider;
  CVideoWindow m_video;
  std::array<CZRHoverButton, 3> m_choice;
  CZRGroupHoverButton FinishGroup;
  std::array<CZRGroupBox, 3> m_frame;
  CZRStaticEx m_caption;
  std::array<CZRStatic, 3> m_label;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubFileSaveProgress>& Map();

 private:
  void OnShowWindow(BOOL show);
  void OnTimer(UINT_PTR id);
  void StartTimer(Timer timer, UINT period_ms);
  void StopTimer();
  void StartEncode();
  void PollEncode();
  // Ends the worker, stops the preview; the driver has stopped the encoder.
  void StopEngines();
  void Fail(const std::string& reason);
  std::int64_t NowSeconds() const;
  void RedrawTexts();

  Timer timer_ = kNone;
  std::unique_ptr<CTimelineEditor> encoder_, preview_;
  std::unique_ptr<ExportEncodeDriver> driver_;
  std::unique_ptr<ExportFollower> follower_;
  std::string error_;
};
