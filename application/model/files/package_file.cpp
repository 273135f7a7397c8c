#include "files/package_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {
// Each copy asks the kernel for at most this much, so one call never holds
// up the caller long; the buffer of the fallback copy.
constexpr std::size_t kKernelPiece = std::size_t{8} << 20;
constexpr std::size_t kBufferPiece = std::size_t{256} << 10;

// Copies in the kernel, adding to *done, until the kernel stops: at the
// end, or when it cannot copy between these two files (another file
// system, no support) or a read or write fails. The copy through a buffer
// then goes on from there, and tells which side failed.
void KernelCopy(int in_fd, std::uint64_t offset, int out_fd, std::uint64_t count, std::uint64_t* done) {
  while (*done < count) {
    loff_t from = static_cast<loff_t>(offset + *done);
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count - *done, kKernelPiece));
    const ssize_t n = copy_file_range(in_fd, &from, out_fd, nullptr, piece, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    *done += static_cast<std::uint64_t>(n);
  }
}
}  // namespace

bool WriteAllTo(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that took nothing has set no error of its own.
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PackageFile::Open(const std::string& path, std::uint64_t max_bytes) {
  Close();
  // A named pipe opened without O_NONBLOCK waits for a writer for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    close(fd);
    errno = EFBIG;
    return false;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void PackageFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool PackageFile::ReadAt(std::uint64_t offset, std::size_t count, std::string& bytes) const {
  // Every byte is read over, so a buffer used again is not cleared first.
  bytes.resize(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      bytes.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

PartCopy PackageFile::CopyTo(int out_fd, std::uint64_t offset, std::uint64_t count, PartChecksum* seen) const {
  if (fd_ < 0) return PartCopy::kReadFailed;
  std::uint64_t done = 0;
  if (!seen) KernelCopy(fd_, offset, out_fd, count, &done);
  if (done == count) return PartCopy::kDone;
  auto buffer = std::make_unique<char[]>(kBufferPiece);
  while (done < count) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kBufferPiece));
    const ssize_t n = pread(fd_, buffer.get(), piece, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return PartCopy::kReadFailed;
    if (seen) seen->Add(buffer.get(), static_cast<std::size_t>(n));
    if (!WriteAllTo(out_fd, buffer.get(), static_cast<std::size_t>(n))) {
      // The caller reports the failed write's error: freeing the buffer
      // must not change it.
      const int error = errno;
      buffer.reset();
      errno = error;
      return PartCopy::kWriteFailed;
    }
    done += static_cast<std::uint64_t>(n);
  }
  return PartCopy::kDone;
}
