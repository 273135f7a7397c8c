/*
 * Runs the choosers modally over the owner window and hands back a result only when the user
 * confirmed one. On false the caller's output variable is left untouched.
 */
#include "ui/shell/pick_list_popups.h"

#include "ui/shell/balloon_tail_select_dialog.h"
#include "ui/shell/color_select_dialog.h"
#include "ui/shell/comm_def_dlg.h"
#include "win/dialog_service.h"

bool PickListPopups::ChooseColour(COLORREF current, BOOL none_allowed, POINT at, COLORREF* colour) {
  CColorSelectDialog palette(current, none_allowed, at.x, at.y, owner_, context_);
  // A null colour still shows the palette, but the choice is dropped.
  if (palette.DoModal() != IDOK || !colour) return false;
  switch (palette.ResultKind()) {
    case CColorSelectDialog::kPaletteColor:
      *colour = palette.ResultColor();
      return true;
    case CColorSelectDialog::kNoColor:
      // "No colour" counts as a cancel when the caller did not allow it.
      if (!none_allowed) return false;
      *colour = CColorSelectDialog::kNone;
      return true;
    case CColorSelectDialog::kFreeColor: {
      vs::ColourRequest request;
      request.initial = current;
      request.owner = owner_ ? owner_->m_hWnd : nullptr;
      // The palette's DoModal has already returned here, so the two dialogs run one after the
      // other; cancelling this one cancels the whole choice.
      const vs::ColourResult chosen = vs::RunColourDialog(request);
      if (!chosen.ok) return false;
      *colour = chosen.colour;
      return true;
    }
    default:
      return false;
  }
}

bool PickListPopups::ChooseTail(int current, POINT at, int* tail) {
  CBalloonTailSelectDialog chooser(current, at.x, at.y, owner_, context_);
  if (chooser.DoModal() != IDOK || !tail) return false;
  *tail = chooser.Tail();
  return true;
}

void PickListPopups::Tell(const std::string& text) { CCommDefDlg(text, CCommDefDlg::kOkOnly, owner_).DoModal(); }
