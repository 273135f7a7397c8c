/*
 * Picks one of four images for a skinned push button from its item state, the hover flag and
 * `Down`, and applies skin attributes.
 */
#include "ui/controls/kub_skin_btn.h"

CKubSkinBtn::CKubSkinBtn()
    : CSkinButton({0, 1, 2, 3}, ButtonStateTracker::CheckRule::kNone, HoverFrom::kNotice) {}

int CKubSkinBtn::CurrentLook(UINT state) const {
  // Tested before the disabled state, so a default button shows pressed even when disabled.
  if (state & (ODS_SELECTED | ODS_DEFAULT)) return kPressed;
  if (state & ODS_DISABLED) return kDisabled;
  if (IsHover()) return Down ? kPressed : kHover;
  return Down ? kPressed : kNormal;
}

bool CKubSkinBtn::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  ApplyImageAndPlace(attrs);
  if (attrs.Flag("Disable")) EnableWindow(FALSE);
  if (attrs.Flag("Hide")) ShowWindow(SW_HIDE);
  ApplyToolTipAndRegion(attrs);
  return true;
}

FaceLook CKubSkinBtn::Look(UINT state) const {
  FaceLook look = CSkinButton::Look(state);
  look.pressed = look.pressed || Down;
  return look;
}
