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

// From the picture's header: decoding a camera photo whole only to learn
// its size would cost as much as scaling it.
bool CEngineMediaProbe::GetPictureSize(const std::string& path, int& width, int& height) {
  UINT w = 0, h = 0;
  if (!Gdiplus::Image::ReadFileSize(path, &w, &h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}
