// CPropertyDialog: the frame every clip property dialog is built on. It edits
// a working copy of one clip, checks what the user typed when the user saves,
// and copies the copy back into the clip only when something changed. It
// never re-lays a track, marks the project changed or repaints a view: its
// result (IDOK only when the clip changed) tells the caller to do that.
//
// How a dialog plugs in:
// - Derive; pass the template id, the clip, the opened-from-the-timeline
//   flag, the save/close/cancel button ids, and whether the working copy keeps
//   the clip's transition link (movie and photo dialogs: yes, so the
//   neighbour checks see the same transition; all others: no). The working
//   copy (m_pDataClip) is made without the thumbnail. A dialog whose clip is
//   missing, or cannot be copied, shows its message and ends at once with
//   IDCANCEL (Failed() is true; DoModal never shows it).
// - The frame binds the three buttons; CreateControls(): bind the template's
//   other controls (frames, labels, lists), make the time fields (CreateTimeField) and sliders
//   (CreateSlider) and fill them from m_pDataClip. It runs once the window has
//   its skin size; SkinKey()'s skin-control section is applied after it, and
//   FillLists() after that.
// - Save(): read the controls into m_pDataClip and answer:
//     kRefused   after Refuse(text): a message box says what is wrong, the
//                dialog stays open and the clip is left alone;
//     kUnchanged nothing the dialog edits differs: the dialog ends IDCANCEL;
//     kChanged   the frame copies m_pDataClip into OrgClip (no thumbnail, no
//                link: OrgClip keeps its own), calls AfterCopyBack() for the
//                dialog's follow-up writes into OrgClip, and ends IDOK.
//   The save button and Enter run Save(); Escape, the close and the cancel
//   buttons end with IDCANCEL and touch nothing.
// - Times: ReadTime() reads a time field strictly (digits only, each field in
//   its range) and gives back the clip's own time, untruncated, when the user
//   left the shown value as it was, so a save never turns 1235 ms into 1230.
//   TrackTime() is what the "track time" field shows: the clip's timeline
//   start when opened from the timeline, else 0.
// - Neighbours: MainLengthFits() (movies and photos) and
//   TransitionLengthFits() (transitions) test a new play length against
//   OrgClip's neighbours on the project's main track; see
//   property_neighbours.h for the rules.
#pragma once
#include <memory>
#include <string>

#include "clips/clip_base.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/time_edit_ctrl.h"
#include "ui/controls/zr_slider.h"
#include "ui/toolkit/base_dialog.h"

class CPropertyDialog : public CBaseDialog {
 public:
  struct Buttons {
    UINT save, close, cancel;
  };
  enum class SaveResult { kRefused, kUnchanged, kChanged };

  CPropertyDialog(UINT templateId, CClipBase* clip, int fromTimeline, Buttons buttons, bool keepLink,
                  AppContext* context = nullptr);
  ~CPropertyDialog() override;

  BOOL OnInitDialog() override;
  INT_PTR DoModal() override;
  // Enter saves as the save button does.
  void OnOK() override { OnSaveProperty(); }
  // The save handler: Save(), then the end the frame's protocol gives.
  void OnSaveProperty();
  // Close and cancel buttons (Escape goes through CDialog::OnCancel).
  void OnPropertyClose() { CDialog::OnCancel(); }

  // True when the clip was missing or could not be copied.
  bool Failed() const { return !OrgClip || !m_pDataClip; }
  // The last refusal's text (empty when none); tests read it.
  const std::string& LastRefusal() const { return last_refusal_; }

  // Subclassed by the frame before CreateControls().
  CKubSkinBtn m_save, m_close, m_cancel;

  CClipBase* const OrgClip;
  std::unique_ptr<CClipBase> m_pDataClip;
  const int m_bFromTimeline;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPropertyDialog>& Map();

 protected:
  virtual const char* SkinKey() const = 0;
  virtual void CreateControls() = 0;
  virtual void FillLists() {}
  virtual SaveResult Save() = 0;
  virtual void AfterCopyBack() {}

  // A time field at a place of the client area, showing `ms`.
  BOOL CreateTimeField(CTimeEditCtrl& field, UINT id, POINT at, BOOL displayOnly, long long ms);
  // A slider of the property dialogs (cut-slider images, light grey) over
  // `rect`, with its range and its position clamped into it, then shown.
  BOOL CreateSlider(CZRSlider& slider, UINT id, const RECT& rect, int min, int max, int pos);
  // The time in a field, or false after Refuse() when a field holds anything
  // but digits or a number out of its range. `original` comes back unchanged
  // when the field still shows it.
  bool ReadTime(const CTimeEditCtrl& field, long long original, long long* ms, const char* fieldKey);
  long long TrackTime() const;
  bool MainLengthFits(long long length) const;
  bool TransitionLengthFits(long long length) const;
  // Whether the clip's source file is still there; false after Refuse().
  bool SourcePresent();
  // Shows a refusal from the language file's [property_msg] section (with
  // `detail` appended on a line of its own) and keeps it for tests.
  void Refuse(const char* key, const std::string& detail = "");
  std::string PropertyText(const char* key) const;
  // A time as the fields show it: "hh:mm:ss.cc".
  static std::string TimeText(long long ms);
  // Behind a position editor opened from the timeline: the project's frame
  // without the clip being edited, so its old place does not show beside
  // the new one; where the main window draws no such frame, the editor
  // copies the preview's picture.
  template <class Editor>
  void PutFrameBehind(Editor& editor) const {
    vs::Bitmap frame = FrameWithoutClip();
    if (frame.IsNull()) editor.CaptureBackground();
    else editor.SetBackground(std::move(frame));
  }
  vs::Bitmap FrameWithoutClip() const;

 private:
  bool OnFrameButton(UINT id);
  void OnSliderChanging(WPARAM, LPARAM);
  Buttons buttons_;
  std::string last_refusal_;
};
