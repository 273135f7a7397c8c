/*
 * Sets up the codes of a music clip and copies its file fields and volume.
 */
#include "clips/clip_bgm.h"

CClipBgm::CClipBgm() { InitCodes("Zentaril BgmClip", CLIP_TYPE_BGM, CLIP_TRACK_AUDIO, CLIP_LIST_BGM); }

void CClipBgm::CopyOwnFieldsTo(CClipBase* target, bool, bool) const {
  CopyFileFieldsTo(target);
  target->SetVolume(m_nVolume);
}
