// CPropertyTextBalloon: the speech-balloon caption's dialog. Beside the
// caption's style it chooses the balloon (effect), its tail and its colour;
// a picture preview shows the balloon picture of the effect and tail,
// tinted and as transparent as the slider says, with the caption in it,
// and the user moves and sizes the picture there (the caption's place).
// The effect and the tail go into the working copy as soon as they are
// chosen; the rest when the user saves.
#pragma once
#include "ui/controls/zr_text_img_posi_ctrl.h"
#include "ui/dialogs/caption_property_dialog.h"

class CPropertyTextBalloon : public CCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  static constexpr UINT kTailButton = 1185;
  static constexpr RECT kPictureRect{58, 332, 302, 516};
  static constexpr const char* kDataFolder = "effect_data/text_data/text_balloon_data/";

  CPropertyTextBalloon(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}

  // The picture of an effect entry and tail, under the data folder ("" for
  // an entry the library lacks).
  std::string PictureOf(int entry, int tail) const;
  void ShowInPreview() override;

  CKubSkinBtn m_tail;
  CZRTextImgPosiCtrl m_picture;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPropertyTextBalloon>& Map();

 protected:
  void CreateControls() override;
  void FillLists() override;
  void ReadMore() override;
  bool MoreUnchanged() const override;

 private:
  void OnEffectChange();
  void OnTailButton();
  bool OnSliderMoving(WPARAM id, LPARAM value);
  // The working copy's entry and tail in the preview.
  void ShowPicture();

  RECT opened_rect_{};
};
