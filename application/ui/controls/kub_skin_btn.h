// The skinned push button: four looks (normal, hover, pressed, disabled),
// cut to the opaque pixels of its first image, hover feedback from the hover
// notice and a tool tip. A click is the ordinary button click (BN_CLICKED).
// `Down` shows the pressed image while set (tab buttons).
#pragma once
#include "ui/toolkit/skin_button.h"

class CKubSkinBtn : public CSkinButton {
 public:
  enum Look { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
  CKubSkinBtn();
  int CurrentLook(UINT item_state) const override;
  // KUB_SKIN_BTN: image, place, Disable, Hide, ToolTip, region.
  bool AcceptsSkinType(std::string_view type) const override { return type == "KUB_SKIN_BTN"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;
  BOOL Down = FALSE;

 protected:
  FaceLook Look(UINT item_state) const override;
};
