/*
 * Reads one regular file through a descriptor held from a successful Open until Close, the next
 * Open or destruction. Seek only changes a stored position; Read hands that position to pread, so
 * the descriptor's own file offset plays no part. A counter kept per thread, not per reader, sums
 * the bytes that reads deliver.
 */
#include "analysis/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/paths.h"
#include "base/utf.h"

namespace vidrune {

namespace {
thread_local std::uint64_t bytes_read_on_thread = 0;
}  // namespace

std::uint64_t CFileReader::BytesReadOnThisThread() { return bytes_read_on_thread; }

CFileReader::~CFileReader() { Close(); }

bool CFileReader::Open(const char16_t* path) {
  Close();
  if (!path || !*path) return false;
  std::string native = vs::ToNativePath(vs::Utf16ToUtf8(path));
  // Non-blocking so that opening a named pipe without a writer returns at
  // once; the type check then refuses it.
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<std::int64_t>(info.st_size);
  position_ = 0;
  return true;
}

void CFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  position_ = 0;
}

// The upper bound is the size taken at open: with size 100, a seek to 150 lands on 100 and one to
// -5 on 0. A closed reader has size 0, so its position stays 0.
void CFileReader::Seek(std::int64_t position) { position_ = std::clamp<std::int64_t>(position, 0, size_); }

std::size_t CFileReader::Read(void* out, std::size_t count) {
  if (fd_ < 0 || count == 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(out);
  std::size_t got = 0;
  // pread may deliver less than asked, so the loop goes on until count is met; zero or an error
  // ends it, and the bytes already got still count.
  while (got < count) {
    ssize_t n = ::pread(fd_, bytes + got, count - got, static_cast<off_t>(position_ + static_cast<std::int64_t>(got)));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  position_ += static_cast<std::int64_t>(got);
  bytes_read_on_thread += got;
  return got;
}

}  // namespace vidrune
