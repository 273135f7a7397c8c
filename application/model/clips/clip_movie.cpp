/*
 * Builds a movie clip on the photo clip, without the photo's default length, and adds the volume
 * when copying.
 */
#include "clips/clip_movie.h"

CClipMovie::CClipMovie() : CClipKind(NoDefaultLength{}) {
  InitCodes("Zentaril MovieClip", CLIP_TYPE_MOVIE, CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
}

void CClipMovie::CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const {
  CClipPhoto::CopyOwnFieldsTo(target, copyBitmap, copyLink);
  target->SetVolume(m_nVolume);
}
