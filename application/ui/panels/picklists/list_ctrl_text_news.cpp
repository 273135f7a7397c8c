#include "ui/panels/picklists/list_ctrl_text_news.h"

#include "ui/panels/picklists/caption_text.h"
#include "ui/panels/picklists/image_opacity_page.h"
#include "ui/toolkit/app_context.h"

const CaptionPanelLayout CListCtrlTextNews::kLayout{
    1114, 0, 1115, 1116, 1118, 1119, 1117, 0, 0,
    {92, 103}, 133, {0, 0}, 0, 163, 17, 83, {326, 110, 481, 118}, 100, 0, 1487, 4};

const vs::MessageMap<CListCtrlTextNews>& CListCtrlTextNews::Map() {
  static const vs::MessageMap<CListCtrlTextNews> map{{
      vs::OnCommand<&CListCtrlTextNews::OnLine2Colour>(kLine2Colour),
  }, &CCaptionPickPage::Map()};
  return map;
}

void CListCtrlTextNews::SetupControls() {
  CCaptionPickPage::SetupControls();
  const std::string buttons = Context().SkinFolder("btn");
  const UINT ids[] = {kLine2Bold, kLine2Italic, kLine2Underline};
  const char* images[] = {"cmm_cbtn_bold.KUB", "cmm_cbtn_italic.KUB", "cmm_cbtn_underline.KUB"};
  const int y = Layout().style_y;
  for (int i = 0; i < 3; ++i) {
    CZRCheckButton& toggle = m_line2Toggles[i];
    if (!GetDlgItem(static_cast<int>(ids[i])) || !toggle.SubclassDlgItem(ids[i], this)) continue;
    if (toggle.SetImage(buttons + images[i])) {
      toggle.MoveTo(kLine2ToggleX + 22 * i, y);
      toggle.SetRegionColor(0xFF00FF);
    }
    toggle.Checked = 0;
  }
  if (GetDlgItem(kLine2Colour) && m_line2Colour.SubclassDlgItem(kLine2Colour, this)) {
    if (m_line2Colour.SetImage(buttons + "cmm_btn_font_color.KUB")) {
      m_line2Colour.MoveTo(kLine2ColourX, y);
      m_line2Colour.SetRegionColor(0xFF00FF);
    }
    m_line2Colour.SetColor(0x000000, FALSE);
  }
  if (GetDlgItem(kLine2Text) && m_text2.SubclassDlgItem(kLine2Text, this)) m_text2.ReportFocus = 1;
}

int CListCtrlTextNews::Line2StyleWord() const {
  int word = 0;
  const int bits[] = {0x1, 0x10, 0x100};
  for (int i = 0; i < 3; ++i)
    if (m_line2Toggles[i].m_hWnd && m_line2Toggles[i].Checked == 1) word |= bits[i];
  return word;
}

void CListCtrlTextNews::StampCaption(CClipText& clip, const CaptionStyle& style) {
  clip.SetText(0, StampedCaptionText(style.text, kDefaultFirstLine));
  clip.SetText(1, StampedCaptionText(m_text2.m_hWnd ? m_text2.GetWindowText() : std::string(), kDefaultText));
  clip.SetShadowColor(static_cast<ClipColor>(Line2StyleWord()));
  clip.SetFillColor(m_line2Colour.m_hWnd ? m_line2Colour.m_color : 0x000000);
  SetOpacityLowHalf(clip, style.opacity);
}
