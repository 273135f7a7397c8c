// An icon file's entry that the decoder shows: the one its directory lists
// first. An entry is a bitmap (with its mask) or a PNG; a bitmap goes to
// the icon loader as an icon of that one entry, so that the loader never
// picks among, or reads, any other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Gdiplus {

// An icon's directory and its first entry's record.
inline constexpr std::size_t kIconStartBytes = 6 + 16;
// No icon's picture is larger than 256 x 256: its directory cannot say more.
inline constexpr std::int64_t kMaxIconPixels = 256 * 256;

struct IconEntry {
  std::size_t offset = 0, size = 0;
};

// The first entry's place from the file's first kIconStartBytes; false
// when they are no icon's directory.
bool FirstIconEntry(std::span<const std::uint8_t> start, IconEntry* entry);

// The entry's bytes as an icon file of that one entry.
std::vector<std::uint8_t> OneEntryIcon(std::span<const std::uint8_t> file, const IconEntry& entry);

}  // namespace Gdiplus
