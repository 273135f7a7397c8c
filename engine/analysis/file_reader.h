// CFileReader: bounded reads from one regular media file for the analyzers
// that parse container headers themselves. Positions and sizes are 64-bit;
// named pipes, devices and folders are refused at open (they could block or
// never end); every read says how much it got, so callers never look past
// what the file really held.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vidrune {

class CFileReader {
 public:
  CFileReader() = default;
  ~CFileReader();
  CFileReader(const CFileReader&) = delete;
  CFileReader& operator=(const CFileReader&) = delete;

  // Opens a regular file (UTF-16 path as the interfaces give it); false for
  // anything else or when it cannot be opened.
  bool Open(const char16_t* path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // The file's length in bytes, measured at open.
  std::int64_t Size() const { return size_; }
  std::int64_t Tell() const { return position_; }
  // Moves to an absolute position (clamped to 0..Size()).
  void Seek(std::int64_t position);
  void Skip(std::int64_t count) { Seek(position_ + count); }

  // Reads up to count bytes at the position and moves past them; the count
  // read (short at the end of the file or on an error).
  std::size_t Read(void* out, std::size_t count);
  // True only when all count bytes were read.
  bool ReadExact(void* out, std::size_t count) { return Read(out, count) == count; }

  // Bytes that every reader of the calling thread has read, for tests that
  // pin how little an analysis reads of a hostile file.
  static std::uint64_t BytesReadOnThisThread();

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

// Little-endian fields of a byte buffer.
inline std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t Le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

}  // namespace vidrune
