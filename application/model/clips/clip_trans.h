// A transition leading into a main clip (its owner) on the main track.
#pragma once
#include "clips/clip_kind.h"

class CClipTrans : public CClipKind<CClipTrans> {
 public:
  CClipTrans();
  const char* PropertyDialog() const { return "CPropertyTrans"; }
  void CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  // A transition is never grabbed by the timeline's hit test.
  int HitTest(CTimeMedia) const override { return -1; }
  void SetLinkedClip(CClipBase* clip) override { m_pOwnerClip = clip; }
  CClipBase* GetLinkedClip() const override { return m_pOwnerClip; }

  CClipBase* m_pOwnerClip = nullptr;  // not owned
};
