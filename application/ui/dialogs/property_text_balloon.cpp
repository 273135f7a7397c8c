/*
 * Adds a tail choice to the picture caption dialog. A click on the tail button asks the chooser,
 * stores the answer in the working copy and redraws; PictureFor then reads the tail back from that
 * copy to name the image file.
 */
#include "ui/dialogs/property_text_balloon.h"

#include "effects/define_effect.h"
#include "ui/panels/picklists/pick_list_choosers.h"

namespace {
// The entry's stored number that places the caption vertically in the
// balloon, in percent of the picture's height.
constexpr int kCaptionRowValue = 4;
}  // namespace

const CaptionDialogIds CPropertyTextBalloon::kIds{
    547, "//IDD_PROPERTY_TEXT_BALLOON", {1183, 1172, 1184},
    1173, 1174, 1175, 1182, 1176, 1177, 1178, 1179, 1180, 1188,
    1383, 9, 1392, 3, 560, 559, 564, {140, 560}, {140, 590}, {125, 161, 310, 169},
    TEXT_BALLOON, CLIP_TYPE_TEXT, CaptionDialogIds::kNoPlace, true, false, 100, false};

// The base class's map is chained as the parent so that commands not listed here still reach its
// handlers.
const vs::MessageMap<CPropertyTextBalloon>& CPropertyTextBalloon::Map() {
  static const vs::MessageMap<CPropertyTextBalloon> map{{
      vs::OnCommand<&CPropertyTextBalloon::OnTailButton>(kTailButton),
  }, &CPictureCaptionPropertyDialog::Map()};
  return map;
}

std::string CPropertyTextBalloon::PictureFor(const CDefineEffect& library, int entry) const {
  const std::string data = library.GetDataName(TEXT_BALLOON, entry);
  // Each balloon has a folder with one image per tail: data name "round" with tail 2 gives
  // "round/round_2.epn".
  return data + "/" + data + "_" + std::to_string(m_pDataClip->GetBalloonTail()) + ".epn";
}

void CPropertyTextBalloon::PlaceCaptionFor(const CDefineEffect& library, int entry) {
  m_picture.m_nCaptionType = CZRTextImgPosiCtrl::kCaptionOnPicture;
  m_picture.m_nVOffset = library.GetValue(TEXT_BALLOON, entry, kCaptionRowValue);
  m_picture.m_nHOffset = 0;
}

void CPropertyTextBalloon::CreateControls() {
  CPictureCaptionPropertyDialog::CreateControls();
  m_tail.SubclassDlgItem(kTailButton, this);
}

void CPropertyTextBalloon::OnTailButton() {
  PickListChoosers* choosers = Choosers();
  if (!choosers || !m_tail.m_hWnd) return;
  RECT r;
  m_tail.GetWindowRect(&r);
  int tail = m_pDataClip->GetBalloonTail();
  // A cancelled choice or a tail outside 0 to 2 leaves the clip alone, since the number becomes
  // part of a file name.
  if (!choosers->ChooseTail(tail, POINT{r.right + 2, r.top}, &tail) || tail < 0 || tail > 2) return;
  m_pDataClip->SetBalloonTail(tail);
  // Must follow SetBalloonTail, or the picture would still be looked up by the old tail.
  ShowPicture();
}

// Compares stored tails, so picking another tail and then the first one again counts as no change.
bool CPropertyTextBalloon::MoreUnchanged() const {
  return m_pDataClip->GetBalloonTail() == OrgClip->GetBalloonTail();
}
