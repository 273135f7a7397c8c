#include "files/project_media_checks.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/log.h"
#include "files/cached_media_probe.h"
#include "files/media_refusal.h"
#include "files/scaled_photo_cache.h"

namespace fs = std::filesystem;

bool IsMediaFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsPhotoFile(const std::string& path) { return PhotoFileRefusal(path).empty(); }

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

namespace {

bool FileSizeMatches(const std::string& path, std::int64_t saved) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return !ec && static_cast<std::int64_t>(size) == saved;
}

// A kept copy as a file of the work folder of its own (linked where the
// two folders share a file system), so the run's clips never name the
// cache; empty when none could be placed.
std::string PlaceInWorkFolder(const std::string& copy, const std::function<std::string()>& makeTempName) {
  const std::string base = makeTempName ? makeTempName() : std::string();
  if (base.empty()) return {};
  const std::string placed = base + ".bmp";
  std::error_code ec;
  fs::create_hard_link(copy, placed, ec);
  if (ec && !fs::copy_file(copy, placed, ec)) return {};
  return placed;
}

}  // namespace

std::string ScalePhotoIntoWorkFolder(ProjectMediaProbe& probe, const std::string& source,
                                     const std::function<std::string()>& makeTempName, const ScaledPhotoCache* cache) {
  int w = 0, h = 0, sw = 0, sh = 0;
  if (!probe.GetPictureSize(source, w, h) || !ScaledPhotoSize(w, h, sw, sh)) return source;
  // A sliver whose short side scales to nothing is used as it is.
  if (sw < 4 || sh < 4) return source;
  if (const std::string kept = cache ? cache->Find(source, sw, sh) : std::string(); !kept.empty())
    if (std::string placed = PlaceInWorkFolder(kept, makeTempName); !placed.empty()) return placed;
  if (const std::string copy = cache ? cache->Prepare(source, sw, sh) : std::string(); !copy.empty()) {
    if (probe.SaveThumbnail(source, 0, sw, sh, copy) != 0) {
      if (std::string placed = PlaceInWorkFolder(copy, makeTempName); !placed.empty()) return placed;
    } else {
      cache->Discard(copy);
    }
  }
  const std::string base = makeTempName ? makeTempName() : std::string();
  if (base.empty() || probe.SaveThumbnail(source, 0, sw, sh, base + ".bmp") == 0) return source;
  return base + ".bmp";
}

// The checks of the clips of the files one thread is given, with the
// answers of its own probe kept for the load. What a clip lists is taken
// from `listed` after each clip: the lists are joined in the clips' order.
class CProjectMediaChecks::FileChecks {
 public:
  FileChecks(ProjectMediaProbe& probe, CProjectMediaChecks& owner) : m_probe(probe), m_owner(owner) {}

  // Each check answers 1: what cannot be used is replaced and listed.
  int CheckMovieClip(CClipBase& clip);
  int CheckPhotoClip(CClipBase& clip);
  int CheckTitleClip(CClipBase&) { return 1; }
  int CheckBgmClip(CClipBase& clip);
  // why: the cause, as the log gives it after "is replaced by a stand-in: ".
  void ReplaceMissingMedia(CClipBase& clip, bool asMovie, const std::string& why);

  // The file the last clip lists, and what was done with it and why.
  std::string listed, listedWhy;

 private:
  void List(const std::string& path, std::string why) { listed = path, listedWhy = std::move(why); }
  std::string ScaledCopy(const std::string& source);

  CachedMediaProbe m_probe;
  CProjectMediaChecks& m_owner;
  // The path each scaled photo is used from, by source.
  std::unordered_map<std::string, std::string> m_scaledPhotos;
};

CProjectMediaChecks::CProjectMediaChecks(ProjectMediaProbe& probe, std::string programFolder,
                                         std::function<std::string()> makeTempName)
    : m_probe(probe), m_strProgramFolder(std::move(programFolder)), m_makeTempName(std::move(makeTempName)) {
  if (!m_strProgramFolder.empty() && m_strProgramFolder.back() != '/') m_strProgramFolder += '/';
}

CProjectMediaChecks::~CProjectMediaChecks() = default;

