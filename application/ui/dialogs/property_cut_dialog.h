// CPropertyCutDialog: what the movie and music dialogs share. Both show the
// clip's cut in its file (start and end, editable), the play length it had
// when the dialog opened, the track time and a volume slider of 0 to 100 %,
// in the same layout under their own control ids. Save() checks a changed
// cut against the file: the start before the end, the end within the file,
// at least the type's shortest cut; a dialog adds its own checks in
// CutFits().
#pragma once
#include <array>

#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/dialogs/property_dialog.h"

class CPropertyCutDialog : public CPropertyDialog {
 public:
  // The ids that differ between the movie and the music dialog.
  struct Ids {
    Buttons buttons;
    UINT firstGroup, firstLabel;
    UINT start, end, duration, trackTime, volume;
  };
  static constexpr POINT kStartAt{140, 72}, kEndAt{140, 104}, kDurationAt{140, 136}, kTrackTimeAt{140, 247};
  static constexpr RECT kVolumeRect{160, 173, 293, 181};

  CTimeEditCtrl m_start, m_end, m_duration, m_trackTime;
  CZRSlider m_volume;
  std::array<CZRGroupBox, 2> m_group;
  std::array<CZRStaticEx, 5> m_label;

 protected:
  CPropertyCutDialog(UINT templateId, const Ids& ids, CClipBase* clip, int fromTimeline, bool keepLink,
                     bool trackTimeEditable, AppContext* context);
  void CreateControls() override;
  // Reads the volume and the cut into the working copy; false after a
  // refusal. `*cutChanged` says whether the cut differs from the clip's.
  bool ReadCut(bool* cutChanged);
  // A dialog's own test of a changed cut of `length` ms; false after a refusal.
  virtual bool CutFits(long long length) { return true; }
  // Whether the working copy differs from the clip in the volume.
  bool VolumeChanged() const;

 private:
  Ids ids_;
  bool track_time_editable_;
};
