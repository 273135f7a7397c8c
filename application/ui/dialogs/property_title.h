// The opening and ending titles' dialogs: the basic caption's dialog on the
// title's own effects, with the preview on the title's fill colour, a
// track time that is only shown and the title's length bounds.
#pragma once
#include "ui/dialogs/caption_property_dialog.h"

class CPropertyTitleOpening : public CCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  CPropertyTitleOpening(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}
};

class CPropertyTitleEnding : public CCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  CPropertyTitleEnding(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}
};
