/*
 * Sets up the codes of an image decoration and copies its colour and position.
 */
#include "clips/clip_image.h"

CClipImage::CClipImage() { InitCodes("Zentaril ImageClip", CLIP_TYPE_IMAGE, CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE); }

void CClipImage::CopyOwnFieldsTo(CClipBase* target, bool, bool) const {
  target->SetFillColor(m_clrFill);
  target->SetPositionRect(m_rcPosition);
}