void CProjectMediaChecks::CheckOnThreads(MediaProbeMaker probes, int threads) {
  m_probes = std::move(probes);
  m_nThreads = std::max(threads, 1);
}

std::string CProjectMediaChecks::TempName() {
  std::lock_guard lock(m_tempNameLock);
  return m_makeTempName ? m_makeTempName() : std::string();
}

void CProjectMediaChecks::CheckFiles(std::size_t count, const std::function<void(FileChecks&, std::size_t)>& check) {
  std::atomic<std::size_t> next{0};
  auto work = [&](ProjectMediaProbe& probe) {
    FileChecks checks(probe, *this);
    for (std::size_t file; (file = next++) < count;) check(checks, file);
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = m_probes ? std::min<std::size_t>(static_cast<std::size_t>(m_nThreads), count) : 1;
  for (std::size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back([&] {
        // A helper without a probe leaves its share to the others.
        if (std::unique_ptr<ProjectMediaProbe> probe = m_probes()) work(*probe);
      });
    } catch (const std::system_error&) {
      break;  // fewer threads: the rest is done by those there are
    }
  }
  work(m_probe);
  for (std::thread& helper : helpers) helper.join();
}

int CProjectMediaChecks::CheckLoadedMedia(CProjectHandler& handler, ProjectClipArrays& clips) {
  // The clips in the order of the checks: the main track's, then the music.
  std::vector<CClipBase*> order;
  for (CClipBase* clip : clips[0])
    if (clip) order.push_back(clip);
  const std::size_t firstMusic = order.size();
  for (CClipBase* clip : clips[4])
    if (clip) order.push_back(clip);
  // The clips of each file, files in the order they are first used.
  std::vector<std::vector<std::size_t>> files;
  std::unordered_map<std::string, std::size_t> fileOf;
  for (std::size_t i = 0; i < order.size(); ++i) {
    auto [it, added] = fileOf.emplace(order[i]->GetOriginalPath(), files.size());
    if (added) files.emplace_back();
    files[it->second].push_back(i);
  }
  std::vector<int> results(order.size(), 1);
  std::vector<std::string> listed(order.size()), listedWhy(order.size());
  CheckFiles(files.size(), [&](FileChecks& checks, std::size_t file) {
    for (std::size_t i : files[file]) {
      CClipBase& clip = *order[i];
      if (i >= firstMusic) {
        checks.CheckBgmClip(clip);
      } else {
        switch (clip.m_nClipType) {
          case CLIP_TYPE_MOVIE: results[i] = checks.CheckMovieClip(clip); break;
          case CLIP_TYPE_PHOTO: results[i] = checks.CheckPhotoClip(clip); break;
          case CLIP_TYPE_TITLE: results[i] = checks.CheckTitleClip(clip); break;
          default: break;
        }
      }
      listed[i] = std::move(checks.listed);
      listedWhy[i] = std::move(checks.listedWhy);
      checks.listed.clear();
      checks.listedWhy.clear();
    }
  });
  std::set<std::string> seen;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!results[i]) return 0;
    if (listed[i].empty() || !seen.insert(listed[i]).second) continue;
    handler.m_listReplacedMedia.push_back(listed[i]);
    vs::LogWarning("media", "%s %s", listed[i].c_str(), listedWhy[i].c_str());
  }
  return 1;
}

int CProjectMediaChecks::FileChecks::CheckMovieClip(CClipBase& clip) {
  const std::string source = clip.GetOriginalPath();
  if (std::string refusal = MediaFileRefusal(source); !refusal.empty()) {
    ReplaceMissingMedia(clip, true, refusal);
    return 1;
  }
  // A file without a picture (damaged, or sound only) is unusable like a
  // missing one: one such file does not keep the whole project from opening.
  ClipBitmapPtr thumbnail = m_probe.GetThumbnail(source, clip.m_tmIn.m_nTime);
  if (!thumbnail) {
    ReplaceMissingMedia(clip, true, "no picture of it can be decoded (damaged, or sound only)");
    return 1;
  }
  clip.SetThumbnail(std::move(thumbnail));
  if (FileSizeMatches(source, clip.m_llEffectId)) return 1;
  const int rendering = m_probe.IsEnableRendering(source);
  if (rendering == 0 || rendering == 3)
    ReplaceMissingMedia(clip, true, rendering == 0 ? "it cannot be played" : "it has no picture");
  else if (!m_probe.IsEnableSeeking(source))
    ReplaceMissingMedia(clip, true, "it cannot be sought");
  else if (m_probe.GetPlayTime100(source) < clip.m_tmLength.m_nTime)
    List(source, "is kept: it is shorter than its clip");
  return 1;
}

