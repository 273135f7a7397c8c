#include "clips/clip_image.h"

#include "clips/property_dialogs.h"

CClipImage::CClipImage() { InitCodes("Zentaril ImageClip", CLIP_TYPE_IMAGE, CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE); }

CClipImage::~CClipImage() = default;

int CClipImage::ShowProperty(int fromTimeline) { return RunPropertyDialog("CPropertyImage", this, fromTimeline); }

CClipBase* CClipImage::CreateNew() const { return new CClipImage(); }

CClipBase* CClipImage::Clone(bool copyBitmap, bool copyLink) const { return CloneViaCopy(copyBitmap, copyLink); }

CClipBase* CClipImage::CopyTo(CClipBase* target, bool, bool) const {
  if (!target) return nullptr;
  CopyBaseFieldsTo(target);
  target->SetFillColor(m_clrFill);
  target->SetPositionRect(m_rcPosition);
  return target;
}
