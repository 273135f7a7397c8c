// CPropertyPhoto: how long a photo clip lasts, from the type's shortest to
// its longest duration, leaving room on the timeline for the transitions on
// both sides of the clip. The effect list stays empty and the opacity slider
// disabled: neither takes part in saving.
#pragma once
#include <array>

#include "ui/controls/kub_combo_box.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/dialogs/property_dialog.h"

class CPropertyPhoto : public CPropertyDialog {
 public:
  static constexpr UINT kTemplateId = 526;
  static constexpr Buttons kButtons{1039, 1041, 1040};
  enum : UINT { kEffectType = 1042, kFirstGroup = 1444, kFirstLabel = 1446, kOpacity = 537, kTrackTime = 538,
                kDuration = 539 };
  static constexpr POINT kDurationAt{140, 136}, kTrackTimeAt{140, 215};
  static constexpr RECT kOpacityRect{160, 109, 293, 117};

  CPropertyPhoto(CClipBase* clip, int fromTimeline, AppContext* context = nullptr);

  CTimeEditCtrl m_duration, m_trackTime;
  CZRSlider m_opacity;
  CKubComboBox m_effectType;
  std::array<CZRGroupBox, 2> m_group;
  std::array<CZRStaticEx, 4> m_label;

 protected:
  const char* SkinKey() const override { return "//IDD_PROPERTY_PHOTO"; }
  void CreateControls() override;
  SaveResult Save() override;
};
