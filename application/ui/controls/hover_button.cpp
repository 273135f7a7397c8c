/*
 * Keeps the check, hover and enabled state of a radio-like button and derives its look from them.
 * Checking a button, by click or by SetState, makes its group reset the other members through
 * SetState(kNormal), which does not call the group again.
 */
#include "ui/controls/hover_button.h"

CZRHoverButton::CZRHoverButton()
    : CSkinButton({0, 1, 2, 3, 4}, ButtonStateTracker::CheckRule::kLatch, HoverFrom::kMove) {}

const vs::MessageMap<CZRHoverButton>& CZRHoverButton::Map() {
  static const vs::MessageMap<CZRHoverButton> map{{
      vs::OnReflectCommand<&CZRHoverButton::OnClicked>(BN_CLICKED),
  }, &CSkinButton::Map()};
  return map;
}

// The order is the precedence: a checked button keeps its checked look while pressed or hovered.
int CZRHoverButton::CurrentLook(UINT state) const {
  if (state & ODS_DISABLED) return kDisabled;
  if (State().Checked()) return kChecked;
  if (state & ODS_SELECTED) return kPressed;
  return IsHover() ? kHover : kNormal;
}

int CZRHoverButton::SetState(int state) {
  int previous = GetCheck();
  switch (state) {
    case kHover:
      EnableWindow(TRUE);
      // The single | runs both changes and hands their combined result to one Apply.
      Apply(Tracker().SetChecked(0) | Tracker().SetHover(true));
      break;
    case kChecked:
      EnableWindow(TRUE);
      Apply(Tracker().SetChecked(1));
      if (m_group) m_group->UncheckOthers(this);
      break;
    case kDisabled:
      Apply(Tracker().SetChecked(0));
      EnableWindow(FALSE);
      break;
    default:
      EnableWindow(TRUE);
      Apply(Tracker().SetChecked(0) | Tracker().SetHover(false));
      break;
  }
  return previous;
}

bool CZRHoverButton::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  ApplyImageAndPlace(attrs);
  if (attrs.Flag("Check")) SetState(kChecked);
  // Disabling directly keeps the check set above, which SetState(kDisabled) would clear.
  if (attrs.Flag("Disable")) EnableWindow(FALSE);
  ApplyToolTipAndRegion(attrs);
  return true;
}

void CZRHoverButton::OnClicked() {
  if (m_group && State().Checked()) m_group->UncheckOthers(this);
}

void CZRGroupHoverButton::UncheckOthers(CZRHoverButton* checked) {
  for (CZRHoverButton* b : members_) {
    // Disabled members are skipped because SetState(kNormal) would enable them.
    if (b == checked || b->HoverState() == CZRHoverButton::kDisabled) continue;
    b->SetState(CZRHoverButton::kNormal);
  }
}

// Goes by the look, so a checked but disabled button does not count; -1 means none.
int CZRGroupHoverButton::GetCheckedIndex() const {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i]->HoverState() == CZRHoverButton::kChecked) return static_cast<int>(i);
  return -1;
}
