// A movie file on the main track: a photo clip with a sound volume.
#pragma once
#include "clips/clip_photo.h"

class CClipMovie : public CClipPhoto {
 public:
  CClipMovie();
  ~CClipMovie() override;

  int ShowProperty(int openedFromTimeline) override;
  CClipBase* CreateNew() const override;
  CClipBase* Clone(bool copyBitmap, bool copyLink) const override;
  CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const override;

  void SetVolume(std::int32_t value) override { m_nVolume = value; }
  std::int32_t GetVolume() const override { return m_nVolume; }

  std::int32_t m_nVolume = 100;  // percent
};
