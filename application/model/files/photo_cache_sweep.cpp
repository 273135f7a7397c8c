#include "files/photo_cache_sweep.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "base/log.h"
#include "files/cache_folder.h"
#include "files/photo_cache_names.h"

namespace {

// Longer than any writer takes from the record to its copy, or over a
// temporary file.
constexpr std::time_t kWriterGrace = 60 * 60;

struct Entry {
  std::string stem, version;
  bool copy = false, record = false, odd = false;  // odd: no regular file
  std::int64_t bytes = 0;
  std::time_t used = 0;  // the record's time, set each time the copy is used
  std::time_t newest = 0;
};

void RemoveEntry(const CacheFolder& folder, const Entry& entry) {
  folder.Remove(entry.stem + kPhotoCopyExtension);
  folder.Remove(entry.stem + kPhotoRecordExtension);
}

// Whether the photo the record names is gone or no longer the file the copy
// was made of; a photo that cannot be asked after (no permission, a drive
// failing) is not taken for gone.
bool PhotoGoneOrChanged(const CacheFolder& folder, const Entry& entry) {
  std::string photo;
  if (!folder.ReadSmallFile(entry.stem + kPhotoRecordExtension, photo, 1 << 16)) return true;
  struct stat st {};
  if (::stat(photo.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return !S_ISREG(st.st_mode) || PhotoVersionKey(photo, st) != entry.version;
}

// One line a sweep, however much the folder holds of the user's.
void TellLeft(const CacheFolder& folder, std::vector<std::string> left) {
  if (left.empty()) return;
  constexpr std::size_t kNamed = 5;
  std::sort(left.begin(), left.end());
  std::string named;
  for (std::size_t i = 0; i < left.size() && i < kNamed; ++i) named += (i ? ", " : "") + left[i];
  if (left.size() > kNamed) named += " and " + std::to_string(left.size() - kNamed) + " more";
  // A name may hold a line break.
  for (char& c : named)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  vs::LogWarning("photo cache", "%s holds what is not the photo cache's, left as it is: %s", folder.Path().c_str(),
                 named.c_str());
}

}  // namespace

void SweepPhotoCache(const CacheFolder& folder, const PhotoCacheLimits& limits) {
  if (!folder.IsOpen()) return;
  const std::time_t now = std::time(nullptr);
  std::map<std::string, Entry> entries;
  std::vector<std::string> notOurs;  // folders included
  for (const std::string& name : folder.Names()) {
    struct stat st {};
    if (!folder.Status(name, st)) continue;
    const PhotoCacheNameForm form = FormOfPhotoCacheName(name);
    if (form == PhotoCacheNameForm::Other || S_ISDIR(st.st_mode)) {
      notOurs.push_back(name);
      continue;
    }
    if (form == PhotoCacheNameForm::Earlier ||
        (form == PhotoCacheNameForm::Temporary && now - st.st_mtime > kWriterGrace))
      folder.Remove(name);
    if (form != PhotoCacheNameForm::Entry) continue;
    PhotoCacheName parsed;
    ParsePhotoCacheName(name, parsed);
    Entry& entry = entries[parsed.stem];
    entry.stem = parsed.stem;
    entry.version = parsed.version;
    entry.odd |= !S_ISREG(st.st_mode);
    entry.newest = std::max(entry.newest, st.st_mtime);
    if (parsed.record) {
      entry.record = true;
      entry.used = st.st_mtime;
    } else {
      entry.copy = true;
      entry.bytes = st.st_size;
    }
  }
  std::vector<Entry*> kept;
  const std::time_t maxUnused = std::time_t{limits.maxUnusedDays} * 24 * 60 * 60;
  for (auto& [stem, entry] : entries) {
    const bool whole = entry.copy && entry.record;
    if (entry.odd || (whole && now - entry.used > maxUnused) || (!whole && now - entry.newest > kWriterGrace))
      RemoveEntry(folder, entry);
    else if (whole)
      kept.push_back(&entry);
  }
  std::sort(kept.begin(), kept.end(), [](const Entry* a, const Entry* b) { return a->used < b->used; });
  std::vector<Entry*> left;
  std::int64_t bytes = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (static_cast<int>(i) < limits.photosAskedAfter && PhotoGoneOrChanged(folder, *kept[i])) {
      RemoveEntry(folder, *kept[i]);
      continue;
    }
    left.push_back(kept[i]);
    bytes += kept[i]->bytes;
  }
  for (std::size_t i = 0; i < left.size() && bytes > limits.maxBytes; ++i) {
    RemoveEntry(folder, *left[i]);
    bytes -= left[i]->bytes;
  }
  TellLeft(folder, std::move(notOurs));
}
