#include "files/project_media_checks.h"

#include <filesystem>

#include "files/cached_media_probe.h"

namespace fs = std::filesystem;

bool IsMediaFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

namespace {
// The largest frame of the export sizes.
constexpr int kMaxWidth = 640, kMaxHeight = 480;
}  // namespace

bool ScaledPhotoSize(int width, int height, int& scaledWidth, int& scaledHeight) {
  if (width <= kMaxWidth && height <= kMaxHeight) return false;
  if (width > height) {
    scaledWidth = kMaxWidth;
    scaledHeight = static_cast<int>(std::int64_t{height} * kMaxWidth / width);
  } else {
    scaledHeight = kMaxHeight;
    scaledWidth = static_cast<int>(std::int64_t{width} * kMaxHeight / height);
  }
  scaledWidth -= scaledWidth % 4, scaledHeight -= scaledHeight % 4;
  return true;
}

std::string ScalePhotoIntoWorkFolder(ProjectMediaProbe& probe, const std::string& source,
                                     const std::function<std::string()>& makeTempName) {
  int w = 0, h = 0, sw = 0, sh = 0;
  if (!probe.GetPictureSize(source, w, h) || !ScaledPhotoSize(w, h, sw, sh)) return source;
  // A sliver whose short side scales to nothing is used as it is.
  if (sw < 4 || sh < 4) return source;
  const std::string base = makeTempName ? makeTempName() : std::string();
  if (base.empty() || probe.SaveThumbnail(source, 0, sw, sh, base + ".bmp") == 0) return source;
  return base + ".bmp";
}

CProjectMediaChecks::CProjectMediaChecks(ProjectMediaProbe& probe, std::string programFolder,
                                         std::function<std::string()> makeTempName)
    : m_pProbe(std::make_unique<CachedMediaProbe>(probe)),
      m_strProgramFolder(std::move(programFolder)),
      m_makeTempName(std::move(makeTempName)) {
  if (!m_strProgramFolder.empty() && m_strProgramFolder.back() != '/') m_strProgramFolder += '/';
}

CProjectMediaChecks::~CProjectMediaChecks() = default;

void CProjectMediaChecks::Forget() {
  m_pProbe->Clear();
  m_listed.clear();
  m_scaledPhotos.clear();
}

void CProjectMediaChecks::List(const std::string& path) {
  if (m_pList && m_listed.insert(path).second) m_pList->push_back(path);
}

bool CProjectMediaChecks::FileSizeMatches(const std::string& path, std::int64_t saved) const {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return !ec && static_cast<std::int64_t>(size) == saved;
}

int CProjectMediaChecks::CheckLoadedMedia(CProjectHandler& handler, ProjectClipArrays& clips) {
  m_pList = &handler.m_listReplacedMedia;
  Forget();
  for (CClipBase* clip : clips[0]) {
    if (!clip) continue;
    int ok = 1;
    switch (clip->m_nClipType) {
      case CLIP_TYPE_MOVIE: ok = CheckMovieClip(*clip); break;
      case CLIP_TYPE_PHOTO: ok = CheckPhotoClip(*clip); break;
      case CLIP_TYPE_TITLE: ok = CheckTitleClip(*clip); break;
      default: break;
    }
    if (!ok) {
      Forget();
      return 0;
    }
  }
  for (CClipBase* clip : clips[4])
    if (clip) CheckBgmClip(*clip);
  Forget();
  return 1;
}

int CProjectMediaChecks::CheckMovieClip(CClipBase& clip) {
  const std::string source = clip.GetOriginalPath();
  if (!IsMediaFile(source)) {
    ReplaceMissingMedia(clip, true);
    return 1;
  }
  // A file without a picture (damaged, or sound only) is unusable like a
  // missing one: one such file does not keep the whole project from opening.
  ClipBitmapPtr thumbnail = m_pProbe->GetThumbnail(source, clip.m_tmIn.m_nTime);
  if (!thumbnail) {
    ReplaceMissingMedia(clip, true);
    return 1;
  }
  clip.SetThumbnail(std::move(thumbnail));
  if (FileSizeMatches(source, clip.m_llEffectId)) return 1;
  const int rendering = m_pProbe->IsEnableRendering(source);
  if (rendering == 0 || rendering == 3 || !m_pProbe->IsEnableSeeking(source))
    ReplaceMissingMedia(clip, true);
  else if (m_pProbe->GetPlayTime100(source) < clip.m_tmLength.m_nTime)
    List(source);
  return 1;
}

int CProjectMediaChecks::CheckPhotoClip(CClipBase& clip) {
  const std::string source = clip.GetOriginalPath();
  if (!IsMediaFile(source)) {
    ReplaceMissingMedia(clip, false);
    return 1;
  }
  ClipBitmapPtr thumbnail = m_pProbe->GetThumbnail(source, 0);
  if (!thumbnail) {
    ReplaceMissingMedia(clip, false);
    return 1;
  }
  clip.SetThumbnail(std::move(thumbnail));
  if (source != clip.m_strPath) {
    // The media path named a scaled copy in the last run's work folder,
    // which is gone: scale again, or use the source itself when it is small
    // enough or the copy cannot be made.
    auto scaled = m_scaledPhotos.find(source);
    if (scaled == m_scaledPhotos.end())
      scaled = m_scaledPhotos.emplace(source, ScalePhotoIntoWorkFolder(*m_pProbe, source, m_makeTempName)).first;
    clip.m_strPath = scaled->second;
  }
  if (FileSizeMatches(source, clip.m_llEffectId)) return 1;
  if (!(m_pProbe->IsEnableRendering(source) == 2 && m_pProbe->IsEnableSeeking(source))) ReplaceMissingMedia(clip, false);
  return 1;
}

int CProjectMediaChecks::CheckBgmClip(CClipBase& clip) {
  const std::string source = clip.GetOriginalPath();
  auto silence = [&] {
    clip.RememberSubstitutedMedia();
    List(source);
    clip.m_strPath.clear();
  };
  if (!IsMediaFile(source)) {
    silence();
    return 1;
  }
  if (FileSizeMatches(source, clip.m_llEffectId)) return 1;
  const int rendering = m_pProbe->IsEnableRendering(source);
  if (rendering == 0 || rendering == 2 || !m_pProbe->IsEnableSeeking(source))
    silence();
  else if (m_pProbe->GetPlayTime100(source) < clip.m_tmLength.m_nTime)
    List(source);
  return 1;
}

void CProjectMediaChecks::ReplaceMissingMedia(CClipBase& clip, bool asMovie) {
  clip.RememberSubstitutedMedia();
  const std::string fileName = asMovie ? "subst.gif" : "subst.jpg";
  if (asMovie) clip.m_nClipType = CLIP_TYPE_PHOTO;
  clip.m_strPath = m_strProgramFolder + "sample/" + fileName;
  clip.SetFileTitle(fileName);
  clip.m_strName = "ERROR";
  clip.m_strName2 = "ERROR";
  clip.SetThumbnail(m_pProbe->GetThumbnail(clip.m_strPath, clip.m_tmIn.m_nTime));
  List(clip.GetOriginalPath());
}
