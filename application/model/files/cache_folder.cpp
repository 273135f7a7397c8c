/*
 * Opens a folder once and then reaches its entries relative to that descriptor, so a path replaced
 * later does not redirect them. The constructor alone decides whether the folder is open. Without
 * a descriptor the methods that touch entries answer empty, false or -1, or do nothing.
 */
#include "files/cache_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/paths.h"

namespace fs = std::filesystem;

CacheFolder::CacheFolder(std::string path, bool create) : path_(std::move(path)) {
  // A trailing slash would make the open follow a link in the folder's place.
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  if (path_.empty()) return;
  bool made = false;
  if (create) {
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    // The result of mkdir itself tells whether the folder was made here. EEXIST leaves made false,
    // so the fchmod below passes over a folder that was already there.
    made = ::mkdir(path_.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) return;
  }
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Exactly 0700 on the folder made here: the umask may have cleared some of it.
  if (fd_ >= 0 && made && ::fchmod(fd_, 0700) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

CacheFolder::~CacheFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::string CacheFolder::PathOf(const std::string& name) const { return vs::JoinPath(path_, name); }

std::vector<std::string> CacheFolder::Names() const {
  std::vector<std::string> names;
  // closedir also closes the descriptor behind the listing, so it gets a duplicate and fd_ stays
  // open. The duplicate shares its read position with fd_, which an earlier listing left at the
  // end; hence the rewind.
  const int listing = fd_ >= 0 ? ::dup(fd_) : -1;
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!dir) {
    if (listing >= 0) ::close(listing);
    return names;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool CacheFolder::Status(const std::string& name, struct stat& st) const {
  return fd_ >= 0 && ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int CacheFolder::OpenFile(const std::string& name) const {
  if (fd_ < 0) return -1;
  // O_NONBLOCK keeps the open from waiting for a pipe's writer. The type is checked on the open
  // descriptor, so the file checked is the file returned.
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool CacheFolder::ReadSmallFile(const std::string& name, std::string& bytes, std::size_t maxBytes) const {
  bytes.clear();
  const int fd = OpenFile(name);
  if (fd < 0) return false;
  char chunk[4096];
  bool whole = false;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
    // Leaves whole false, so a file over the bound gives false and no bytes, not a cut-off text.
    // One of exactly maxBytes passes: the next read returns 0.
    if (bytes.size() > maxBytes) break;
  }
  ::close(fd);
  if (!whole) bytes.clear();
  return whole;
}

void CacheFolder::Touch(const std::string& name) const {
  if (fd_ >= 0) ::utimensat(fd_, name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

void CacheFolder::Remove(const std::string& name) const {
  // Without AT_REMOVEDIR a folder is refused (EISDIR).
  if (fd_ >= 0) ::unlinkat(fd_, name.c_str(), 0);
}
