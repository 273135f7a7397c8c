// The image toggle button (eye buttons of the track header, bold / italic /
// underline of the caption panels, the upload pages' boxes): eight images,
// off and on each in normal, hover and pressed looks plus two disabled ones;
// a click flips `Checked` and reports BN_CLICKED; while the left button is
// held the pointer stays on the button (the window layer lets it go on
// release, on focus loss and when the button goes away).
#pragma once
#include "ui/toolkit/skin_button.h"

class CZRCheckButton : public CSkinButton {
 public:
  enum Look { kOff, kOffHover, kOffPressed, kOn, kOnHover, kOnPressed, kOffDisabled, kOnDisabled };
  CZRCheckButton();
  int CurrentLook(UINT item_state) const override;
  // ZRCHECK_BTN: image, place, Check, Disable, Hide, ToolTip, region.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRCHECK_BTN"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  // 0 off, 1 on; owners set it and repaint, or read it after BN_CLICKED.
  int& Checked;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRCheckButton>& Map();

 private:
  void OnButtonDown(UINT flags, POINT point);
  void OnButtonUp(UINT flags, POINT point);
};
