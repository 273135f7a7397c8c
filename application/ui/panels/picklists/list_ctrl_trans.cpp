/*
 * Sets up the transition grid and its clip template; each stamp reads the default duration afresh
 * and writes it to both length and out point.
 */
#include "ui/panels/picklists/list_ctrl_trans.h"

#include "clips/clip_durations.h"
#include "clips/clip_trans.h"

bool CListCtrlTrans::CreateList() {
  if (!CEffectGridPage::CreateList()) return false;
  // The thumbnails stay with the effect library.
  Grid().m_ownsPictures = FALSE;
  return true;
}

CClipBase* CListCtrlTrans::NewTemplate() const { return new CClipTrans(); }

void CListCtrlTrans::Stamp(CClipBase& clip) {
  clip.m_tmLength = clip.m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_TRANS);
}
