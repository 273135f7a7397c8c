// CPropertyBgm: a music clip's cut in its file, its volume and, opened from
// the timeline, its start on the music track (the track time field is then
// editable). Music has no transitions, so no neighbour test.
#pragma once
#include "ui/dialogs/property_cut_dialog.h"

class CPropertyBgm : public CPropertyCutDialog {
 public:
  static constexpr UINT kTemplateId = 524;
  static constexpr Ids kIds{{1031, 1030, 1032}, 1450, 1452, 529, 530, 531, 532, 533};

  CPropertyBgm(CClipBase* clip, int fromTimeline, AppContext* context = nullptr);

 protected:
  const char* SkinKey() const override { return "//IDD_PROPERTY_BGM"; }
  SaveResult Save() override;
};
