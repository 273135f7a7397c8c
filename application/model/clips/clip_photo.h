// A still picture on the main track; the movie clip builds on it.
#pragma once
#include "clips/clip_base.h"

class CClipPhoto : public CClipBase {
 public:
  CClipPhoto();
  ~CClipPhoto() override;

  int ShowProperty(int openedFromTimeline) override;
  CClipBase* CreateNew() const override;
  CClipBase* Clone(bool copyBitmap, bool copyLink) const override;
  CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const override;

  void SetFileTitle(const std::string& value) override { m_strFileTitle = value; }
  const std::string& GetFileTitle() const override { return m_strFileTitle; }
  void SetExtraValue(std::int32_t value) override { m_nExtraValue = value; }
  std::int32_t GetExtraValue() const override { return m_nExtraValue; }
  void SetThumbnail(ClipBitmapPtr bitmap) override { m_hThumbnail = std::move(bitmap); }
  const ClipBitmap* GetThumbnail() const override { return m_hThumbnail.get(); }
  void SetLinkedClip(CClipBase* clip) override { m_pTransClip = clip; }
  CClipBase* GetLinkedClip() const override { return m_pTransClip; }
  int IsTransitionFree() const override { return m_pTransClip ? 0 : 1; }
  void SetOriginalPath(const std::string& value) override { m_strOriginalPath = value; }
  const std::string& GetOriginalPath() const override { return m_strOriginalPath; }

  std::string m_strFileTitle;
  std::int32_t m_nExtraValue = 0;
  ClipBitmapPtr m_hThumbnail;
  CClipBase* m_pTransClip = nullptr;  // not owned; kept by the main-track manager
  std::string m_strOriginalPath;

 protected:
  // Copies the photo fields (shared with the movie clip).
  void CopyPhotoFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;
  // For the movie clip, which starts with no length.
  struct NoDefaultLength {};
  explicit CClipPhoto(NoDefaultLength);
};
