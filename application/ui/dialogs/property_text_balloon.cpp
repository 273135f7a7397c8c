#include "ui/dialogs/property_text_balloon.h"

#include "effects/define_effect.h"
#include "ui/controls/slider_messages.h"
#include "ui/panels/picklists/caption_text.h"
#include "ui/panels/picklists/pick_list_choosers.h"
#include "ui/toolkit/app_context.h"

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

const vs::MessageMap<CPropertyTextBalloon>& CPropertyTextBalloon::Map() {
  static const vs::MessageMap<CPropertyTextBalloon> map{{
      vs::OnControl<&CPropertyTextBalloon::OnEffectChange>(CBN_SELCHANGE, kIds.effect),
      vs::OnCommand<&CPropertyTextBalloon::OnTailButton>(kTailButton),
      vs::OnMessage<&CPropertyTextBalloon::OnSliderMoving>(WM_SLIDER_POS_CHANGING),
  }, &CCaptionPropertyDialog::Map()};
  return map;
}

std::string CPropertyTextBalloon::PictureOf(int entry, int tail) const {
  const CDefineEffect* library = Context().EffectLibrary();
  if (!library || !library->HasEntry(TEXT_BALLOON, entry)) return std::string();
  const std::string data = library->GetDataName(TEXT_BALLOON, entry);
  return data + "/" + data + "_" + std::to_string(tail) + ".epn";
}

void CPropertyTextBalloon::CreateControls() {
  CCaptionPropertyDialog::CreateControls();
  m_tail.SubclassDlgItem(kTailButton, this);
}

void CPropertyTextBalloon::FillLists() {
  CCaptionPropertyDialog::FillLists();
  // An effect no longer installed opens on the first balloon.
  const CDefineEffect* library = Context().EffectLibrary();
  if (library && library->Count(TEXT_BALLOON) > 0 && !library->HasEntry(TEXT_BALLOON, m_pDataClip->m_nEffectIndex))
    m_pDataClip->m_nEffectIndex = 0;
  if (!m_picture.Create(kPictureRect, this)) return;
  m_picture.m_strFolder = Context().ProgramFolder() + kDataFolder;
  const ClipRect place = m_pDataClip->GetPositionRect();
  m_picture.SetPosRect(RECT{place.left, place.top, place.right, place.bottom});
  opened_rect_ = m_picture.GetPosRect();
  m_picture.m_nTransparency = m_pDataClip->m_nOpacity & 0xFFFF;
  if (m_bFromTimeline) m_picture.CaptureBackground();
  ShowPicture();
  ShowInPreview();
  m_picture.ShowWindow(SW_SHOW);
}

void CPropertyTextBalloon::ShowPicture() {
  if (!m_picture.m_hWnd) return;
  const CDefineEffect* library = Context().EffectLibrary();
  const int entry = m_pDataClip->m_nEffectIndex;
  if (!library || !library->HasEntry(TEXT_BALLOON, entry)) return;
  m_picture.m_nVOffset = library->GetValue(TEXT_BALLOON, entry, kCaptionRowValue);
  m_picture.m_nHOffset = 0;
  // A picture that is missing leaves the one shown; the caption still draws.
  m_picture.SetPictureFile(PictureOf(entry, m_pDataClip->GetBalloonTail()));
  m_picture.Invalidate(FALSE);
}

void CPropertyTextBalloon::ShowInPreview() {
  if (!m_picture.m_hWnd) return;
  RECT client;
  m_picture.GetClientRect(&client);
  m_picture.m_font = CaptionFont{m_font.GetCurSel() >= 0 ? m_font.GetLBText(m_font.GetCurSel()) : std::string(),
                                 PreviewFontHeight(client.bottom - client.top), m_bold.Checked != 0,
                                 m_italic.Checked != 0, m_underline.Checked != 0};
  m_picture.m_clrText = m_fontColour.m_color;
  m_picture.m_clrShadow = m_shadowColour.m_color;
  m_picture.m_nTint = static_cast<int>(m_fillColour.m_color);
  m_picture.SetCaption(ValidCaptionText(m_text.GetWindowText()));
  m_picture.Invalidate(FALSE);
}

void CPropertyTextBalloon::OnEffectChange() {
  if (m_effect.GetCurSel() < 0) return;
  m_pDataClip->m_nEffectIndex = m_effect.GetCurSel();
  ShowPicture();
}

void CPropertyTextBalloon::OnTailButton() {
  PickListChoosers* choosers = Choosers();
  if (!choosers || !m_tail.m_hWnd) return;
  RECT r;
  m_tail.GetWindowRect(&r);
  int tail = m_pDataClip->GetBalloonTail();
  if (!choosers->ChooseTail(tail, POINT{r.right + 2, r.top}, &tail) || tail < 0 || tail > 2) return;
  m_pDataClip->SetBalloonTail(tail);
  ShowPicture();
}

bool CPropertyTextBalloon::OnSliderMoving(WPARAM id, LPARAM value) {
  if (static_cast<UINT>(id) == kIds.slider && m_picture.m_hWnd) {
    m_picture.m_nTransparency = static_cast<int>(value);
    m_picture.Invalidate(FALSE);
  }
  return false;  // the frame moves the thumb
}

void CPropertyTextBalloon::ReadMore() {
  if (!m_picture.m_hWnd) return;
  // Rewritten only when the user moved or sized the picture: an untouched
  // place never drifts through the preview's pixels.
  const RECT now = m_picture.GetPosRect();
  if (now.left == opened_rect_.left && now.top == opened_rect_.top && now.right == opened_rect_.right &&
      now.bottom == opened_rect_.bottom)
    return;
  m_pDataClip->SetPositionRect(ClipRect{now.left, now.top, now.right, now.bottom});
}

bool CPropertyTextBalloon::MoreUnchanged() const {
  return m_pDataClip->GetBalloonTail() == OrgClip->GetBalloonTail();
}
