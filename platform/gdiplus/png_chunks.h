// A PNG file's chunks followed as its bytes arrive: the image loader drops
// a chunk whose CRC fails when the chunk is not needed for the pixels, so
// a picture that must be exactly what was written has its critical chunks
// (header, palette, data, end) matched with their CRCs here, up to the end
// chunk (what follows that is no part of the picture). An ancillary chunk
// whose CRC fails (a text, a gamma) is dropped by the loader as it drops
// it, and the picture stands.
#pragma once
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "gdiplus/split_field.h"

namespace Gdiplus {

class PngChunkWalk {
 public:
  // False once the bytes so far break the signature or a critical chunk's
  // CRC.
  bool Add(std::span<const std::uint8_t> bytes);
  // The end chunk arrived whole, every chunk before it intact.
  bool Ended() const { return stage_ == Stage::kEnded; }

 private:
  enum class Stage { kSignature, kHead, kData, kCrc, kEnded, kBroken };
  Stage stage_ = Stage::kSignature;
  SplitField<8> field_;
  std::uint32_t data_left_ = 0;
  uLong crc_ = 0;
  bool end_chunk_ = false;
  bool critical_ = false;
};

}  // namespace Gdiplus
