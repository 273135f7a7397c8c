#include "ui/controls/demo/toolkit_demo_dialog.h"

#include <cstdio>

#include "ctl/file_dialog.h"
#include "gfx/font_list.h"
#include "ui/controls/skin_scrollbar.h"
#include "ui/toolkit/dialog_templates.h"
#include "ui/toolkit/skin_layout.h"

CToolkitDemoDlg::CToolkitDemoDlg(AppContext* context) : CBaseDialog(kTemplateId, nullptr, context) {}

bool CToolkitDemoDlg::LoadTemplates(const AppContext& context) { return LoadProgramDialogTemplates(context); }

const vs::MessageMap<CToolkitDemoDlg>& CToolkitDemoDlg::Map() {
  static const vs::MessageMap<CToolkitDemoDlg> map{{
      vs::OnCommand<&CToolkitDemoDlg::OnOpen>(kOpen),
      vs::OnCommand<&CToolkitDemoDlg::OnClose>(kClose),
  }, &CBaseDialog::Map()};
  return map;
}

BOOL CToolkitDemoDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_close.SubclassDlgItem(kClose, this);
  m_captionLabel.SubclassDlgItem(kCaptionLabel, this);
  m_caption.SubclassDlgItem(kCaption, this);
  m_durationLabel.SubclassDlgItem(kDurationLabel, this);
  m_duration.SubclassDlgItem(kDuration, this);
  m_durationSpin.SubclassDlgItem(kDurationSpin, this);
  m_fontLabel.SubclassDlgItem(kFontLabel, this);
  m_font.SubclassDlgItem(kFont, this);
  m_bold.SubclassDlgItem(kBold, this);
  m_shadow.SubclassDlgItem(kShadow, this);
  m_eye.SubclassDlgItem(kEye, this);
  m_group.SubclassDlgItem(kGroup, this);
  m_picture.SubclassDlgItem(kPicture, this);
  m_list.SubclassDlgItem(kList, this);
  m_link.SubclassDlgItem(kLink, this);
  m_open.SubclassDlgItem(kOpen, this);
  m_path.SubclassDlgItem(kPath, this);
  m_ok.SubclassDlgItem(IDOK, this);
  m_cancel.SubclassDlgItem(IDCANCEL, this);
  m_time.Create(MakeRect(140, 278, 1, 1), this, kTime, FALSE);

  // Filled from the model (here: the desktop's fonts and a few values).
  m_durationSpin.SetBuddy(&m_duration);
  m_durationSpin.SetRange(1.0f, 60.0f);
  m_durationSpin.SetValue(5.0f);
  int fonts = 0;
  for (const std::string& family : vs::EnumFontFamilies())
    if (fonts++ < 300) m_font.AddString(family);
  m_font.SetCurSel(0);
  for (int i = 1; i <= 40; ++i) m_list.AddString("Clip " + std::to_string(i));
  m_time.SetTime(90000);
  m_caption.ReportFocus = 1;

  LoadSkinControls(this, "//IDD_TOOLKIT_DEMO");
  if (vs::Bitmap skin = ScrollBarSkin(Context()); !skin.IsNull()) m_listFrame = WrapWithSkinScrollBars(&m_list, skin);
  return TRUE;
}

void CToolkitDemoDlg::OnOpen() {
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                   "Media files|*.mp4;*.avi;*.mov;*.jpg;*.png||", this);
  if (open.DoModal() != IDOK) return;
  chosen_ = open.GetPathName();
  m_path.SetText(chosen_);
  if (on_chosen) on_chosen(chosen_);
}
