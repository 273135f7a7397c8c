// CPropertyTextBalloon: the speech-balloon caption's dialog. Beside what
// every picture caption dialog edits it chooses the balloon's tail and its
// colour, which tints the picture; the picture is the balloon's for that
// tail. The tail goes into the working copy as soon as it is chosen.
#pragma once
#include "ui/dialogs/picture_caption_property_dialog.h"

class CPropertyTextBalloon : public CPictureCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  static constexpr UINT kTailButton = 1185;
  static constexpr const char* kDataFolder = "effect_data/text_data/text_balloon_data/";

  CPropertyTextBalloon(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CPictureCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}

  CKubSkinBtn m_tail;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPropertyTextBalloon>& Map();

 protected:
  void CreateControls() override;
  bool MoreUnchanged() const override;
  const char* DataFolder() const override { return kDataFolder; }
  std::string PictureFor(const CDefineEffect& library, int entry) const override;
  void PlaceCaptionFor(const CDefineEffect& library, int entry) override;
  int Tint() const override { return static_cast<int>(m_fillColour.m_color); }

 private:
  void OnTailButton();
};
