// The checksum the package reader keeps of each data file it checked and
// the installer computes again over the bytes it copies: equal, they are
// the bytes that were checked, even when the package file changed since.
// CRC-32 finds every change within 4 adjacent bytes and all but about one
// in four billion others, at the speed of a copy; a change made on purpose
// to match it gets no further than a picture the effects refuse to draw.
#pragma once
#include <cstddef>
#include <cstdint>

class PartChecksum {
 public:
  void Add(const char* bytes, std::size_t size);
  std::uint32_t Value() const { return value_; }

 private:
  std::uint32_t value_ = 0;
};
