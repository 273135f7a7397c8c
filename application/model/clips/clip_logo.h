// The logo laid over the whole video; held by the configuration, on no track.
#pragma once
#include "clips/clip_base.h"

class CClipLogo : public CClipBase {
 public:
  CClipLogo();
  ~CClipLogo() override;

  void SetPositionRect(const ClipRect& rect) override { m_rcPosition = rect; }
  ClipRect GetPositionRect() const override { return m_rcPosition; }

  ClipRect m_rcPosition;
};
