#include "engine_client/engine_media_probe.h"

#include "gdiplus/image.h"

CMediaInfo& CEngineMediaProbe::Info(const std::string& path) {
  if (!m_pInfo || path != m_strPath) {
    m_pInfo.reset();  // one file's engine objects at a time
    m_pInfo = std::make_unique<CMediaInfo>(path);
    m_strPath = path;
  }
  return *m_pInfo;
}

bool CEngineMediaProbe::GetPictureSize(const std::string& path, int& width, int& height) {
  std::unique_ptr<Gdiplus::Image> picture = Gdiplus::Image::FromFile(path);
  if (!picture || picture->GetLastStatus() != Gdiplus::Ok) return false;
  width = static_cast<int>(picture->GetWidth());
  height = static_cast<int>(picture->GetHeight());
  return true;
}
