// CPropertyTrans: which installed transition a transition clip uses and how
// long it lasts. On the timeline the transition overlaps the end of the clip
// before the one it leads into, so its length must leave both of them longer
// than the transitions that eat into them; a length that does not fit, or
// lies outside the transitions' limits, is refused with a message that says
// what would fit, and the clip stays as it was. A clip whose effect is not
// installed opens with no effect chosen and keeps its effect unless the user
// chooses one.
#pragma once
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/time_edit_ctrl.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/dialogs/property_dialog.h"

class CPropertyTrans : public CPropertyDialog {
 public:
  static constexpr UINT kTemplateId = 527;
  enum : UINT {
    kClose = 1043, kSave = 1044, kCancel = 1045, kEffect = 1046,
    kGroup1 = 1439, kGroup2 = 1440, kLabel1 = 1441, kLabel2 = 1442, kLabel3 = 1443,
    kDuration = 540, kTrackTime = 541
  };
  static constexpr POINT kDurationAt{140, 104}, kTrackTimeAt{140, 183};

  CPropertyTrans(CClipBase* clip, int fromTimeline, AppContext* context = nullptr);

  CKubComboBox m_effect;
  CTimeEditCtrl m_duration, m_trackTime;
  CZRGroupBox m_groups[2];
  CZRStaticEx m_labels[3];

 protected:
  const char* SkinKey() const override { return "//IDD_PROPERTY_TRANS"; }
  void CreateControls() override;
  void FillLists() override;
  SaveResult Save() override;
  void AfterCopyBack() override;

 private:
  // The longest length, in whole hundredths, that fits between the owner's
  // neighbours and within the limits; 0 when none does.
  long long LongestFittingLength(long long min, long long max) const;
};
