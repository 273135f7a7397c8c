/*
 * Converts between a picture's bytes and their scrambled .epn form. Both directions use the same
 * limit on the count, so what ScrambleEpn writes DescrambleEpn accepts.
 */
#include "epn/epn_file.h"

#include <algorithm>

namespace pictures {
namespace {

// NOT and XOR undo themselves, so Plain reverses this with the same index: 50 hex at index 1
// becomes AE and returns to 50. The cast drops the high bits that ~ sets in the promoted int.
std::uint8_t Scrambled(std::uint8_t b, std::size_t i) { return static_cast<std::uint8_t>(~(b ^ (i & 0xFF))); }
std::uint8_t Plain(std::uint8_t s, std::size_t i) { return static_cast<std::uint8_t>(~s ^ (i & 0xFF)); }

}  // namespace

// The output is cleared first and stays empty on refusal, so file must not view the vector behind
// picture. A file's beginning is enough input if it holds the count and all scrambled bytes.
EpnStatus DescrambleEpn(std::span<const std::uint8_t> file, std::vector<std::uint8_t>* picture) {
  picture->clear();
  if (file.size() < 4) return EpnStatus::NoLength;
  const std::uint32_t stored = std::uint32_t(file[0]) | std::uint32_t(file[1]) << 8 | std::uint32_t(file[2]) << 16 |
                               std::uint32_t(file[3]) << 24;
  // Bytes FB FE FF FF read as FFFFFEFB, whose complement is 260.
  const auto n = static_cast<std::int32_t>(~stored);
  if (n > kMaxScrambledBytes) return EpnStatus::CountTooLarge;
  const std::span<const std::uint8_t> body = file.subspan(4);
  // A negative count must become 0 before the cast, or it would turn into a huge size and be
  // reported as truncated.
  const std::size_t scrambled = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (scrambled > body.size()) return EpnStatus::Truncated;
  picture->assign(body.begin(), body.end());
  for (std::size_t i = 0; i < scrambled; ++i) (*picture)[i] = Plain(body[i], i);
  return EpnStatus::Ok;
}

std::vector<std::uint8_t> ScrambleEpn(std::span<const std::uint8_t> picture, std::int32_t n) {
  const std::size_t count =
      n <= 0 ? 0 : std::min({static_cast<std::size_t>(n), picture.size(), std::size_t{kMaxScrambledBytes}});
  // A positive count is stored as clamped, so that it matches the bytes really scrambled: 260
  // asked of a 100-byte picture stores 100. Zero or a negative n is stored unchanged.
  const std::uint32_t stored = ~static_cast<std::uint32_t>(n <= 0 ? n : static_cast<std::int32_t>(count));
  std::vector<std::uint8_t> file{static_cast<std::uint8_t>(stored), static_cast<std::uint8_t>(stored >> 8),
                                 static_cast<std::uint8_t>(stored >> 16), static_cast<std::uint8_t>(stored >> 24)};
  file.reserve(4 + picture.size());
  for (std::size_t i = 0; i < picture.size(); ++i) file.push_back(i < count ? Scrambled(picture[i], i) : picture[i]);
  return file;
}

}  // namespace pictures
