// CPropertyTextAction: the action caption's dialog. Its picture is one file
// per effect (the entry's data name in the action data folder), and the
// caption sits beside it at the entry's two offsets. It has no tail and no
// balloon colour: the clip's fill colour and tail are never touched.
#pragma once
#include "ui/dialogs/picture_caption_property_dialog.h"

class CPropertyTextAction : public CPictureCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  static constexpr const char* kDataFolder = "effect_data/text_data/text_action_data/";

  CPropertyTextAction(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CPictureCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}

 protected:
  const char* DataFolder() const override { return kDataFolder; }
  std::string PictureFor(const CDefineEffect& library, int entry) const override;
  void PlaceCaptionFor(const CDefineEffect& library, int entry) override;
};
