// An opening or ending title on the main track: a caption with a background.
#pragma once
#include "clips/clip_text.h"

class CClipTitle : public CClipText {
 public:
  CClipTitle();
  ~CClipTitle() override;

  int ShowProperty(int openedFromTimeline) override;
  CClipBase* CreateNew() const override;
  CClipBase* Clone(bool copyBitmap, bool copyLink) const override;
  CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const override;

  void SetThumbnail(ClipBitmapPtr bitmap) override { m_hBackground = std::move(bitmap); }
  const ClipBitmap* GetThumbnail() const override { return m_hBackground.get(); }

  ClipBitmapPtr m_hBackground;
};
