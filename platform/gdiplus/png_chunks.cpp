/*
 * Walks a PNG as a state machine that keeps its place between calls, so a piece may end anywhere,
 * even inside a length or a CRC. Each chunk passes through head, data and CRC, and its data is
 * only summed, never stored. The ended and broken stages are final and take no more bytes.
 */
#include "gdiplus/png_chunks.h"

#include <algorithm>
#include <cstring>

namespace Gdiplus {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  // The bytes 00 00 01 02 give 258.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

bool PngChunkWalk::Add(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && stage_ != Stage::kEnded && stage_ != Stage::kBroken) {
    switch (stage_) {
      case Stage::kSignature:
        if (field_.Gather(bytes, &at, sizeof kSignature))
          stage_ = std::memcmp(field_.Bytes(), kSignature, sizeof kSignature) == 0 ? Stage::kHead : Stage::kBroken;
        break;
      case Stage::kHead:
        // The length, then the type, which the CRC covers with the data.
        if (!field_.Gather(bytes, &at, 8)) break;
        data_left_ = BigEndian32(field_.Bytes());
        crc_ = crc32(crc32(0L, Z_NULL, 0), field_.Bytes() + 4, 4);
        end_chunk_ = std::memcmp(field_.Bytes() + 4, "IEND", 4) == 0;
        // The case of a type's first letter tells: upper for critical.
        critical_ = (field_.Bytes()[4] & 0x20) == 0;
        stage_ = data_left_ ? Stage::kData : Stage::kCrc;
        break;
      case Stage::kData: {
        const std::size_t taken = std::min<std::size_t>(data_left_, bytes.size() - at);
        // The sum carries on across pieces: ten bytes taken as four and six end in the same CRC as
        // ten at once.
        crc_ = crc32_z(crc_, bytes.data() + at, taken);
        at += taken;
        data_left_ -= static_cast<std::uint32_t>(taken);
        if (!data_left_) stage_ = Stage::kCrc;
        break;
      }
      case Stage::kCrc:
        if (!field_.Gather(bytes, &at, 4)) break;
        if (BigEndian32(field_.Bytes()) != crc_ && critical_)
          stage_ = Stage::kBroken;
        else
          stage_ = end_chunk_ ? Stage::kEnded : Stage::kHead;
        break;
      case Stage::kEnded:
      case Stage::kBroken: break;
    }
  }
  // True also while the file is unfinished; Ended tells the two apart.
  return stage_ != Stage::kBroken;
}

}  // namespace Gdiplus
