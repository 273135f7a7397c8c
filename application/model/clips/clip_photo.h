// A still picture on the main track; the movie clip builds on it.
#pragma once
#include "clips/clip_kind.h"

class CClipPhoto : public CClipKind<CClipPhoto, CClipFromFile> {
 public:
  CClipPhoto();
  const char* PropertyDialog() const { return "CPropertyPhoto"; }
  void CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  void SetThumbnail(ClipBitmapPtr bitmap) override { m_hThumbnail = std::move(bitmap); }
  const ClipBitmap* GetThumbnail() const override { return m_hThumbnail.get(); }
  void SetLinkedClip(CClipBase* clip) override { m_pTransClip = clip; }
  CClipBase* GetLinkedClip() const override { return m_pTransClip; }
  int IsTransitionFree() const override { return m_pTransClip ? 0 : 1; }
  void SetOriginalPath(const std::string& value) override { m_strOriginalPath = value; }
  const std::string& GetOriginalPath() const override { return m_strOriginalPath; }

  ClipBitmapPtr m_hThumbnail;
  CClipBase* m_pTransClip = nullptr;  // not owned; kept by the main-track manager
  std::string m_strOriginalPath;

 protected:
  // For the movie clip, which starts with no length.
  struct NoDefaultLength {};
  explicit CClipPhoto(NoDefaultLength);
};
