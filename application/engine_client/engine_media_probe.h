// The project loader's media checks answered by the engine: each question
// about a file goes through a CMediaInfo of that file, kept while the
// checks ask about the same file, and picture sizes come from the picture
// decoder.
#pragma once
#include <memory>
#include <string>

#include "com/creation.h"
#include "engine_client/media_info.h"
#include "files/project_media_checks.h"

class CEngineMediaProbe : public ProjectMediaProbe {
 public:
  // The probe joins the component model of the thread that makes it: a
  // project's files may be checked on threads of their own.
  CEngineMediaProbe() : m_hrApartment(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~CEngineMediaProbe() override {
    m_pInfo.reset();
    if (SUCCEEDED(m_hrApartment)) CoUninitialize();
  }
  CEngineMediaProbe(const CEngineMediaProbe&) = delete;
  CEngineMediaProbe& operator=(const CEngineMediaProbe&) = delete;

  int IsEnableRendering(const std::string& path) override { return Info(path).IsEnableRendering(); }
  int IsEnableSeeking(const std::string& path) override { return Info(path).IsEnableSeeking(); }
  std::int32_t GetPlayTime100(const std::string& path) override { return Info(path).GetPlayTime100(); }
  ClipBitmapPtr GetThumbnail(const std::string& path, std::int32_t milliseconds) override {
    return Info(path).GetThumbnail(milliseconds);
  }
  bool GetPictureSize(const std::string& path, int& width, int& height) override;
  int SaveThumbnail(const std::string& path, std::int32_t milliseconds, int width, int height,
                    const std::string& target) override {
    return Info(path).SaveThumbnail(target, milliseconds / 1000, width, height);
  }

 private:
  CMediaInfo& Info(const std::string& path);
  HRESULT m_hrApartment;
  std::string m_strPath;
  std::unique_ptr<CMediaInfo> m_pInfo;
};
