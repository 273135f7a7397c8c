// CPropertyTextTitle: the title caption's dialog; the caption's place is a
// choice of top, centre or bottom, and there is no preview.
#pragma once
#include "ui/dialogs/caption_property_dialog.h"

class CPropertyTextTitle : public CCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  CPropertyTextTitle(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}
};
