/*
 * Judges an open file by its type, its exact length and its header fields. The length test comes
 * before the header is read, and a mismatch or a read error gives false.
 */
#include "files/whole_bitmap_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr int kHeaderBytes = 54;

std::uint32_t Le32(const unsigned char* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

std::uint16_t Le16(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// pread may return fewer bytes than asked, so it is repeated until the header is full; 0 means the
// file ended early. The descriptor's own offset does not move.
bool ReadHeader(int fd, unsigned char (&header)[kHeaderBytes]) {
  ssize_t got = 0;
  while (got < kHeaderBytes) {
    const ssize_t n = ::pread(fd, header + got, static_cast<std::size_t>(kHeaderBytes - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += n;
  }
  return true;
}

}  // namespace

bool IsWholeBitmapFile(int fd, int width, int height) {
  if (fd < 0 || width <= 0 || height <= 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Rows are padded to 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const std::int64_t image = (std::int64_t{width} * 3 + 3) / 4 * 4 * height;
  const std::int64_t length = kHeaderBytes + image;
  unsigned char header[kHeaderBytes];
  if (st.st_size != length || !ReadHeader(fd, header)) return false;
  // The info header's image size may be left 0 for an uncompressed picture.
  const std::uint32_t imageSize = Le32(header + 34);
  // A negative height, the mark of a top-down bitmap, reads as a huge unsigned number here and is
  // refused.
  return header[0] == 'B' && header[1] == 'M' && Le32(header + 2) == length && Le32(header + 10) == kHeaderBytes &&
         Le32(header + 14) == 40 && Le32(header + 18) == static_cast<std::uint32_t>(width) &&
         Le32(header + 22) == static_cast<std::uint32_t>(height) && Le16(header + 26) == 1 && Le16(header + 28) == 24 &&
         Le32(header + 30) == 0 && (imageSize == 0 || imageSize == image);
}
