// CPropertyMovie: a movie clip's cut in its file and its volume. Its working
// copy keeps the clip's transition link; on the timeline a changed cut must
// leave room for the transitions on both sides of the clip.
#pragma once
#include "ui/dialogs/property_cut_dialog.h"

class CPropertyMovie : public CPropertyCutDialog {
 public:
  static constexpr UINT kTemplateId = 523;
  static constexpr Ids kIds{{1028, 1027, 1029}, 1457, 1459, 524, 525, 526, 527, 528};

  CPropertyMovie(CClipBase* clip, int fromTimeline, AppContext* context = nullptr);

 protected:
  const char* SkinKey() const override { return "//IDD_PROPERTY_MOVIE"; }
  SaveResult Save() override;
  bool CutFits(long long length) override;
};
