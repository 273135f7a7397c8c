/*
 * Collects the vertical-position buttons into one group and, at a pick, stamps the checked
 * position with the box colour and opacity.
 */
#include "ui/panels/picklists/list_ctrl_text_title.h"

#include "ui/panels/picklists/image_opacity_page.h"

const CaptionPanelLayout CListCtrlTextTitle::kLayout{
    1108, 1109, 1110, 1111, 1114, 1115, 1112, 1116, 1113,
    {92, 103}, 133, {92, 132}, 133, 163, 92, 158, {326, 110, 481, 118}, 255, 127, 1479, 5};

void CListCtrlTextTitle::SetupControls() {
  CCaptionPickPage::SetupControls();
  CZRHoverButton* buttons[] = {&m_top, &m_center, &m_bottom};
  const UINT ids[] = {kTop, kCenter, kBottom};
  // VerticalPosition answers with an index into the group, so the buttons are added as top,
  // centre, bottom to match 0, 1 and 2.
  for (int i = 0; i < 3; ++i)
    if (GetDlgItem(static_cast<int>(ids[i])) && buttons[i]->SubclassDlgItem(ids[i], this)) m_position.Add(buttons[i]);
}

void CListCtrlTextTitle::StampCaption(CClipText& clip, const CaptionStyle& style) {
  clip.SetFillColor(style.third_colour);
  SetOpacityLowHalf(clip, style.opacity);
  clip.SetVertAlign(VerticalPosition());
}
