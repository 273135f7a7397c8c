// A radio-like image button with five looks (normal, hover, pressed,
// checked, disabled; the image index is the look). Hover follows the
// pointer's moves; a click leaves it checked and unchecks the other buttons
// of its group.
#pragma once
#include <vector>

#include "ui/toolkit/skin_button.h"

class CZRGroupHoverButton;

class CZRHoverButton : public CSkinButton {
 public:
  enum Look { kNormal = 0, kHover = 1, kPressed = 2, kChecked = 3, kDisabled = 4 };
  CZRHoverButton();

  // Puts the button in a state (kNormal, kHover, kChecked, kDisabled; any
  // other value is kNormal); returns the previous check.
  int SetState(int state);
  // The state shown now (the look).
  int HoverState() const { return CurrentLook(ItemState()); }
  int CurrentLook(UINT item_state) const override;
  // ZRHOVER_BTN: image, place, Check, Disable (wins over Check), ToolTip,
  // region; Hide is not read.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRHOVER_BTN"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  CZRGroupHoverButton* m_group = nullptr;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRHoverButton>& Map();

 private:
  void OnClicked();
};

// The members are the owner's buttons; neither side owns the other.
class CZRGroupHoverButton {
 public:
  void Add(CZRHoverButton* button) {
    members_.push_back(button);
    button->m_group = this;
  }
  void UncheckOthers(CZRHoverButton* checked);
  int GetCheckedIndex() const;

 private:
  std::vector<CZRHoverButton*> members_;
};
