// An image decoration on the overlay track.
#pragma once
#include "clips/clip_base.h"

class CClipImage : public CClipBase {
 public:
  CClipImage();
  ~CClipImage() override;

  int ShowProperty(int openedFromTimeline) override;
  CClipBase* CreateNew() const override;
  CClipBase* Clone(bool copyBitmap, bool copyLink) const override;
  CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const override;

  void SetFillColor(ClipColor value) override { m_clrFill = value; }
  ClipColor GetFillColor() const override { return m_clrFill; }
  void SetPositionRect(const ClipRect& rect) override { m_rcPosition = rect; }
  ClipRect GetPositionRect() const override { return m_rcPosition; }

  ClipColor m_clrFill = 0xFFFFFF;  // a shape's colour
  ClipRect m_rcPosition{3100, 2466, 6850, 7466};
};