std::string CProjectMediaChecks::FileChecks::ScaledCopy(const std::string& source) {
  auto scaled = m_scaledPhotos.find(source);
  if (scaled == m_scaledPhotos.end()) {
    const std::function<std::string()> tempName = [this] { return m_owner.TempName(); };
    scaled = m_scaledPhotos.emplace(source, ScalePhotoIntoWorkFolder(m_probe, source, tempName, m_owner.m_pPhotoCache))
                 .first;
  }
  return scaled->second;
}

int CProjectMediaChecks::FileChecks::CheckPhotoClip(CClipBase& clip) {
  const std::string source = clip.GetOriginalPath();
  // A file of another kind under the photo's name is not read at all: it
  // shows a stand-in like a damaged one.
  if (std::string refusal = PhotoFileRefusal(source); !refusal.empty()) {
    ReplaceMissingMedia(clip, false, refusal);
    return 1;
  }
  // The media path named a scaled copy in the last run's work folder, which
  // is gone: scale again, or use the source itself when it is small enough
  // or the copy cannot be made. The thumbnail is taken from the copy: the
  // same picture without decoding the whole large photo again.
  const std::string media = source != clip.m_strPath ? ScaledCopy(source) : source;
  ClipBitmapPtr thumbnail = media != source ? m_probe.GetThumbnail(media, 0) : nullptr;
  if (!thumbnail) thumbnail = m_probe.GetThumbnail(source, 0);
  if (!thumbnail) {
    ReplaceMissingMedia(clip, false, UndecodedPhotoCause(source));
    return 1;
  }
  clip.SetThumbnail(std::move(thumbnail));
  clip.m_strPath = media;
  if (FileSizeMatches(source, clip.m_llEffectId)) return 1;
  if (!(m_probe.IsEnableRendering(source) == 2 && m_probe.IsEnableSeeking(source)))
    ReplaceMissingMedia(clip, false, "it cannot be played as a still picture");
  return 1;
}

int CProjectMediaChecks::FileChecks::CheckBgmClip(CClipBase& clip) {
  const std::string source = clip.GetOriginalPath();
  auto silence = [&](const std::string& why) {
    clip.RememberSubstitutedMedia();
    List(source, "is silenced: " + why);
    clip.m_strPath.clear();
  };
  if (std::string refusal = MediaFileRefusal(source); !refusal.empty()) {
    silence(refusal);
    return 1;
  }
  if (FileSizeMatches(source, clip.m_llEffectId)) return 1;
  const int rendering = m_probe.IsEnableRendering(source);
  if (rendering == 0 || rendering == 2)
    silence(rendering == 0 ? "it cannot be played" : "it has no sound");
  else if (!m_probe.IsEnableSeeking(source))
    silence("it cannot be sought");
  else if (m_probe.GetPlayTime100(source) < clip.m_tmLength.m_nTime)
    List(source, "is kept: it is shorter than its clip");
  return 1;
}

void CProjectMediaChecks::FileChecks::ReplaceMissingMedia(CClipBase& clip, bool asMovie, const std::string& why) {
  clip.RememberSubstitutedMedia();
  const std::string fileName = asMovie ? "subst.gif" : "subst.jpg";
  if (asMovie) clip.m_nClipType = CLIP_TYPE_PHOTO;
  clip.m_strPath = m_owner.m_strProgramFolder + "sample/" + fileName;
  clip.SetFileTitle(fileName);
  clip.m_strName = "ERROR";
  clip.m_strName2 = "ERROR";
  clip.SetThumbnail(m_probe.GetThumbnail(clip.m_strPath, clip.m_tmIn.m_nTime));
  List(clip.GetOriginalPath(), "is replaced by a stand-in: " + why);
}
