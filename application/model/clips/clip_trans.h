// A transition leading into a main clip (its owner) on the main track.
#pragma once
#include "clips/clip_base.h"

class CClipTrans : public CClipBase {
 public:
  CClipTrans();
  ~CClipTrans() override;

  // A transition is never grabbed by the timeline's hit test.
  int HitTest(CTimeMedia) const override { return -1; }
  int ShowProperty(int openedFromTimeline) override;
  CClipBase* CreateNew() const override;
  CClipBase* Clone(bool copyBitmap, bool copyLink) const override;
  CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const override;

  void SetLinkedClip(CClipBase* clip) override { m_pOwnerClip = clip; }
  CClipBase* GetLinkedClip() const override { return m_pOwnerClip; }

  CClipBase* m_pOwnerClip = nullptr;  // not owned
};
