// CPropertyTextBase: the basic caption's dialog, with the live position
// preview in which the user drags the caption's centre.
#pragma once
#include "ui/dialogs/caption_property_dialog.h"

class CPropertyTextBase : public CCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  CPropertyTextBase(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}
};
