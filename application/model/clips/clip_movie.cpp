#include "clips/clip_movie.h"

#include "clips/property_dialogs.h"

CClipMovie::CClipMovie() : CClipPhoto(NoDefaultLength{}) {
  InitCodes("Zentaril MovieClip", CLIP_TYPE_MOVIE, CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
}

CClipMovie::~CClipMovie() = default;

int CClipMovie::ShowProperty(int fromTimeline) { return RunPropertyDialog("CPropertyMovie", this, fromTimeline); }

CClipBase* CClipMovie::CreateNew() const { return new CClipMovie(); }

CClipBase* CClipMovie::Clone(bool copyBitmap, bool copyLink) const { return CloneViaCopy(copyBitmap, copyLink); }

CClipBase* CClipMovie::CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const {
  if (!target) return nullptr;
  CopyBaseFieldsTo(target);
  CopyPhotoFieldsTo(target, copyBitmap, copyLink);
  target->SetVolume(m_nVolume);
  return target;
}
