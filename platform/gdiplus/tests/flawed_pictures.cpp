/*
 * Makes flawed test pictures by editing the bytes of an encoded JPEG, PNG or GIF, without decoding
 * it. The editing functions find their place by a marker or by walking the chunks or blocks, then
 * return a changed copy, so the caller keeps the original to compare with. Input that lacks the
 * place looked for throws std::invalid_argument rather than coming back unflawed.
 */
#include "flawed_pictures.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "gradient_jpeg.h"

namespace flawed_pictures {
namespace {

void PutBigEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
std::uint32_t BigEndian32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// count bytes that hold no 0xFF inserted at at.
Bytes WithStrayBytes(const Bytes& bytes, std::size_t at, int count) {
  // Position 0 is refused because bytes there would displace the signature; a position equal to
  // the size appends.
  if (at == 0 || at > bytes.size()) throw std::invalid_argument("no place for the stray bytes");
  Bytes flawed(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  // The values cycle from 0x11 to 0x88, so none is 0xFF, which would begin a JPEG marker.
  for (int i = 0; i < count; ++i) flawed.push_back(static_cast<std::uint8_t>(0x11 * (i % 8 + 1)));
  flawed.insert(flawed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return flawed;
}

// Where the first chunk of type starts (its length field), past the
// signature.
std::size_t PngChunkAt(const Bytes& png, const char* type) {
  // The 12 is the length field, type and CRC, which the stored length leaves out: IHDR at 8 with
  // 13 bytes of data leads to the next chunk at 33.
  for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + BigEndian32(png.data() + at))
    if (std::memcmp(png.data() + at + 4, type, 4) == 0) return at;
  throw std::invalid_argument(std::string("no ") + type + " chunk");
}

void PutLittleEndian16(std::uint8_t* at, int value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

}  // namespace

Bytes RestartJpeg(int width, int height) { return test_pictures::GradientJpeg(width, height, {.restart_rows = 1}); }

Bytes StrayBytesBeforeEnd(const Bytes& jpeg, int count) {
  if (jpeg.size() < 4 || jpeg[jpeg.size() - 2] != 0xFF || jpeg[jpeg.size() - 1] != 0xD9)
    throw std::invalid_argument("no end marker");
  return WithStrayBytes(jpeg, jpeg.size() - 2, count);
}

Bytes StrayBytesBeforeRestart(const Bytes& jpeg, int count) {
  // Entropy-coded data follows its own 0xFF bytes with a zero, so such a pair within it is a real
  // restart marker.
  for (std::size_t at = 2; at + 1 < jpeg.size(); ++at)
    if (jpeg[at] == 0xFF && jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7) return WithStrayBytes(jpeg, at, count);
  throw std::invalid_argument("no restart marker");
}

Bytes BadTextChunk(const Bytes& png) {
  const std::size_t header = PngChunkAt(png, "IHDR");
  const std::size_t after = header + 12 + BigEndian32(png.data() + header);
  const std::string text = "Comment";
  const std::string value = "made by the tests";
  Bytes chunk(8);
  PutBigEndian32(chunk.data(), static_cast<std::uint32_t>(text.size() + 1 + value.size()));
  std::memcpy(chunk.data() + 4, "tEXt", 4);
  chunk.insert(chunk.end(), text.begin(), text.end());
  chunk.push_back(0);
  chunk.insert(chunk.end(), value.begin(), value.end());
  // The CRC covers type and data but not the length field, hence the 4 skipped.
  const auto crc = static_cast<std::uint32_t>(crc32(0L, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
  chunk.resize(chunk.size() + 4);
  // XOR with a non-zero constant changes any CRC, so the stored one cannot match.
  PutBigEndian32(chunk.data() + chunk.size() - 4, crc ^ 0x5A5A5A5Au);
  Bytes flawed(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(after));
  flawed.insert(flawed.end(), chunk.begin(), chunk.end());
  flawed.insert(flawed.end(), png.begin() + static_cast<std::ptrdiff_t>(after), png.end());
  return flawed;
}

Bytes BadChunkCrc(const Bytes& png, const std::string& type) {
  Bytes flawed = png;
  const std::size_t at = PngChunkAt(png, type.c_str());
  // Skips length, type and data to the last of the four CRC bytes; one flipped bit there leaves
  // the data intact.
  flawed[at + 8 + BigEndian32(png.data() + at) + 3] ^= 0x01;
  return flawed;
}

Bytes FrameOnALargerScreen(const Bytes& gif, int screen_width, int screen_height, int left, int top) {
  if (gif.size() < 13) throw std::invalid_argument("no GIF header");
  Bytes moved = gif;
  PutLittleEndian16(moved.data() + 6, screen_width);
  PutLittleEndian16(moved.data() + 8, screen_height);
  // A global colour table, when flagged, holds 2 to 256 colours of 3 bytes: size bits of 7 give
  // 768 bytes, so blocks start at 781.
  std::size_t at = 13 + (gif[10] & 0x80 ? 3 * (std::size_t{2} << (gif[10] & 7)) : 0);
  while (at < gif.size() && gif[at] == 0x21) {
    // Past the introducer and label, sub-blocks run until one of length zero.
    at += 2;
    while (at < gif.size() && gif[at]) at += 1 + gif[at];
    ++at;
  }
  if (at + 10 > gif.size() || gif[at] != 0x2C) throw std::invalid_argument("no image descriptor");
  // Only the position changes; the frame keeps its width and height.
  PutLittleEndian16(moved.data() + at + 1, left);
  PutLittleEndian16(moved.data() + at + 3, top);
  return moved;
}

}  // namespace flawed_pictures
