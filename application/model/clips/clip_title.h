// An opening or ending title on the main track: a caption with a background.
#pragma once
#include "clips/clip_text.h"

class CClipTitle : public CClipKind<CClipTitle, CClipText> {
 public:
  CClipTitle();
  // The opening or ending title's dialog, none for another sub-kind.
  const char* PropertyDialog() const;
  void CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  void SetThumbnail(ClipBitmapPtr bitmap) override { m_hBackground = std::move(bitmap); }
  const ClipBitmap* GetThumbnail() const override { return m_hBackground.get(); }

  ClipBitmapPtr m_hBackground;
};
