// A background-music file on the audio track.
#pragma once
#include "clips/clip_base.h"

class CClipBgm : public CClipBase {
 public:
  CClipBgm();
  ~CClipBgm() override;

  int ShowProperty(int openedFromTimeline) override;
  CClipBase* CreateNew() const override;
  CClipBase* Clone(bool copyBitmap, bool copyLink) const override;
  CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const override;

  void SetFileTitle(const std::string& value) override { m_strFileTitle = value; }
  const std::string& GetFileTitle() const override { return m_strFileTitle; }
  void SetExtraValue(std::int32_t value) override { m_nExtraValue = value; }
  std::int32_t GetExtraValue() const override { return m_nExtraValue; }
  void SetVolume(std::int32_t value) override { m_nVolume = value; }
  std::int32_t GetVolume() const override { return m_nVolume; }

  std::string m_strFileTitle;
  std::int32_t m_nExtraValue = 0;
  std::int32_t m_nVolume = 100;
};
