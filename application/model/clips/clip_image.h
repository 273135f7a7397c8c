// An image decoration on the overlay track.
#pragma once
#include "clips/clip_kind.h"

// With no base named, CClipKind builds directly on CClipBase, so there is no file title or extra
// value here.
class CClipImage : public CClipKind<CClipImage> {
 public:
  CClipImage();
  const char* PropertyDialog() const { return "CPropertyImage"; }
  void CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  void SetFillColor(ClipColor value) override { m_clrFill = value; }
  ClipColor GetFillColor() const override { return m_clrFill; }
  void SetPositionRect(const ClipRect& rect) override { m_rcPosition = rect; }
  ClipRect GetPositionRect() const override { return m_rcPosition; }

  ClipColor m_clrFill = 0xFFFFFF;  // a shape's colour
  // By default the image is 3750 wide and 5000 high, which is 37.5% of the picture's width and
  // half its height.
  ClipRect m_rcPosition{3100, 2466, 6850, 7466};
};
