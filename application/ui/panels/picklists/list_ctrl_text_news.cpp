/*
 * Adds the second line's controls to the shared caption panel and stamps both lines into one clip.
 * The first line arrives in the style passed to StampCaption, while the second is read straight
 * from its controls at the pick.
 */
#include "ui/panels/picklists/list_ctrl_text_news.h"

#include "ui/panels/picklists/caption_text.h"
#include "ui/panels/picklists/image_opacity_page.h"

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
  const UINT ids[] = {kLine2Bold, kLine2Italic, kLine2Underline};
  // The toggles stand 22 apart, at 251, 273 and 295. Their order must match the bits in
  // Line2StyleWord, which goes by index.
  for (int i = 0; i < 3; ++i) BindToggle(m_line2Toggles[i], ids[i], i, kLine2ToggleX + 22 * i);
  BindColour(m_line2Colour, kLine2Colour, "cmm_btn_font_color.KUB", kLine2ColourX, 0x000000, FALSE);
  if (GetDlgItem(kLine2Text) && m_text2.SubclassDlgItem(kLine2Text, this)) {
    m_text2.ReportFocus = 1;
    LimitLine(m_text2);
  }
}

int CListCtrlTextNews::Line2StyleWord() const {
  int word = 0;
  // Each style has its own hex digit: bold and underline together give 0x101.
  const int bits[] = {0x1, 0x10, 0x100};
  for (int i = 0; i < 3; ++i)
    if (m_line2Toggles[i].m_hWnd && m_line2Toggles[i].Checked == 1) word |= bits[i];
  return word;
}

void CListCtrlTextNews::StampCaption(CClipText& clip, const CaptionStyle& style) {
  clip.SetText(0, StampedCaptionText(style.text, kDefaultFirstLine));
  // A missing edit control counts as empty text and so gets the default second line; a missing
  // colour button below gives black.
  clip.SetText(1, StampedCaptionText(m_text2.m_hWnd ? m_text2.GetWindowText() : std::string(), kDefaultText));
  clip.SetShadowColor(static_cast<ClipColor>(Line2StyleWord()));
  clip.SetFillColor(m_line2Colour.m_hWnd ? m_line2Colour.m_color : 0x000000);
  SetOpacityLowHalf(clip, style.opacity);
}
