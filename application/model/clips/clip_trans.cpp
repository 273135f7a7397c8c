/*
 * Sets up a transition's codes and copies the pointer to its owner on request.
 */
#include "clips/clip_trans.h"

CClipTrans::CClipTrans() { InitCodes("Zentaril TransClip", CLIP_TYPE_TRANS, CLIP_TRACK_MAIN, CLIP_LIST_TRANS); }

void CClipTrans::CopyOwnFieldsTo(CClipBase* target, bool, bool copyLink) const {
  if (copyLink) target->SetLinkedClip(m_pOwnerClip);
}
