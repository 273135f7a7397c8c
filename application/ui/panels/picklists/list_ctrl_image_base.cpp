/*
 * Sets an image template's length and out point to the same default picture duration, looked up
 * anew at each stamp.
 */
#include "ui/panels/picklists/list_ctrl_image_base.h"

#include "clips/clip_durations.h"
#include "clips/clip_image.h"

void StampImageDuration(CClipBase& clip) {
  clip.m_tmLength = clip.m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_IMAGE);
}

CClipBase* CListCtrlImageBase::NewTemplate() const { return new CClipImage(); }

void CListCtrlImageBase::Stamp(CClipBase& clip) { StampImageDuration(clip); }
