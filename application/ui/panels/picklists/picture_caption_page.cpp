/*
 * Keeps the picture preview in step with the list's selection and the panel's style, and takes the
 * text rectangle back from it at a pick. CreatePreview sets the data folder, then shows the first
 * entry and the style; after that, each selection message runs ShowEntry, which asks the derived
 * page for the offsets and the file name.
 */
#include "ui/panels/picklists/picture_caption_page.h"

#include <cstdint>

#include "config/app_config.h"
#include "config/preview_kind.h"
#include "effects/define_effect.h"
#include "ui/controls/list_messages.h"
#include "ui/panels/picklists/image_opacity_page.h"
#include "ui/toolkit/app_context.h"

const vs::MessageMap<CPictureCaptionPage>& CPictureCaptionPage::Map() {
  static const vs::MessageMap<CPictureCaptionPage> map{{
      vs::OnMessage<&CPictureCaptionPage::OnSelChange>(WM_LISTSPIN_SELCHANGE),
      vs::OnMessage<&CPictureCaptionPage::OnShowWindow>(WM_SHOWWINDOW),
  }, &CCaptionPickPage::Map()};
  return map;
}

void CPictureCaptionPage::CreatePreview() {
  if (!m_preview.Create(kPreviewRect, this)) return;
  // The effects' data lies beside their clip files, in the library's folder.
  const CDefineEffect* library = Library();
  // The folder must be set before ShowEntry, since PictureOf returns names relative to it.
  m_preview.m_strFolder = (library ? library->ProgramFolder() : Context().ProgramFolder()) + DataFolder();
  // An empty category has no entry 0 to show: the preview stays empty.
  if (CategoryCount() > 0) ShowEntry(0);
  ShowStyle(PanelStyle());
  m_preview.ShowWindow(SW_SHOW);
}

bool CPictureCaptionPage::ShowEntry(int entry) {
  const CDefineEffect* library = Library();
  // An entry the library does not have is turned away before anything changes, so ShownEntry keeps
  // naming the last one accepted.
  if (!HasPreview() || !library || !library->HasEntry(Info().category, entry)) return false;
  // Recorded before the picture loads, so an entry whose file is missing still counts as the shown
  // one.
  shown_entry_ = entry;
  SetUpPreviewFor(entry);
  const bool shown = m_preview.SetPictureFile(PictureOf(entry)) != FALSE;
  m_preview.Invalidate(FALSE);
  return shown;
}

void CPictureCaptionPage::ShowStyle(const CaptionStyle& style) {
  if (!HasPreview()) return;
  RECT client;
  m_preview.GetClientRect(&client);
  m_preview.m_font = PreviewFont(style, RectHeight(client));
  m_preview.m_clrText = style.font_colour;
  m_preview.m_clrShadow = style.shadow_colour;
  m_preview.m_nTransparency = style.opacity;
  m_preview.SetCaption(style.text);
}

void CPictureCaptionPage::StampCaption(CClipText& clip, const CaptionStyle& style) {
  // Without the preview the template keeps its rectangle.
  if (HasPreview()) {
    const RECT units = m_preview.GetPosRect();
    clip.SetPositionRect(ClipRect{units.left, units.top, units.right, units.bottom});
  }
  // This stands outside the preview test: the slider's value is stamped even when there is no
  // rectangle to take.
  SetOpacityLowHalf(clip, style.opacity);
}

LRESULT CPictureCaptionPage::OnSelChange(WPARAM index, LPARAM) {
  // WPARAM is unsigned; the step through intptr_t brings an index of -1 back as -1.
  ShowEntry(static_cast<int>(static_cast<std::intptr_t>(index)));
  return 0;
}

void CPictureCaptionPage::CaptureBackground() {
  if (HasPreview()) m_preview.CaptureBackground();
}

LRESULT CPictureCaptionPage::OnShowWindow(WPARAM show, LPARAM status) {
  const CAppConfig* config = Context().Config();
  // Only a ShowWindow call gives status 0, so a change of the parent's state does not replace the
  // captured frame.
  if (show && status == 0 && config && config->m_nPreviewKind == PREVIEW_PROJECT) CaptureBackground();
  return Default();
}
