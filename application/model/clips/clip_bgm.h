// A background-music file on the audio track.
#pragma once
#include "clips/clip_kind.h"

// Building on CClipFromFile supplies the file title and extra value that are copied along with the
// volume.
class CClipBgm : public CClipKind<CClipBgm, CClipFromFile> {
 public:
  CClipBgm();
  const char* PropertyDialog() const { return "CPropertyBgm"; }
  void CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  // The value is stored as given, with no range check.
  void SetVolume(std::int32_t value) override { m_nVolume = value; }
  std::int32_t GetVolume() const override { return m_nVolume; }

  std::int32_t m_nVolume = 100;
};
