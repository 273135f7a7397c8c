#include "clips/clip_photo.h"

#include "clips/clip_durations.h"
#include "clips/property_dialogs.h"

CClipPhoto::CClipPhoto() : CClipPhoto(NoDefaultLength{}) {
  std::int32_t length = CurrentClipDurations().DefaultOf(CLIP_TYPE_PHOTO);
  m_tmLength = length;
  m_tmOut = length;
}

CClipPhoto::CClipPhoto(NoDefaultLength) { InitCodes("Zentaril PhotoClip", CLIP_TYPE_PHOTO, CLIP_TRACK_MAIN, CLIP_LIST_MAIN); }

CClipPhoto::~CClipPhoto() = default;

int CClipPhoto::ShowProperty(int fromTimeline) { return RunPropertyDialog("CPropertyPhoto", this, fromTimeline); }

CClipBase* CClipPhoto::CreateNew() const { return new CClipPhoto(); }

CClipBase* CClipPhoto::Clone(bool copyBitmap, bool copyLink) const { return CloneViaCopy(copyBitmap, copyLink); }

CClipBase* CClipPhoto::CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const {
  if (!target) return nullptr;
  CopyBaseFieldsTo(target);
  CopyPhotoFieldsTo(target, copyBitmap, copyLink);
  return target;
}

void CClipPhoto::CopyPhotoFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const {
  target->SetFileTitle(m_strFileTitle);
  target->SetExtraValue(m_nExtraValue);
  target->SetOriginalPath(m_strOriginalPath);
  if (copyBitmap) target->SetThumbnail(CopyBitmap(m_hThumbnail.get()));
  if (copyLink) target->SetLinkedClip(m_pTransClip);
}
