/*
 * Gives out byte sequences in pieces, from a file descriptor or from another source whose first
 * bytes were read ahead. The file reader refills one buffer, so each piece overwrites the last.
 */
#include "base/chunk_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vs {

FileChunks::FileChunks(const char* path, std::size_t piece_bytes)
    // Never waits on a pipe or a device standing under a file's name.
    : fd_(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)), failed_(fd_ < 0), piece_(piece_bytes) {}

FileChunks::~FileChunks() {
  if (fd_ >= 0) ::close(fd_);
}

std::span<const std::uint8_t> FileChunks::Next() {
  if (fd_ < 0) return {};
  for (;;) {
    const ssize_t n = ::read(fd_, piece_.data(), piece_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) return {piece_.data(), static_cast<std::size_t>(n)};
    // Zero bytes read is a normal end, so only a negative result counts as failure. With the
    // descriptor closed and set to -1, later calls return empty at once.
    failed_ = n < 0;
    ::close(fd_);
    fd_ = -1;
    return {};
  }
}

StartedChunks::StartedChunks(ChunkSource& source, std::size_t count) : source_(source) {
  while (start_.size() < count) {
    const std::span<const std::uint8_t> chunk = source_.Next();
    if (chunk.empty()) break;
    const std::size_t taken = std::min(chunk.size(), count - start_.size());
    start_.insert(start_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(taken));
    // Views the source's own chunk, so the source must not be advanced before this is handed out.
    // With count 10 and chunks of 4, the third chunk gives 2 bytes to start_ and 2 here.
    rest_ = chunk.subspan(taken);
  }
}

std::span<const std::uint8_t> StartedChunks::Next() {
  if (handed_ == 0) {
    handed_ = 1;
    if (!start_.empty()) return start_;
  }
  if (handed_ == 1) {
    handed_ = 2;
    if (!rest_.empty()) return rest_;
  }
  return source_.Next();
}

}  // namespace vs
