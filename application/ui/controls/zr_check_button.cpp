/*
 * Chooses one of eight images from the toggle value and button state, and confines the pointer to
 * the button from press to release. Both mouse handlers then hand the message on through Default.
 */
#include "ui/controls/zr_check_button.h"

CZRCheckButton::CZRCheckButton()
    : CSkinButton({0, 1, 2, 3, 4, 5, 6, 7}, ButtonStateTracker::CheckRule::kToggle, HoverFrom::kNotice),
      Checked(Tracker().CheckedValue()) {}

const vs::MessageMap<CZRCheckButton>& CZRCheckButton::Map() {
  static const vs::MessageMap<CZRCheckButton> map{{
      vs::OnMouse<&CZRCheckButton::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CZRCheckButton::OnButtonUp>(WM_LBUTTONUP),
  }, &CSkinButton::Map()};
  return map;
}

// The first match wins: held, disabled, hover, plain. With Checked 0 a held button gives 2 + 3 * 1
// = 5, kOnPressed; with 1 it gives 2, kOffPressed.
int CZRCheckButton::CurrentLook(UINT state) const {
  int on = Checked != 0 ? 1 : 0;
  // Held down, it already shows the pressed image of the state a release
  // gives; the flip itself happens on the click.
  if (state & (ODS_SELECTED | ODS_DEFAULT)) return 2 + 3 * (1 - on);
  if (state & ODS_DISABLED) return on ? kOnDisabled : kOffDisabled;
  if (IsHover()) return 1 + 3 * on;
  return 3 * on;
}

void CZRCheckButton::OnButtonDown(UINT, POINT) {
  RECT r;
  GetWindowRect(&r);
  ClipCursor(&r);
  Default();
}

void CZRCheckButton::OnButtonUp(UINT, POINT) {
  ClipCursor(nullptr);
  Default();
}

// Missing flags change nothing: without Check, Checked keeps its value.
bool CZRCheckButton::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  ApplyImageAndPlace(attrs);
  if (attrs.Flag("Check")) Checked = 1;
  if (attrs.Flag("Disable")) EnableWindow(FALSE);
  if (attrs.Flag("Hide")) ShowWindow(SW_HIDE);
  ApplyToolTipAndRegion(attrs);
  Invalidate();
  return true;
}
