#include "files/scaled_photo_cache.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/atomic_file.h"
#include "base/paths.h"

namespace fs = std::filesystem;

namespace {

// Copies are named after their source's path (hashed: a path can be longer
// than a file name), size and modification time; the ".source" file beside
// each copy holds the whole path, so two paths of one hash never share one.
std::string PathKey(const std::string& path) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : path) hash = (hash ^ c) * 0x100000001b3u;
  char key[17];
  std::snprintf(key, sizeof key, "%016" PRIx64, hash);
  return key;
}

// The copy's path without extension for the file as it is now; empty when
// it is no regular file.
std::string Stem(const std::string& folder, const std::string& source) {
  struct stat st {};
  if (source.empty() || ::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  char version[64];
  std::snprintf(version, sizeof version, "-%jd-%jd.%09ld", static_cast<intmax_t>(st.st_size),
                static_cast<intmax_t>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
  return vs::JoinPath(folder, PathKey(source) + version);
}

}  // namespace

ScaledPhotoCache::ScaledPhotoCache(std::string folder) : m_strFolder(std::move(folder)) {}

std::string ScaledPhotoCache::UserFolder() { return vs::JoinPath(vs::XdgFolder("cache"), "vistrel/photos"); }

std::string ScaledPhotoCache::Find(const std::string& source) const {
  if (m_strFolder.empty()) return {};
  const std::string stem = Stem(m_strFolder, source);
  if (stem.empty()) return {};
  std::string named;
  std::error_code ec;
  const std::string copy = stem + ".bmp";
  if (!vs::ReadWholeFile(stem + ".source", named, 1 << 16) || named != source || !fs::is_regular_file(copy, ec) ||
      fs::file_size(copy, ec) == 0 || ec)
    return {};
  return copy;
}

std::string ScaledPhotoCache::Prepare(const std::string& source) const {
  const std::string stem = m_strFolder.empty() ? std::string() : Stem(m_strFolder, source);
  if (stem.empty()) return {};
  std::error_code ec;
  fs::create_directories(m_strFolder, ec);
  if (ec) return {};
  fs::permissions(m_strFolder, fs::perms::owner_all, ec);
  // The copies of the source's earlier versions (and of any path of the
  // same hash: its next open makes its copy again).
  const std::string prefix = PathKey(source) + "-";
  for (const fs::directory_entry& entry : fs::directory_iterator(m_strFolder, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  if (!vs::WriteFileAtomically(stem + ".source", source)) return {};
  return stem + ".bmp";
}

void ScaledPhotoCache::Discard(const std::string& copy) const {
  std::error_code ec;
  fs::remove(copy, ec);
  fs::path record = copy;
  fs::remove(record.replace_extension(".source"), ec);
}
