/*
 * Extends the caption dialog with a second line of text and its three style boxes. CreateControls
 * attaches them, FillLists loads them from the working copy and ReadMore writes them back, each
 * base version that is overridden with a call running first.
 */
#include "ui/dialogs/property_text_news.h"

#include "effects/effect_category.h"
#include "ui/panels/picklists/caption_text.h"

const CaptionDialogIds CPropertyTextNews::kIds{
    530, "//IDD_PROPERTY_TEXT_NEWS", {1069, 1068, 1070},
    1071, 1072, 0, 1073, 1074, 1079, 1080, 1075, 0, 1077,
    1421, 9, 1430, 2, 547, 544, 563, {140, 414}, {140, 444}, {125, 130, 310, 138},
    TEXT_NEWS, CLIP_TYPE_TEXT, CaptionDialogIds::kNoPlace, true, false, 100, false};

void CPropertyTextNews::CreateControls() {
  CCaptionPropertyDialog::CreateControls();
  m_line2.SubclassDlgItem(kLine2Text, this);
  LimitLine(m_line2);
  m_line2Bold.SubclassDlgItem(kLine2Bold, this);
  m_line2Italic.SubclassDlgItem(kLine2Italic, this);
  m_line2Underline.SubclassDlgItem(kLine2Underline, this);
}

void CPropertyTextNews::FillLists() {
  CCaptionPropertyDialog::FillLists();
  const ClipColor style = m_pDataClip->GetShadowColor();
  // Each box tests its own bit, so a style word of 0x101 ticks bold and underline but not italic.
  m_line2Bold.Checked = (style & kLine2BoldBit) != 0;
  m_line2Italic.Checked = (style & kLine2ItalicBit) != 0;
  m_line2Underline.Checked = (style & kLine2UnderlineBit) != 0;
  m_line2.SetWindowText(ValidCaptionText(m_pDataClip->GetText(1)));
}

// The style word is rebuilt from the three boxes alone, so other bits in the shadow colour are
// dropped.
void CPropertyTextNews::ReadMore() {
  m_pDataClip->SetShadowColor((m_line2Bold.Checked ? kLine2BoldBit : 0) | (m_line2Italic.Checked ? kLine2ItalicBit : 0) |
                              (m_line2Underline.Checked ? kLine2UnderlineBit : 0));
  m_pDataClip->SetText(1, ValidCaptionText(m_line2.GetWindowText()));
}

// Compares the clips and not the edit control, so typed text counts only once ReadMore has stored
// it.
bool CPropertyTextNews::MoreUnchanged() const { return m_pDataClip->GetText(1) == OrgClip->GetText(1); }
