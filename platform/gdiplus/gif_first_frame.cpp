/*
 * Walks a GIF's blocks as a state machine that can stop at any byte and resume with the next
 * chunk. Take calls Step until the chunk is used up or the stage is ended or broken; each Step
 * handles one field, or as much of it as has arrived, and picks the next stage. Colour tables and
 * data sub-blocks share skip_, the count of bytes still to pass over.
 */
#include "gdiplus/gif_first_frame.h"

#include <algorithm>
#include <cstring>

namespace Gdiplus {
namespace {

constexpr std::size_t kHeaderBytes = 13, kFrameBytes = 9;
constexpr std::uint8_t kExtension = 0x21, kFrame = 0x2C;

// The low byte comes first: 0x40 0x01 gives 320.
int LittleEndian16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
// A packed field's colour table: 3 x 2^(n + 1) bytes when its flag is set.
std::size_t ColourTableBytes(std::uint8_t packed) { return packed & 0x80 ? 3 * (std::size_t{2} << (packed & 7)) : 0; }

}  // namespace

std::span<const std::uint8_t> GifFirstFrame::Take(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && stage_ != Stage::kEnded && stage_ != Stage::kBroken) Step(bytes, &at);
  // A break discards the whole chunk, even its good leading bytes. After the end, at stays 0 and
  // the result is empty.
  return stage_ == Stage::kBroken ? std::span<const std::uint8_t>() : bytes.first(at);
}

void GifFirstFrame::Step(std::span<const std::uint8_t> bytes, std::size_t* at) {
  switch (stage_) {
    case Stage::kHeader:
      // An incomplete field leaves the stage as it is, so the next call goes on gathering it.
      if (!field_.Gather(bytes, at, kHeaderBytes)) return;
      if (std::memcmp(field_.Bytes(), "GIF8", 4) != 0) {
        stage_ = Stage::kBroken;
        return;
      }
      screen_width = LittleEndian16(field_.Bytes() + 6);
      screen_height = LittleEndian16(field_.Bytes() + 8);
      // A packed byte of 0xF7 has the flag set and 7 in its low bits: 3 * 256 = 768 bytes.
      skip_ = ColourTableBytes(field_.Bytes()[10]);
      stage_ = skip_ ? Stage::kGlobalTable : Stage::kBlock;
      return;
    case Stage::kGlobalTable:
    case Stage::kLocalTable:
    case Stage::kSubBlock: {
      // A 768-byte table with 500 bytes left in the chunk leaves 268 for the next call.
      const std::size_t taken = std::min(skip_, bytes.size() - *at);
      *at += taken;
      skip_ -= taken;
      if (skip_) return;
      stage_ = stage_ == Stage::kGlobalTable  ? Stage::kBlock
               : stage_ == Stage::kLocalTable ? Stage::kCodeSize
                                              : Stage::kSubBlockSize;
      return;
    }
    case Stage::kBlock: {
      const std::uint8_t introducer = bytes[(*at)++];
      stage_ = introducer == kExtension ? Stage::kLabel : introducer == kFrame ? Stage::kFrame : Stage::kBroken;
      return;
    }
    case Stage::kLabel:
      // The label's value is not looked at: every extension is passed over as a chain of
      // sub-blocks.
      ++*at;
      in_frame_ = false;
      stage_ = Stage::kSubBlockSize;
      return;
    case Stage::kFrame:
      if (!field_.Gather(bytes, at, kFrameBytes)) return;
      frame_width = LittleEndian16(field_.Bytes() + 4);
      frame_height = LittleEndian16(field_.Bytes() + 6);
      skip_ = ColourTableBytes(field_.Bytes()[8]);
      stage_ = skip_ ? Stage::kLocalTable : Stage::kCodeSize;
      return;
    case Stage::kCodeSize:
      ++*at;
      in_frame_ = true;
      stage_ = Stage::kSubBlockSize;
      return;
    case Stage::kSubBlockSize:
      skip_ = bytes[(*at)++];
      // A size of 0 closes the chain; in_frame_ tells whether that ends the walk or leads to
      // another block.
      stage_ = skip_ ? Stage::kSubBlock : in_frame_ ? Stage::kEnded : Stage::kBlock;
      return;
    case Stage::kEnded:
    case Stage::kBroken: return;
  }
}

}  // namespace Gdiplus
