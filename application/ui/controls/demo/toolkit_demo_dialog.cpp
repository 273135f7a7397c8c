/*
 * Brings up the demo dialog: controls from the template are attached to their members, filled with
 * sample values, then placed and skinned from the layout section. The Open button runs a file
 * chooser, whose result goes to the path label, to chosen_ and to the on_chosen callback.
 */
#include <vector>

#include "ui/controls/demo/toolkit_demo_dialog.h"

#include "ctl/file_dialog.h"
#include "gfx/font_list.h"
#include "ui/controls/skin_scrollbar.h"
#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"

CToolkitDemoDlg::CToolkitDemoDlg(AppContext* context) : CBaseDialog(kTemplateId, nullptr, context) {}

bool CToolkitDemoDlg::LoadTemplates(const AppContext& context) { return LoadProgramDialogTemplates(context); }

// Commands not listed here fall through to the base dialog's map.
const vs::MessageMap<CToolkitDemoDlg>& CToolkitDemoDlg::Map() {
  static const vs::MessageMap<CToolkitDemoDlg> map{{
      vs::OnCommand<&CToolkitDemoDlg::OnOpen>(kOpen),
      vs::OnCommand<&CToolkitDemoDlg::OnClose>(kClose),
  }, &CBaseDialog::Map()};
  return map;
}

// Attaching comes first because filling and skinning work on the controls' windows. The time
// control has no template item, so it is created here, one pixel in size.
BOOL CToolkitDemoDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  close.SubclassDlgItem(kClose, this);
  caption_label.SubclassDlgItem(kCaptionLabel, this);
  caption.SubclassDlgItem(kCaption, this);
  duration_label.SubclassDlgItem(kDurationLabel, this);
  duration.SubclassDlgItem(kDuration, this);
  duration_spin.SubclassDlgItem(kDurationSpin, this);
  font_label.SubclassDlgItem(kFontLabel, this);
  font.SubclassDlgItem(kFont, this);
  bold.SubclassDlgItem(kBold, this);
  shadow.SubclassDlgItem(kShadow, this);
  eye.SubclassDlgItem(kEye, this);
  group.SubclassDlgItem(kGroup, this);
  picture.SubclassDlgItem(kPicture, this);
  list.SubclassDlgItem(kList, this);
  link.SubclassDlgItem(kLink, this);
  open.SubclassDlgItem(kOpen, this);
  path.SubclassDlgItem(kPath, this);
  ok.SubclassDlgItem(IDOK, this);
  cancel.SubclassDlgItem(IDCANCEL, this);
  time.Create(MakeRect(140, 278, 1, 1), this, kTime, FALSE);

  // Filled from the model (here: the desktop's fonts and a few values).
  duration_spin.SetBuddy(&duration);
  duration_spin.SetRange(1.0f, 60.0f);
  duration_spin.SetValue(5.0f);
  int fonts = 0;
  // The enumeration runs to its end, but only the first 300 families are added.
  for (const std::string& family : vs::EnumFontFamilies())
    if (fonts++ < 300) font.AddString(family);
  font.SetCurSel(0);
  for (int i = 1; i <= 40; ++i) list.AddString("Clip " + std::to_string(i));
  time.SetTime(90000);
  caption.ReportFocus = 1;

  LoadSkinControls(this, "//IDD_TOOLKIT_DEMO");
  // Without a scroll bar skin the list keeps its own bars and list_frame stays null.
  if (vs::Bitmap skin = ScrollBarSkin(Context()); !skin.IsNull()) list_frame = WrapWithSkinScrollBars(&list, skin);
  return TRUE;
}

void CToolkitDemoDlg::OnOpen() {
  // This local hides the button member of the same name. Cancelling leaves the earlier choice as
  // it was.
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                   "Media files|*.mp4;*.avi;*.mov;*.jpg;*.png||", this);
  if (open.DoModal() != IDOK) return;
  chosen_ = open.GetPathName();
  path.SetText(chosen_);
  // Called last, so that ChosenFile() and the label already hold the new path.
  if (on_chosen) on_chosen(chosen_);
}
