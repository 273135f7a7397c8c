#include "mp4_output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <new>

namespace boxwright {
namespace {
constexpr std::uint64_t kMiB = 0x100000;
}

std::uint64_t Mp4StdioOutputFile::MoveBlockSize(std::uint64_t header_length) {
  if (header_length <= 4 * kMiB) return 4 * kMiB;
  return (header_length / kMiB + 1) * kMiB;
}

std::unique_ptr<Mp4StdioOutputFile> Mp4StdioOutputFile::Create(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  // A hidden name in the same folder (so the final rename stays within one
  // file system) that does not grow with the output's own name.
  std::size_t slash = path.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".boxwright-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return nullptr;
  fchmod(fd, 0644);  // an ordinary user file, not mkstemp's private 0600
  // Held while the file is written (and freed when the process dies), so
  // the program can tell a live work file from one a killed export left.
  flock(fd, LOCK_EX | LOCK_NB);
  std::FILE* file = fdopen(fd, "w+b");
  if (!file) {
    int saved = errno;
    close(fd);
    unlink(temp.c_str());
    errno = saved;
    return nullptr;
  }
  return std::unique_ptr<Mp4StdioOutputFile>(new Mp4StdioOutputFile(file, path, temp));
}

Mp4StdioOutputFile::Mp4StdioOutputFile(std::FILE* file, std::string path, std::string temp_path)
    : file_(file), path_(std::move(path)), temp_path_(std::move(temp_path)) {}

Mp4StdioOutputFile::~Mp4StdioOutputFile() { Abandon(); }

bool Mp4StdioOutputFile::Append(const std::uint8_t* data, std::size_t length) {
  if (!file_) return false;
  if (length && std::fwrite(data, 1, length, file_) != length) return false;
  media_length_ += length;
  return true;
}

void Mp4StdioOutputFile::Abandon() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  unlink(temp_path_.c_str());
}

// The media data was written from offset 0. It moves back by the header's
// length in blocks of at least the header's size, reading two blocks ahead of
// the writes, so the move needs neither a second file nor the data in memory.
bool Mp4StdioOutputFile::MoveMediaBehindHeader(const std::uint8_t* header, std::size_t length) {
  const std::uint64_t block = MoveBlockSize(length);
  // Buffers no larger than the media (a short export moves a few MiB at
  // most) and left unfilled: every byte is read into before it is written.
  const std::uint64_t capacity = std::max<std::uint64_t>(std::min(block, media_length_), 1);
  std::unique_ptr<std::uint8_t[]> buffers[2] = {
      std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[capacity]),
      std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[capacity])};
  if (!buffers[0] || !buffers[1]) return false;
  auto read_at = [&](std::uint64_t offset, std::unique_ptr<std::uint8_t[]>& into) -> std::int64_t {
    if (offset >= media_length_) return 0;
    std::uint64_t want = std::min<std::uint64_t>(block, media_length_ - offset);
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return -1;
    if (std::fread(into.get(), 1, want, file_) != want) return -1;
    return static_cast<std::int64_t>(want);
  };
  auto write_at = [&](std::uint64_t offset, const std::uint8_t* data, std::uint64_t count) {
    return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fwrite(data, 1, count, file_) == count;
  };

  std::uint64_t read_pos = 0;
  std::int64_t pending = read_at(read_pos, buffers[0]);
  if (pending < 0) return false;
  read_pos += pending;
  std::int64_t next = read_at(read_pos, buffers[1]);
  if (next < 0) return false;
  read_pos += next;
  if (!write_at(0, header, length)) return false;
  std::uint64_t write_pos = length;
  if (!write_at(write_pos, buffers[0].get(), pending)) return false;
  write_pos += pending;
  int free_buffer = 0, next_buffer = 1;
  while (next > 0) {
    std::int64_t after = read_at(read_pos, buffers[free_buffer]);
    if (after < 0) return false;
    read_pos += after;
    if (!write_at(write_pos, buffers[next_buffer].get(), next)) return false;
    write_pos += next;
    next = after;
    std::swap(free_buffer, next_buffer);
  }
  return true;
}

bool Mp4StdioOutputFile::PrependAndCommit(const std::uint8_t* header, std::size_t length) {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && MoveMediaBehindHeader(header, length) && std::fflush(file_) == 0 &&
            fsync(fileno(file_)) == 0;
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (ok) ok = std::rename(temp_path_.c_str(), path_.c_str()) == 0;
  if (!ok) unlink(temp_path_.c_str());
  return ok;
}

}  // namespace boxwright
