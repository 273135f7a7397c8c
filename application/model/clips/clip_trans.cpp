#include "clips/clip_trans.h"

#include "clips/property_dialogs.h"

CClipTrans::CClipTrans() { InitCodes("Zentaril TransClip", CLIP_TYPE_TRANS, CLIP_TRACK_MAIN, CLIP_LIST_TRANS); }

CClipTrans::~CClipTrans() = default;

int CClipTrans::ShowProperty(int fromTimeline) { return RunPropertyDialog("CPropertyTrans", this, fromTimeline); }

CClipBase* CClipTrans::CreateNew() const { return new CClipTrans(); }

CClipBase* CClipTrans::Clone(bool copyBitmap, bool copyLink) const { return CloneViaCopy(copyBitmap, copyLink); }

CClipBase* CClipTrans::CopyTo(CClipBase* target, bool, bool copyLink) const {
  if (!target) return nullptr;
  CopyBaseFieldsTo(target);
  if (copyLink) target->SetLinkedClip(m_pOwnerClip);
  return target;
}
