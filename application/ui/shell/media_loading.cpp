/*
 * Decides whether a chosen file can serve as a movie, a photo or music, and builds the clip if it
 * can. LoadMediaFile first turns away what is no usable file, then hands over to the loader of the
 * kind, which questions the probe step by step and gives up at the first bad answer. A refused
 * file yields a null clip and one entry in the report, so a caller can go on with the next file
 * and show the failures together at the end.
 */
#include "ui/shell/media_loading.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "base/log.h"
#include "clips/string_parsing.h"
#include "files/media_refusal.h"

namespace {

constexpr std::array<std::string_view, 18> kMovieExtensions = {
    "asf", "avi", "wmv", "mov", "rm", "rmvb", "3gp", "flv", "gom",
    "qt",  "mp4", "m2v", "mkv", "mpg", "mpeg", "ogm", "vob", "k3g"};
constexpr std::array<std::string_view, 3> kPictureExtensions = {"bmp", "gif", "jpg"};
constexpr std::array<std::string_view, 2> kMusicOnlyExtensions = {"mp3", "wma"};

template <std::size_t N>
bool In(const std::array<std::string_view, N>& list, const std::string& ext) {
  // Whole-string comparison: the extension must come without its dot and in lower case, as the
  // lists are written.
  return std::find(list.begin(), list.end(), ext) != list.end();
}

std::int64_t FileSize(const std::string& path) {
  // The error code overload does not throw: a file whose size cannot be read counts as 0 bytes and
  // the load goes on.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

// Name, file title, media path and size shared by the three kinds.
void Describe(CClipBase& clip, const std::string& path) {
  const std::string title = CStringParsing(path).GetFileTitle();
  clip.m_strName = title;
  clip.m_strPath = path;
  clip.SetFileTitle(title);
  // The file's size is kept in m_llEffectId for these kinds of clip.
  clip.m_llEffectId = FileSize(path);
}

// The box only lists the file: the log says why it was refused.
void Refuse(const std::string& path, const char* as, const std::string& why, MediaLoadReport& report) {
  vs::LogError("media", "%s cannot be loaded as %s: %s", path.c_str(), as, why.c_str());
  report.unusable.push_back(path);
}

// Movies and music: a file that cannot be played at all or only with the
// other kind's streams (`wrongStreams`: 3 sound only, 2 picture only) is
// unusable; one that cannot be sought is reported apart.
bool PlayableAndSeekable(const std::string& path, int wrongStreams, ProjectMediaProbe& probe,
                         MediaLoadReport& report) {
  const char* as = wrongStreams == 3 ? "a movie" : "music";
  const int rendering = probe.IsEnableRendering(path);
  // A movie passes 3 here, so answers 0 and 3 refuse it while 2, a silent picture, is accepted;
  // music passes 2, so a file with sound only (3) is accepted.
  if (rendering == 0 || rendering == wrongStreams) {
    Refuse(path, as,
           rendering == 0 ? "it cannot be played" : wrongStreams == 3 ? "it has no picture" : "it has no sound",
           report);
    return false;
  }
  if (!probe.IsEnableSeeking(path)) {
    vs::LogWarning("media", "%s cannot be trimmed as %s: it cannot be sought", path.c_str(), as);
    report.unseekable.push_back(path);
    return false;
  }
  return true;
}

std::unique_ptr<CClipBase> LoadMovie(const std::string& path, ProjectMediaProbe& probe, MediaLoadReport& report) {
  if (!PlayableAndSeekable(path, 3, probe, report)) return nullptr;
  // The thumbnail is fetched before the clip is made, as a movie without a decodable picture is
  // refused even though the engine can play it.
  ClipBitmapPtr thumbnail = probe.GetThumbnail(path, 0);
  if (!thumbnail) {
    Refuse(path, "a movie", "no picture of it can be decoded", report);
    return nullptr;
  }
  auto clip = std::make_unique<CClipMovie>();
  Describe(*clip, path);
  // The out point starts at the full length, so a new clip plays whole until it is trimmed.
  clip->m_tmLength.m_nTime = clip->m_tmOut.m_nTime = probe.GetPlayTime100(path);
  clip->SetThumbnail(std::move(thumbnail));
  clip->SetOriginalPath(path);
  return clip;
}

std::unique_ptr<CClipBase> LoadPhoto(const std::string& path, ProjectMediaProbe& probe,
                                     const std::function<std::string()>& makeTempName, MediaLoadReport& report,
                                     const ScaledPhotoCache* cache) {
  if (std::string refusal = PhotoFileRefusal(path); !refusal.empty()) {
    Refuse(path, "a photo", refusal, report);
    return nullptr;
  }
  // A photo must answer exactly 2, picture only: anything with sound in it, or nothing playable,
  // is refused.
  if (probe.IsEnableRendering(path) != 2) {
    Refuse(path, "a photo", UndecodedPhotoCause(path), report);
    return nullptr;
  }
  if (!probe.IsEnableSeeking(path)) {
    // Unlike movies and music, a photo that cannot be sought goes into the unusable list, not the
    // unseekable one.
    Refuse(path, "a photo", "it cannot be sought", report);
    return nullptr;
  }
  ClipBitmapPtr thumbnail = probe.GetThumbnail(path, 0);
  if (!thumbnail) {
    Refuse(path, "a photo", UndecodedPhotoCause(path), report);
    return nullptr;
  }
  auto clip = std::make_unique<CClipPhoto>();
  Describe(*clip, path);  // the length stays the photo default
  // Pictures larger than the largest output frame are used from a scaled
  // copy; GIF pictures are always used as they are.
  const std::string ext = CStringParsing(path).GetExtension();
  // This must follow Describe, which sets m_strPath to the chosen file and takes the size from it.
  // Afterwards m_strPath may name the scaled copy, while SetOriginalPath below still records the
  // file the user picked.
  if (ext == "jpg" || ext == "bmp") clip->m_strPath = ScalePhotoIntoWorkFolder(probe, path, makeTempName, cache);
  clip->SetThumbnail(std::move(thumbnail));
  clip->SetOriginalPath(path);
  return clip;
}

// Music gets neither a thumbnail nor an original path; its length is set as for a movie.
std::unique_ptr<CClipBase> LoadMusic(const std::string& path, ProjectMediaProbe& probe, MediaLoadReport& report) {
  if (!PlayableAndSeekable(path, 2, probe, report)) return nullptr;
  auto clip = std::make_unique<CClipBgm>();
  Describe(*clip, path);
  clip->m_tmLength.m_nTime = clip->m_tmOut.m_nTime = probe.GetPlayTime100(path);
  return clip;
}

}  // namespace

bool AcceptsExtension(int kind, const std::string& path) {
  const std::string ext = CStringParsing(path).GetExtension();
  switch (kind) {
    case LOAD_MOVIE: return In(kMovieExtensions, ext);
    case LOAD_PHOTO: return In(kPictureExtensions, ext);
    // Movie files are taken as music too, for their sound: an "mp4" passes here and is refused
    // later only if it proves to have no sound.
    case LOAD_MUSIC: return In(kMovieExtensions, ext) || In(kMusicOnlyExtensions, ext);
    case LOAD_PROJECT: return ext == "vpj";
    default: return false;
  }
}

std::unique_ptr<CClipBase> LoadMediaFile(int kind, const std::string& path, ProjectMediaProbe& probe,
                                         const std::function<std::string()>& makeTempName, MediaLoadReport& report,
                                         const ScaledPhotoCache* cache) {
  // A file that vanished since it was chosen, or a device or pipe, is not
  // handed to the engine at all.
  if (std::string refusal = MediaFileRefusal(path); !refusal.empty()) {
    // A kind outside movie, photo and music gives null without a report entry, here as in the
    // switch below. The extension is not looked at again in this function; AcceptsExtension is a
    // separate check.
    if (kind < LOAD_MOVIE || kind > LOAD_MUSIC) return nullptr;
    vs::LogError("media", "%s cannot be loaded: %s", path.c_str(), refusal.c_str());
    report.unusable.push_back(path);
    return nullptr;
  }
  switch (kind) {
    case LOAD_MOVIE: return LoadMovie(path, probe, report);
    case LOAD_PHOTO: return LoadPhoto(path, probe, makeTempName, report, cache);
    case LOAD_MUSIC: return LoadMusic(path, probe, report);
    default: return nullptr;
  }
}
