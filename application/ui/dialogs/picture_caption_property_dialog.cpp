/*
 * Keeps a picture preview in step with the dialog's controls. FillLists settles the effect index,
 * creates the preview and remembers its opening rectangle, with which ReadMore later compares. An
 * effect change runs ShowPicture and a slider move changes only the transparency. Methods that
 * draw return early while the preview has no window, so a call during the base's set-up is
 * harmless.
 */
#include "ui/dialogs/picture_caption_property_dialog.h"

#include "effects/define_effect.h"
#include "ui/controls/slider_messages.h"
#include "ui/panels/picklists/caption_text.h"
#include "ui/toolkit/app_context.h"

const vs::MessageMap<CPictureCaptionPropertyDialog>& CPictureCaptionPropertyDialog::Map() {
  static const vs::MessageMap<CPictureCaptionPropertyDialog> map{{
      vs::OnMessage<&CPictureCaptionPropertyDialog::OnEffectChange>(WM_COMMAND),
      vs::OnMessage<&CPictureCaptionPropertyDialog::OnSliderMoving>(WM_SLIDER_POS_CHANGING),
  }, &CCaptionPropertyDialog::Map()};
  return map;
}

void CPictureCaptionPropertyDialog::FillLists() {
  CCaptionPropertyDialog::FillLists();
  // An effect no longer installed opens on the category's first one.
  const CDefineEffect* library = Context().EffectLibrary();
  const int category = Ids().category;
  // In an empty category the index stays as it is, since 0 would name no entry either.
  if (library && library->Count(category) > 0 && !library->HasEntry(category, m_pDataClip->m_nEffectIndex))
    m_pDataClip->m_nEffectIndex = 0;
  if (!m_picture.Create(kPictureRect, this)) return;
  m_picture.m_strFolder = Context().ProgramFolder() + DataFolder();
  const ClipRect place = m_pDataClip->GetPositionRect();
  m_picture.SetPosRect(RECT{place.left, place.top, place.right, place.bottom});
  // Read back from the control rather than copied from place: if the control rounds the rectangle,
  // comparing with place would count as a move.
  opened_rect_ = m_picture.GetPosRect();
  // Only the low 16 bits are used: 0x10080 gives 0x80, which is 128.
  m_picture.m_nTransparency = m_pDataClip->m_nOpacity & 0xFFFF;
  if (m_bFromTimeline) PutFrameBehind(m_picture);
  ShowPicture();
  ShowInPreview();
  m_picture.ShowWindow(SW_SHOW);
}

void CPictureCaptionPropertyDialog::ShowPicture() {
  if (!m_picture.m_hWnd) return;
  const CDefineEffect* library = Context().EffectLibrary();
  const int entry = m_pDataClip->m_nEffectIndex;
  if (!library || !library->HasEntry(Ids().category, entry)) return;
  PlaceCaptionFor(*library, entry);
  // A picture that is missing shows none; the caption still draws.
  m_picture.SetPictureFile(PictureFor(*library, entry));
  m_picture.Invalidate(FALSE);
}

void CPictureCaptionPropertyDialog::ShowInPreview() {
  if (!m_picture.m_hWnd) return;
  RECT client;
  m_picture.GetClientRect(&client);
  // GetCurSel is negative when nothing is selected; the face name is then empty.
  m_picture.m_font = CaptionFont{m_font.GetCurSel() >= 0 ? m_font.GetLBText(m_font.GetCurSel()) : std::string(),
                                 PreviewFontHeight(client.bottom - client.top), m_bold.Checked != 0,
                                 m_italic.Checked != 0, m_underline.Checked != 0};
  m_picture.m_clrText = m_fontColour.m_color;
  m_picture.m_clrShadow = m_shadowColour.m_color;
  m_picture.m_nTint = Tint();
  m_picture.SetCaption(ValidCaptionText(m_text.GetWindowText()));
  m_picture.Invalidate(FALSE);
}

bool CPictureCaptionPropertyDialog::OnEffectChange(WPARAM w, LPARAM) {
  if (HIWORD(w) != CBN_SELCHANGE || LOWORD(w) != Ids().effect || !m_effect.m_hWnd) return false;
  // Without a selection the message counts as handled and the clip keeps its index.
  if (m_effect.GetCurSel() < 0) return true;
  m_pDataClip->m_nEffectIndex = m_effect.GetCurSel();
  ShowPicture();
  return true;
}

bool CPictureCaptionPropertyDialog::OnSliderMoving(WPARAM id, LPARAM value) {
  if (static_cast<UINT>(id) == Ids().slider && m_picture.m_hWnd) {
    // Taken from the message, because the thumb has not moved yet.
    m_picture.m_nTransparency = static_cast<int>(value);
    m_picture.Invalidate(FALSE);
  }
  return false;  // the frame moves the thumb
}

void CPictureCaptionPropertyDialog::ReadMore() {
  if (!m_picture.m_hWnd) return;
  const RECT now = m_picture.GetPosRect();
  if (now.left == opened_rect_.left && now.top == opened_rect_.top && now.right == opened_rect_.right &&
      now.bottom == opened_rect_.bottom)
    return;
  m_pDataClip->SetPositionRect(ClipRect{now.left, now.top, now.right, now.bottom});
}
