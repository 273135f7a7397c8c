// The .epn picture file: an ordinary picture file (PNG, JPEG, BMP, GIF...)
// whose first bytes are scrambled. Layout, little-endian:
//
//   offset 0      4 bytes  NOT n, n read as a signed 32-bit count
//   offset 4      n bytes  the picture's first n bytes, byte i stored as
//                          NOT(b XOR (i AND 0xFF))
//   offset 4 + n  rest     the remaining bytes of the picture, unchanged
//
// n <= 0 means nothing is scrambled. Readers hold at most 260 scrambled
// bytes, so a larger n is refused, as is a file too short for its count.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pictures {

constexpr std::int32_t kMaxScrambledBytes = 260;
// Files larger than this are not read: no effect picture comes near it.
constexpr std::uintmax_t kMaxPictureFileBytes = 256u << 20;

enum class EpnStatus {
  Ok,
  NoLength,       // shorter than the 4-byte count
  CountTooLarge,  // n above 260
  Truncated,      // fewer than n bytes after the count
  FileTooLarge,   // over kMaxPictureFileBytes, not read
};

// The picture bytes held in a .epn file's bytes. Reads only inside file.
EpnStatus DescrambleEpn(std::span<const std::uint8_t> file, std::vector<std::uint8_t>* picture);

// The .epn form of a picture with its first min(n, size, 260) bytes
// scrambled (n <= 0: none).
std::vector<std::uint8_t> ScrambleEpn(std::span<const std::uint8_t> picture, std::int32_t n = kMaxScrambledBytes);

}  // namespace pictures
