/*
 * Decides from a bitmap's headers and the file's length alone whether an uncompressed picture is
 * complete, so that it need not be decoded. The checks run from signature to header fields, size,
 * colour table and pixel data, each relying on values the earlier ones accepted. A false result
 * means only that the headers did not settle it: CheckEpnPicture then decodes the picture.
 */
#include "gdiplus/bitmap_layout.h"

namespace Gdiplus {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;

// Each byte is widened to unsigned first, as shifting a promoted int by 24 could reach its sign
// bit.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t LittleEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// These are the sizes of the Windows info header and its version 4 and 5 forms, which begin with
// the same 40 bytes, so the field offsets used below hold for all three.
bool KnownInfoHeader(std::uint32_t size) { return size == 40 || size == 108 || size == 124; }
bool KnownDepth(std::uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// total_size counts the picture's own bytes, without the 4-byte .epn count, while start may hold
// only its beginning. The outcome is written only when the result is true.
bool PlainBitmapWhole(std::span<const std::uint8_t> start, std::uint64_t total_size, std::int64_t max_pixels,
                      PictureOutcome* outcome) {
  if (start.size() < kFileHeaderBytes + kInfoHeaderBytes || start[0] != 'B' || start[1] != 'M') return false;
  const std::uint8_t* info = start.data() + kFileHeaderBytes;
  const std::uint32_t pixels_at = LittleEndian32(start.data() + 10), info_size = LittleEndian32(info);
  const auto width = static_cast<std::int32_t>(LittleEndian32(info + 4));
  const auto height = static_cast<std::int32_t>(LittleEndian32(info + 8));
  const std::uint16_t planes = LittleEndian16(info + 12), bits = LittleEndian16(info + 14);
  const std::uint32_t compression = LittleEndian32(info + 16), colours_used = LittleEndian32(info + 32);
  if (!KnownInfoHeader(info_size) || planes != 1 || !KnownDepth(bits) || compression != kUncompressed) return false;
  // A negative height stores the rows top down.
  const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
  // rows is 64 bits wide, so the product cannot overflow even for the largest 32-bit sizes.
  if (!DecodableSize(width, rows) || width * rows > max_pixels) return false;
  // Up to 8 bits a pixel index a colour table: 2^bits entries unless the
  // header names fewer. Deeper pixels take none here.
  std::uint64_t colours = 0;
  if (bits <= 8) {
    colours = colours_used ? colours_used : std::uint64_t{1} << bits;
    if (colours > std::uint64_t{1} << bits) return false;
  } else if (colours_used != 0) {
    return false;
  }
  // The pixels must follow the colour table directly: at 14 + 40 + 4 * 256 = 1078 for a full 8-bit
  // table, at 54 for 24 bits with the short header.
  if (pixels_at != kFileHeaderBytes + info_size + 4 * colours) return false;
  // Rows are padded to 4 bytes; the loader needs every one of them whole.
  const std::uint64_t row = (std::uint64_t{static_cast<std::uint32_t>(width)} * bits + 31) / 32 * 4;
  // The first comparison keeps the unsigned subtraction from wrapping. Three pixels of 24 bits are
  // 72 bits and take a row of 12 bytes, so two rows after a 54-byte header need 78 bytes; extra
  // bytes at the end are accepted.
  if (total_size < pixels_at || total_size - pixels_at < row * static_cast<std::uint64_t>(rows)) return false;
  if (outcome) *outcome = {vs::PictureFormat::kBmp, PictureFault::kNone, width, rows};
  return true;
}

}  // namespace Gdiplus
