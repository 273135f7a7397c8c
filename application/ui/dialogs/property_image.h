// CPropertyImage: an image overlay's kind (basic picture, frame, animation,
// shape) and effect, its opacity (0 opaque to 100), its length and, opened
// from the timeline, its start. Saving a new kind or effect renames the clip
// after the effect; what the shape list set (place, colour, rotation, speed)
// passes through. An overlay whose effect is not installed, or a kind with
// no effect installed, leaves the effect list without a choice: saving then
// says so and the dialog stays open with the clip as it was.
#pragma once
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/time_edit_ctrl.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_slider.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/dialogs/property_dialog.h"

class CPropertyImage : public CPropertyDialog {
 public:
  static constexpr UINT kTemplateId = 525;
  enum : UINT {
    kClose = 1033, kSave = 1034, kCancel = 1035, kKind = 1036, kEffect = 1037,
    kGroup1 = 1432, kGroup2 = 1433, kLabelFirst = 1434, kLabelCount = 5,
    kOpacity = 534, kDuration = 535, kTrackTime = 536
  };
  static constexpr RECT kOpacityRect{160, 141, 293, 159};
  static constexpr POINT kDurationAt{140, 168}, kTrackTimeAt{140, 247};

  CPropertyImage(CClipBase* clip, int fromTimeline, AppContext* context = nullptr);

  // CBN_SELCHANGE of the kind list: that kind's effects, the first chosen.
  void OnEffectClassChange();

  CKubComboBox m_kind, m_effect;
  CZRSlider m_opacity;
  CTimeEditCtrl m_duration, m_trackTime;
  CZRGroupBox m_groups[2];
  CZRStaticEx m_labels[kLabelCount];

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPropertyImage>& Map();

 protected:
  const char* SkinKey() const override { return "//IDD_PROPERTY_IMAGE"; }
  void CreateControls() override;
  void FillLists() override;
  SaveResult Save() override;
  void AfterCopyBack() override;

 private:
  void FillEffects(int kind);
  // The opacity word with the slider's value in its low half; an untouched
  // slider keeps the clip's own value, even one it could not show.
  std::int32_t OpacityToSave() const;
};
