#include "files/scaled_photo_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/paths.h"
#include "files/cache_folder.h"
#include "files/photo_cache_names.h"
#include "files/whole_bitmap_file.h"

namespace fs = std::filesystem;

ScaledPhotoCache::ScaledPhotoCache(std::string folder, PhotoCacheLimits limits)
    : folder_(std::move(folder)), limits_(limits) {}

std::string ScaledPhotoCache::UserFolder() {
  // Without a home folder the cache would be a shared one under /tmp, where
  // any user can plant a name of their own.
  const std::string home = vs::UserXdgFolder("cache");
  if (home.empty()) {
    vs::LogWarning("photo cache", "there is no home folder (HOME unset or not absolute); photos are scaled for this run only");
    return {};
  }
  return vs::JoinPath(home, "vistrel/photos");
}

std::string ScaledPhotoCache::Find(const std::string& source, int width, int height) const {
  if (folder_.empty()) return {};
  const std::string stem = PhotoCopyStem(source, width, height);
  if (stem.empty()) return {};
  const CacheFolder folder(folder_, false);
  const std::string copy = stem + kPhotoCopyExtension, record = stem + kPhotoRecordExtension;
  std::string named;
  if (!folder.ReadSmallFile(record, named, 1 << 16) || named != source) return {};
  const int fd = folder.OpenFile(copy);
  const bool whole = IsWholeBitmapFile(fd, width, height);
  if (fd >= 0) ::close(fd);
  if (!whole) {
    // Its record says it was made: a copy missing, cut, overwritten or
    // replaced by something else.
    vs::LogWarning("photo cache", "the kept copy %s is not whole; it is made again", folder.PathOf(copy).c_str());
    return {};
  }
  folder.Touch(record);  // the sweep keeps what was used lately
  return folder.PathOf(copy);
}

std::string ScaledPhotoCache::Prepare(const std::string& source, int width, int height) const {
  const std::string stem = folder_.empty() ? std::string() : PhotoCopyStem(source, width, height);
  if (stem.empty()) return {};
  const CacheFolder folder(folder_, true);
  if (!folder.IsOpen()) {
    const int cause = errno;
    std::call_once(*unusable_told_, [&] {
      vs::LogWarning("photo cache", "the folder %s cannot hold copies (%s); photos are scaled for this run only",
                     folder_.c_str(), std::strerror(cause));
    });
    return {};
  }
  std::call_once(*swept_, [&] { SweepPhotoCache(folder, limits_); });
  // The copies of the source's earlier versions and sizes, and whatever else
  // stands under its copy's names (and the copies of any path of the same
  // hash: its next open makes its copy again). A folder under the copy's
  // names stays, and the photo is scaled for this run only.
  const std::string prefix = PhotoPathKey(source) + "-";
  for (const std::string& name : folder.Names())
    if (name.rfind(prefix, 0) == 0 && FormOfPhotoCacheName(name) != PhotoCacheNameForm::Other) folder.Remove(name);
  struct stat st {};
  if (folder.Status(stem + kPhotoCopyExtension, st) || folder.Status(stem + kPhotoRecordExtension, st)) return {};
  if (!vs::WriteFileAtomically(folder.PathOf(stem + kPhotoRecordExtension), source)) {
    vs::LogWarning("photo cache", "the record of a copy of %s cannot be written in %s", source.c_str(), folder_.c_str());
    return {};
  }
  return folder.PathOf(stem + kPhotoCopyExtension);
}

void ScaledPhotoCache::Discard(const std::string& copy) const {
  const CacheFolder folder(folder_, false);
  fs::path name = fs::path(copy).filename();
  folder.Remove(name);
  folder.Remove(name.replace_extension(kPhotoRecordExtension));
}
