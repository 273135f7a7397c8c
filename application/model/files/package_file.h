// An effect package's file kept open while the package is shown: the parts
// of it that were not read into memory are read or copied from here, so a
// large package is never held in memory whole.
#pragma once
#include <cstdint>
#include <string>

#include "files/part_checksum.h"

// How a copy out of the package ended.
enum class PartCopy {
  kDone,
  kReadFailed,   // the package has fewer bytes, or they cannot be read
  kWriteFailed,  // the file written refused them (a full disk, a size limit);
                 // errno is the failed write's
};

class PackageFile {
 public:
  PackageFile() = default;
  ~PackageFile() { Close(); }
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  // A regular file of at most max_bytes (never a folder, device or named
  // pipe, on which it never blocks). False with errno set (EFBIG: larger).
  bool Open(const std::string& path, std::uint64_t max_bytes);
  void Close();
  std::uint64_t Size() const { return size_; }

  // Exactly count bytes from offset; false when the file has fewer.
  bool ReadAt(std::uint64_t offset, std::size_t count, std::string& bytes) const;
  // Copies count bytes from offset to the end of the file out_fd writes,
  // in bounded pieces (in the kernel where it can, unless seen is given:
  // then through memory, adding each piece to it as it is written).
  PartCopy CopyTo(int out_fd, std::uint64_t offset, std::uint64_t count, PartChecksum* seen = nullptr) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Writes all the bytes to fd; false, with errno set, when a write fails.
bool WriteAllTo(int fd, const char* data, std::size_t size);
