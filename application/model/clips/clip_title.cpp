/*
 * Turns a caption into a main-track title with its own codes, font and colours, a dialog for each
 * title sub-kind and a background that is copied on request.
 */
#include "clips/clip_title.h"

CClipTitle::CClipTitle() {
  // The caption constructor has already run, so these codes replace the overlay ones it set.
  InitCodes("Zentaril TitleClip", CLIP_TYPE_TITLE, CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  m_strFontName = "Tahoma";
  m_clrShadow = 0xFFFFFF;
  m_clrFill = 0xFFFFFF;
}

const char* CClipTitle::PropertyDialog() const {
  if (m_nSubKind == TITLE_SUBKIND_OPENING) return "CPropertyTitleOpening";
  if (m_nSubKind == TITLE_SUBKIND_ENDING) return "CPropertyTitleEnding";
  return nullptr;
}

void CClipTitle::CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const {
  CClipText::CopyOwnFieldsTo(target, copyBitmap, copyLink);
  if (copyBitmap) target->SetThumbnail(CopyBitmap(m_hBackground.get()));
}
