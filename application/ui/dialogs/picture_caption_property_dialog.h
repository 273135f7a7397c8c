// CPictureCaptionPropertyDialog: what the caption dialogs whose caption sits
// in a picture share (speech balloons, action captions). Beside the
// caption's style they choose the effect, whose picture a preview shows with
// the caption in it, as transparent as the slider says; the user moves and
// sizes the picture there (the caption's place). The chosen effect goes into
// the working copy at once; the rest when the user saves. The place is
// written back only when the user moved or sized the picture, so an
// untouched place never drifts through the preview's pixels.
#pragma once
#include <string>

#include "ui/controls/zr_text_img_posi_ctrl.h"
#include "ui/dialogs/caption_property_dialog.h"

class CDefineEffect;

class CPictureCaptionPropertyDialog : public CCaptionPropertyDialog {
 public:
  static constexpr RECT kPictureRect{58, 332, 302, 516};

  CPictureCaptionPropertyDialog(const CaptionDialogIds& ids, CClipBase* clip, int fromTimeline, AppContext* context)
      : CCaptionPropertyDialog(ids, clip, fromTimeline, context) {}

  void ShowInPreview() override;

  CZRTextImgPosiCtrl m_picture;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPictureCaptionPropertyDialog>& Map();

 protected:
  void FillLists() override;
  void ReadMore() override;

  // The data folder of the effect's pictures, relative to the program folder.
  virtual const char* DataFolder() const = 0;
  // The working copy's picture for an entry the library has, relative to
  // the data folder.
  virtual std::string PictureFor(const CDefineEffect& library, int entry) const = 0;
  // The preview's caption type and offsets for an entry the library has.
  virtual void PlaceCaptionFor(const CDefineEffect& library, int entry) = 0;
  // The picture's tint, or -1 for none.
  virtual int Tint() const { return -1; }
  // The working copy's entry in the preview: its picture and caption place.
  void ShowPicture();

 private:
  bool OnEffectChange(WPARAM w, LPARAM);
  bool OnSliderMoving(WPARAM id, LPARAM value);

  RECT opened_rect_{};
};
