#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace vs {

namespace {

constexpr std::size_t kRandomHexDigits = 16;
// ".tmp-" + a pid of up to 10 digits + "-" + the random part.
constexpr std::size_t kSuffixRoom = 5 + 10 + 1 + kRandomHexDigits;

// The part of every temporary name of one file before the pid: a hidden name
// that starts with the file's own name (cut so the whole stays a valid name).
std::string TemporaryPrefix(const std::string& name) {
  std::size_t room = NAME_MAX - 1 - kSuffixRoom;
  return "." + name.substr(0, room) + ".tmp-";
}

std::string RandomHex() {
  unsigned char bytes[kRandomHexDigits / 2];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  std::string hex;
  for (unsigned char b : bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

bool IsRandomPart(std::string_view text) {
  return text.size() == kRandomHexDigits && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The writer's pid when entry is a temporary name of this file, else 0.
pid_t WriterOf(const std::string& entry, const std::string& prefix) {
  if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
  std::size_t at = prefix.size();
  long long pid = 0;
  std::size_t digits = 0;
  while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9' && digits < 10) {
    pid = pid * 10 + (entry[at++] - '0');
    ++digits;
  }
  if (digits == 0 || pid <= 0 || pid > INT_MAX || at >= entry.size() || entry[at] != '-') return 0;
  if (!IsRandomPart(std::string_view(entry).substr(at + 1))) return 0;
  return static_cast<pid_t>(pid);
}

// A crash or kill -9 between creating and renaming the temporary file leaves
// it behind; the writer's pid in its name tells whether it is still at work.
void RemoveStrayTemporaries(int folder, const std::string& prefix) {
  int listing = ::dup(folder);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  ::rewinddir(dir);
  while (dirent* entry = ::readdir(dir)) {
    pid_t writer = WriterOf(entry->d_name, prefix);
    if (writer == 0 || writer == ::getpid()) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(dir);
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  bool Close() {
    if (fd_ < 0) return true;
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

}  // namespace

std::string TemporaryFileTarget(std::string_view entry) {
  constexpr std::string_view kMark = ".tmp-";
  if (entry.size() < kRandomHexDigits + 1 || !IsRandomPart(entry.substr(entry.size() - kRandomHexDigits)))
    return {};
  std::string_view rest = entry.substr(0, entry.size() - kRandomHexDigits);
  if (rest.back() != '-') return {};
  rest.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[rest.size() - 1 - digits] >= '0' && rest[rest.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0 || digits > 10) return {};
  rest.remove_suffix(digits);
  if (rest.size() < 1 + 1 + kMark.size() || rest.front() != '.' || rest.substr(rest.size() - kMark.size()) != kMark)
    return {};
  rest.remove_suffix(kMark.size());
  return std::string(rest.substr(1));
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::size_t slash = path.rfind('/');
  const std::string folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }
  Descriptor folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  const std::string prefix = TemporaryPrefix(name);
  RemoveStrayTemporaries(folder.get(), prefix);

  // The replaced file's permissions are kept; a new file gets the usual ones.
  struct stat old {};
  const bool replacing = ::fstatat(folder.get(), name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
  std::string temp;
  Descriptor file;
  for (int attempt = 0; attempt < 16 && file.get() < 0; ++attempt) {
    std::string random = RandomHex();
    if (random.empty()) return false;
    temp = prefix + std::to_string(::getpid()) + "-" + random;
    file.Reset(::openat(folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        replacing ? 0600 : 0666));
    if (file.get() < 0 && errno != EEXIST) return false;
  }
  if (file.get() < 0) return false;
  bool ok = (!replacing || ::fchmod(file.get(), old.st_mode & 07777) == 0) && WriteAll(file.get(), bytes) &&
            ::fsync(file.get()) == 0;
  ok = file.Close() && ok;
  if (ok) ok = ::renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) == 0;
  if (!ok) {
    int saved = errno;
    ::unlinkat(folder.get(), temp.c_str(), 0);
    errno = saved;
    return false;
  }
  // The rename itself reaches the disk only with the folder.
  return ::fsync(folder.get()) == 0 || errno == EINVAL;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t max_bytes) {
  bytes.clear();
  // The kind is looked at before the open as well as after it: opening a
  // device can have effects of its own, and a named pipe opened without
  // O_NONBLOCK waits for a writer for ever.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    errno = S_ISDIR(before.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    errno = EFBIG;
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  // A file that grows while it is read is still read no further than the
  // limit allows.
  char chunk[65536];
  for (;;) {
    const std::size_t room = max_bytes - bytes.size();
    ssize_t n = ::read(file.get(), chunk, room < sizeof chunk ? room + 1 : sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) return true;
    if (static_cast<std::size_t>(n) > room) {
      errno = EFBIG;
      break;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  const int saved = errno;
  bytes.clear();
  errno = saved;
  return false;
}

}  // namespace vs
