#include "clips/clip_title.h"

#include "clips/property_dialogs.h"

CClipTitle::CClipTitle() {
  InitCodes("Zentaril TitleClip", CLIP_TYPE_TITLE, CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  m_strFontName = "Tahoma";
  m_clrShadow = 0xFFFFFF;
  m_clrFill = 0xFFFFFF;
}

CClipTitle::~CClipTitle() = default;

int CClipTitle::ShowProperty(int fromTimeline) {
  if (m_nSubKind == TITLE_SUBKIND_OPENING) return RunPropertyDialog("CPropertyTitleOpening", this, fromTimeline);
  if (m_nSubKind == TITLE_SUBKIND_ENDING) return RunPropertyDialog("CPropertyTitleEnding", this, fromTimeline);
  return 0;
}

CClipBase* CClipTitle::CreateNew() const { return new CClipTitle(); }

CClipBase* CClipTitle::Clone(bool copyBitmap, bool copyLink) const { return CloneViaCopy(copyBitmap, copyLink); }

CClipBase* CClipTitle::CopyTo(CClipBase* target, bool copyBitmap, bool) const {
  if (!target) return nullptr;
  CopyBaseFieldsTo(target);
  CopyTextFieldsTo(target);
  if (copyBitmap) target->SetThumbnail(CopyBitmap(m_hBackground.get()));
  return target;
}
