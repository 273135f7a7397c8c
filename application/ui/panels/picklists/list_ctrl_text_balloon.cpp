/*
 * Holds the chosen tail and the balloon colour, and hands them to the preview when they change and
 * to the clip at a pick. The two button handlers ask the installed choosers and pass an accepted
 * answer to ChooseTail or ChooseBalloonColour. A new tail needs another picture, so it goes
 * through ShowEntry, which calls back into SetUpPreviewFor and PictureOf; a new colour only
 * retints the picture already loaded.
 */
#include "ui/panels/picklists/list_ctrl_text_balloon.h"

#include "effects/define_effect.h"

// The balloon page's panel: no box colour; the third colour button is the
// balloon colour (white, never none).
const CaptionPanelLayout CListCtrlTextBalloon::kLayout{
    1156, 1157, 1161, 1158, 1162, 1163, 1159, 1164, 0,
    {92, 103}, 174, {92, 132}, 126, 163, 17, 83, {151, 176, 266, 184}, 100, 0, 1467, 3};

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
// The entry's stored number that places the caption vertically in the
// balloon, in percent of the text rectangle's height.
constexpr int kVerticalOffsetValue = 4;
}  // namespace

const vs::MessageMap<CListCtrlTextBalloon>& CListCtrlTextBalloon::Map() {
  static const vs::MessageMap<CListCtrlTextBalloon> map{{
      vs::OnCommand<&CListCtrlTextBalloon::OnTailButton>(kTailButton),
      vs::OnCommand<&CListCtrlTextBalloon::OnBalloonColourButton>(kBalloonColourButton),
  }, &CPictureCaptionPage::Map()};
  return map;
}

CListCtrlTextBalloon::CListCtrlTextBalloon() : CPictureCaptionPage(kInfo, kLayout) {
  m_thirdColor.SetColor(kWhite, FALSE);
}

// A dialog without one of these buttons leaves that member without a window, which the click
// handlers test before they place a pop-up beside it.
void CListCtrlTextBalloon::BeforeList() {
  CPictureCaptionPage::BeforeList();
  // Their images and places come from the skin layout.
  if (GetDlgItem(kTailButton)) m_tailButton.SubclassDlgItem(kTailButton, this);
  if (GetDlgItem(kBalloonColourButton)) m_thirdColor.SubclassDlgItem(kBalloonColourButton, this);
}

std::string CListCtrlTextBalloon::PictureOf(int entry) const {
  const std::string data = Library()->GetDataName(Info().category, entry);
  // With the data name "round" and tail 2 this gives "round/round_2.epn".
  return data + "/" + data + "_" + std::to_string(tail_) + ".epn";
}

void CListCtrlTextBalloon::SetUpPreviewFor(int entry) {
  m_preview.m_nVOffset = Library()->GetValue(Info().category, entry, kVerticalOffsetValue);
  m_preview.m_nHOffset = 0;
}

void CListCtrlTextBalloon::ChooseTail(int tail) {
  if (tail < 0 || tail > 2) return;
  // The tail is set before the reload because PictureOf reads it to build the file name.
  tail_ = tail;
  ShowEntry(ShownEntry());
}

void CListCtrlTextBalloon::ChooseBalloonColour(COLORREF colour) {
  // The button object keeps the colour even without a window, so BalloonColour and the stamp work
  // from it either way.
  m_thirdColor.SetColor(colour, FALSE);
  if (m_thirdColor.m_hWnd) m_thirdColor.Invalidate(FALSE);
  if (!HasPreview()) return;
  m_preview.m_nTint = static_cast<int>(colour);
  m_preview.Invalidate(FALSE);
}

void CListCtrlTextBalloon::StampCaption(CClipText& clip, const CaptionStyle& style) {
  CPictureCaptionPage::StampCaption(clip, style);
  clip.SetFillColor(BalloonColour());
  clip.SetBalloonTail(tail_);
}

void CListCtrlTextBalloon::OnTailButton() {
  if (!Choosers() || !m_tailButton.m_hWnd) return;
  RECT r;
  m_tailButton.GetWindowRect(&r);
  int tail = tail_;
  if (Choosers()->ChooseTail(tail_, POINT{r.right + 2, r.top}, &tail)) ChooseTail(tail);
}

void CListCtrlTextBalloon::OnBalloonColourButton() {
  if (!Choosers() || !m_thirdColor.m_hWnd) return;
  RECT r;
  m_thirdColor.GetWindowRect(&r);
  COLORREF colour = BalloonColour();
  // 0xFF00FF stands for "no colour", which a balloon cannot have, so that answer is dropped along
  // with an unchanged colour.
  if (Choosers()->ChooseColour(colour, FALSE, POINT{r.right + 2, r.top}, &colour) && colour != 0xFF00FF &&
      colour != BalloonColour())
    ChooseBalloonColour(colour);
}
