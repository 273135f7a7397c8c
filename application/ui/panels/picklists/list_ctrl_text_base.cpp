/*
 * Carries the panel's style to the position preview and, at a pick, the style and the placed
 * centre to the clip. CreatePreview pushes the current style once the window exists, ShowStyle
 * passes on later ones, and StampCaption reads the centre back. The steps that use the preview
 * test for its window first, so colour and opacity are stamped even without it.
 */
#include "ui/panels/picklists/list_ctrl_text_base.h"

#include "config/app_config.h"
#include "config/preview_kind.h"
#include "ui/panels/picklists/caption_position_preview.h"
#include "ui/panels/picklists/image_opacity_page.h"
#include "ui/toolkit/app_context.h"

const CaptionPanelLayout CListCtrlTextBase::kLayout{
    1132, 1133, 1134, 1135, 1138, 1140, 1136, 1139, 1137,
    {92, 103}, 174, {92, 132}, 174, 163, 17, 83, {151, 176, 266, 184}, 255, 127, 1464, 3};

const vs::MessageMap<CListCtrlTextBase>& CListCtrlTextBase::Map() {
  static const vs::MessageMap<CListCtrlTextBase> map{{
      vs::OnMessage<&CListCtrlTextBase::OnShowWindow>(WM_SHOWWINDOW),
  }, &CCaptionPickPage::Map()};
  return map;
}

void CListCtrlTextBase::CreatePreview() {
  if (!m_preview.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kPreviewRect, this)) return;
  m_preview.SetCursorImage(Context().SkinFolder("img") + "cmm_img_text_position_cursor.KUB");
  // ShowStyle does nothing while there is no preview, so the new window has to be given the
  // panel's current style here.
  ShowStyle(PanelStyle());
}

void CListCtrlTextBase::ShowStyle(const CaptionStyle& style) {
  if (HasPreview()) ShowStyleOnPreview(m_preview, style, style.opacity);
}

void CListCtrlTextBase::StampCaption(CClipText& clip, const CaptionStyle& style) {
  clip.SetFillColor(style.third_colour);
  SetOpacityLowHalf(clip, style.opacity);
  if (HasPreview()) clip.SetPositionRect(CentreInUnits(m_preview));
}

void CListCtrlTextBase::CaptureBackground() {
  if (HasPreview()) m_preview.CaptureBackground();
}

LRESULT CListCtrlTextBase::OnShowWindow(WPARAM show, LPARAM status) {
  // Over the frame the whole project shows, the user places the caption
  // where it will be.
  const CAppConfig* config = Context().Config();
  // A status of 0 means a ShowWindow call caused the message; other values come from changes to
  // the parent, such as a restore, and take no new copy of the frame.
  if (show && status == 0 && config && config->m_nPreviewKind == PREVIEW_PROJECT) CaptureBackground();
  return Default();
}
