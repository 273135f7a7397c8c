// A field of a few bytes of a file read as its bytes arrive, which may be
// split between two pieces: gathered until it is whole.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace Gdiplus {

template <std::size_t kMaxBytes>
class SplitField {
 public:
  // Takes up to count bytes in all from bytes[*at...], moving *at past
  // them; true once the field holds count bytes (the next Gather starts a
  // new field).
  bool Gather(std::span<const std::uint8_t> bytes, std::size_t* at, std::size_t count) {
    const std::size_t taken = std::min(count - held_, bytes.size() - *at);
    std::memcpy(bytes_ + held_, bytes.data() + *at, taken);
    held_ += taken;
    *at += taken;
    if (held_ < count) return false;
    held_ = 0;
    return true;
  }
  const std::uint8_t* Bytes() const { return bytes_; }

 private:
  std::uint8_t bytes_[kMaxBytes] = {};
  std::size_t held_ = 0;
};

}  // namespace Gdiplus
