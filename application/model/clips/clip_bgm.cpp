#include "clips/clip_bgm.h"

#include "clips/property_dialogs.h"

CClipBgm::CClipBgm() { InitCodes("Zentaril BgmClip", CLIP_TYPE_BGM, CLIP_TRACK_AUDIO, CLIP_LIST_BGM); }

CClipBgm::~CClipBgm() = default;

int CClipBgm::ShowProperty(int fromTimeline) { return RunPropertyDialog("CPropertyBgm", this, fromTimeline); }

CClipBase* CClipBgm::CreateNew() const { return new CClipBgm(); }

CClipBase* CClipBgm::Clone(bool copyBitmap, bool copyLink) const { return CloneViaCopy(copyBitmap, copyLink); }

CClipBase* CClipBgm::CopyTo(CClipBase* target, bool, bool) const {
  if (!target) return nullptr;
  CopyBaseFieldsTo(target);
  target->SetFileTitle(m_strFileTitle);
  target->SetExtraValue(m_nExtraValue);
  target->SetVolume(m_nVolume);
  return target;
}
