/*
 * Fills in the caption page's steps for titles: it makes the clip, gives the panel its start
 * colours, places the position preview and writes the panel's style into a picked clip.
 * SetupControls changes controls that the base class sets up, so the base runs first. ShowStyle
 * and StampCaption use the preview only if CreatePreview got its window.
 */
#include "ui/panels/picklists/title_template_page.h"

#include "clips/clip_durations.h"
#include "clips/clip_title.h"
#include "ui/panels/picklists/caption_position_preview.h"
#include "ui/toolkit/app_context.h"

CaptionPanelLayout TitlePanelLayout(UINT font_list, UINT size_list, UINT text, UINT bold, UINT italic, UINT underline,
                                    UINT font_colour, UINT shadow_colour, UINT background_colour, UINT first_label) {
  return CaptionPanelLayout{font_list,   size_list, text,      bold, italic, underline, font_colour, shadow_colour,
                            background_colour, {92, 103}, 174,  {92, 132}, 174, 163, 17, 83, RECT{}, 0, 0,
                            first_label, 2};
}

CClipBase* CTitleTemplatePage::NewTemplate() const { return new CClipTitle(); }

void CTitleTemplatePage::SetupControls() {
  CCaptionPickPage::SetupControls();
  // A title has no opacity: the panel's slider goes.
  if (m_slider.m_hWnd) m_slider.DestroyWindow();
  // White text with no shadow on black; only the shadow may be none.
  struct Start {
    CColorBtn* button;
    COLORREF colour;
    BOOL none_allowed;
  };
  for (const Start& s : {Start{&m_fontColor, kFontColour, FALSE}, Start{&m_shadowColor, kShadowColour, TRUE},
                         Start{&m_thirdColor, kBackgroundColour, FALSE}}) {
    if (!s.button->m_hWnd) continue;
    s.button->SetColor(s.colour, s.none_allowed);
    s.button->Invalidate(FALSE);
  }
  PanelChanged();
}

void CTitleTemplatePage::CreatePreview() {
  // If creation fails the page goes on without a preview: HasPreview stays false, and a pick then
  // leaves the clip's position rectangle alone.
  if (!m_preview.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kPreviewRect, this)) return;
  m_preview.m_nFrameMode = 0;
  m_preview.SetCursorImage(Context().SkinFolder("img") + "cmm_img_text_position_cursor.KUB");
}

void CTitleTemplatePage::ShowStyle(const CaptionStyle& style) {
  // A title's background is opaque.
  if (HasPreview()) ShowStyleOnPreview(m_preview, style, 0);
}

void CTitleTemplatePage::StampCaption(CClipText& clip, const CaptionStyle& style) {
  clip.SetFillColor(style.third_colour);
  if (HasPreview()) clip.SetPositionRect(CentreInUnits(m_preview));
  const ClipDurationTable& durations = CurrentClipDurations();
  // The length is the limit for stretching and the out point is what plays at first. With a
  // maximum of 90000 and a default of 7000, the clip plays 7 s and can grow to 90 s.
  clip.m_tmLength = durations.MaxOf(CLIP_TYPE_TITLE);
  clip.m_tmOut = durations.DefaultOf(CLIP_TYPE_TITLE);
}
