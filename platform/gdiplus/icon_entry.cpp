/*
 * Finds the first entry in an icon's directory and rebuilds the file as an icon holding that entry
 * alone. FirstIconEntry fills an IconEntry from the leading bytes; OneEntryIcon then takes it
 * together with the whole file.
 */
#include "gdiplus/icon_entry.h"

#include <algorithm>

namespace Gdiplus {
namespace {

constexpr std::size_t kDirectoryBytes = 6, kRecordBytes = 16;
// Where a record keeps its entry's size and offset.
constexpr std::size_t kSizeAt = 8, kOffsetAt = 12;

std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
void PutLittleEndian32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

bool FirstIconEntry(std::span<const std::uint8_t> start, IconEntry* entry) {
  // Bytes 2 and 3 are a little-endian type that must be 1, and bytes 4 and 5 a count that must not
  // be 0: 00 00 01 00 02 00 passes, with two entries.
  if (start.size() < kIconStartBytes || start[0] || start[1] || start[2] != 1 || start[3] || (!start[4] && !start[5]))
    return false;
  const std::uint8_t* record = start.data() + kDirectoryBytes;
  entry->size = LittleEndian32(record + kSizeAt);
  entry->offset = LittleEndian32(record + kOffsetAt);
  // An offset below 22 would point into the directory or the first record itself.
  return entry->size > 0 && entry->offset >= kIconStartBytes;
}

std::vector<std::uint8_t> OneEntryIcon(std::span<const std::uint8_t> file, const IconEntry& entry) {
  std::vector<std::uint8_t> icon(kIconStartBytes + entry.size);
  std::copy_n(file.begin(), kIconStartBytes, icon.begin());
  // Nothing here checks the range, so the caller must ensure that offset + size lies within file.
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(entry.offset), entry.size, icon.begin() + kIconStartBytes);
  // The copied header still holds the old count and offset. The record's size field stays right,
  // because the data keeps its length.
  icon[4] = 1, icon[5] = 0;
  PutLittleEndian32(icon.data() + kDirectoryBytes + kOffsetAt, static_cast<std::uint32_t>(kIconStartBytes));
  return icon;
}

}  // namespace Gdiplus
