/*
 * Lets the user pick one of three tail positions and ends the dialog at once with that choice. The
 * constructor stores the current tail and the position to open at, the message map leads each
 * button to its handler, and Choose records the answer for Tail().
 */
#include "ui/shell/balloon_tail_select_dialog.h"

#include "ui/toolkit/dialog_templates.h"

CBalloonTailSelectDialog::CBalloonTailSelectDialog(int tail, int x, int y, CWnd* parent, AppContext* context)
    : CBaseDialog(kTemplateId, parent, context), m_tail(tail), m_x(x), m_y(y) {
  RequireDialogTemplate(kTemplateId, context ? *context : ContextOf(parent));
}

const vs::MessageMap<CBalloonTailSelectDialog>& CBalloonTailSelectDialog::Map() {
  static const vs::MessageMap<CBalloonTailSelectDialog> map{{
      vs::OnCommand<&CBalloonTailSelectDialog::OnCloseButton>(kClose),
      vs::OnCommand<&CBalloonTailSelectDialog::OnTailLeft>(kLeft),
      vs::OnCommand<&CBalloonTailSelectDialog::OnTailCenter>(kCenter),
      vs::OnCommand<&CBalloonTailSelectDialog::OnTailRight>(kRight),
  }, &CBaseDialog::Map()};
  return map;
}

BOOL CBalloonTailSelectDialog::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_close.SubclassDlgItem(kClose, this);
  m_left.SubclassDlgItem(kLeft, this);
  m_center.SubclassDlgItem(kCenter, this);
  m_right.SubclassDlgItem(kRight, this);
  m_label.SubclassDlgItem(kLabel, this);
  LoadSkinControls(this, "//IDD_BALLOON_TAIL_SELECT_DIALOG");
  // The size is read after the skin has been applied, so this move changes only the position.
  RECT r;
  GetWindowRect(&r);
  MoveWindow(m_x, m_y, RectWidth(r), RectHeight(r));
  return TRUE;
}

// The tail is stored only here, so after a cancel Tail() still returns the value the opener passed
// in.
void CBalloonTailSelectDialog::Choose(int tail) {
  m_tail = tail;
  EndDialog(IDOK);
}
