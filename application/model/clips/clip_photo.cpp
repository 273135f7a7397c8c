/*
 * Builds photo clips with or without a default length and copies their file fields, path,
 * thumbnail and link.
 */
#include "clips/clip_photo.h"

#include "clips/clip_durations.h"

// The delegated constructor sets the codes first; the length then comes from the current table,
// 5000 with the built-in values.
CClipPhoto::CClipPhoto() : CClipPhoto(NoDefaultLength{}) {
  std::int32_t length = CurrentClipDurations().DefaultOf(CLIP_TYPE_PHOTO);
  m_tmLength = length;
  m_tmOut = length;
}

CClipPhoto::CClipPhoto(NoDefaultLength) { InitCodes("Zentaril PhotoClip", CLIP_TYPE_PHOTO, CLIP_TRACK_MAIN, CLIP_LIST_MAIN); }

void CClipPhoto::CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const {
  CopyFileFieldsTo(target);
  target->SetOriginalPath(m_strOriginalPath);
  if (copyBitmap) target->SetThumbnail(CopyBitmap(m_hThumbnail.get()));
  // Only the pointer is copied, so both clips then refer to the same transition.
  if (copyLink) target->SetLinkedClip(m_pTransClip);
}
