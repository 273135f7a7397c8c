// A movie file on the main track: a photo clip with a sound volume.
#pragma once
#include "clips/clip_photo.h"

class CClipMovie : public CClipKind<CClipMovie, CClipPhoto> {
 public:
  CClipMovie();
  const char* PropertyDialog() const { return "CPropertyMovie"; }
  void CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  void SetVolume(std::int32_t value) override { m_nVolume = value; }
  std::int32_t GetVolume() const override { return m_nVolume; }

  std::int32_t m_nVolume = 100;  // percent
};
