/*
 * Reads the entry count and the picture's size from a TIFF's first directory, straight from the
 * bytes and without libtiff. The header gives byte order and directory offset, then the entries
 * are scanned for the two size tags. A bad header or an offset outside the file yields nothing,
 * but a directory cut short still yields its declared count.
 */
#include "gdiplus/tiff_directory.h"

#include <algorithm>

namespace Gdiplus {
namespace {

constexpr std::uint16_t kImageWidthTag = 256, kImageLengthTag = 257;
constexpr std::uint16_t kShortType = 3, kLongType = 4;
// A 2-byte count, then entries of a tag, a type, a count and a value.
constexpr std::uint64_t kEntryBytes = 12;

// Reads unsigned values of the file's byte order, bounds checked.
class TiffBytesReader {
 public:
  TiffBytesReader(std::span<const std::uint8_t> file, bool little) : file_(file), little_(little) {}
  // Subtracts rather than adding at and count, so a huge offset cannot wrap around.
  bool Has(std::uint64_t at, std::uint64_t count) const { return at <= file_.size() && count <= file_.size() - at; }
  // Callers check the range first. Bytes are taken most significant first: little-endian 2A 00 is
  // read backwards, giving 42.
  std::uint64_t Value(std::uint64_t at, int bytes) const {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint64_t byte = file_[at + (little_ ? bytes - 1 - i : i)];
      value = value << 8 | byte;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> file_;
  bool little_;
};

}  // namespace

std::optional<TiffDirectoryHead> FirstTiffDirectoryHead(std::span<const std::uint8_t> file) {
  if (file.size() < 8 || file[0] != file[1] || (file[0] != 'I' && file[0] != 'M')) return std::nullopt;
  const TiffBytesReader in(file, file[0] == 'I');
  if (in.Value(2, 2) != 42) return std::nullopt;
  const std::uint64_t directory = in.Value(4, 4);
  if (!in.Has(directory, 2)) return std::nullopt;
  TiffDirectoryHead head;
  head.entries = static_cast<std::uint32_t>(in.Value(directory, 2));
  const std::uint64_t first = directory + 2;
  // Whole entries only: 30 bytes left hold 2.
  const std::uint64_t readable = (file.size() - std::min<std::uint64_t>(first, file.size())) / kEntryBytes;
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(head.entries, readable); ++i) {
    const std::uint64_t at = first + i * kEntryBytes;
    const auto tag = in.Value(at, 2), type = in.Value(at + 2, 2), count = in.Value(at + 4, 4);
    if ((tag != kImageWidthTag && tag != kImageLengthTag) || count != 1) continue;
    // A short fills just the first two bytes of the value field, in either byte order. A repeated
    // tag overwrites the earlier value.
    if (type != kShortType && type != kLongType) continue;
    (tag == kImageWidthTag ? head.width : head.height) =
        static_cast<std::uint32_t>(in.Value(at + 8, type == kShortType ? 2 : 4));
  }
  return head;
}

}  // namespace Gdiplus
