// A GIF's blocks followed as its bytes arrive, up to the end of its first
// frame: GDI+ shows a GIF's first frame, and that is all a decoder is then
// given of it, so an animation of thousands of frames costs no more than
// its first. The logical screen's size and the first frame's are known
// from their descriptors, before any of the frame's data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "gdiplus/split_field.h"

namespace Gdiplus {

class GifFirstFrame {
 public:
  // The part of bytes (the next ones of the file) that lies before the end
  // of the first frame; empty once that end has passed or the blocks broke.
  std::span<const std::uint8_t> Take(std::span<const std::uint8_t> bytes);
  // The first frame's data ended (hand the decoder the trailer byte then).
  bool Ended() const { return stage_ == Stage::kEnded; }
  // The bytes so far are no GIF's blocks (a trailer before any frame
  // included).
  bool Broken() const { return stage_ == Stage::kBroken; }

  static constexpr std::uint8_t kTrailer = 0x3B;
  // 0 until their descriptors arrived.
  int screen_width = 0, screen_height = 0, frame_width = 0, frame_height = 0;

 private:
  enum class Stage {
    kHeader,        // signature and logical screen descriptor
    kGlobalTable,   // the global colour table
    kBlock,         // an introducer: extension, frame or trailer
    kLabel,         // an extension's label
    kFrame,         // the image descriptor
    kLocalTable,    // the frame's colour table
    kCodeSize,      // the frame's first LZW code size
    kSubBlockSize,  // a data sub-block's size; 0 ends the extension or frame
    kSubBlock,      // a data sub-block's bytes
    kEnded,
    kBroken,
  };
  void Step(std::span<const std::uint8_t> bytes, std::size_t* at);

  Stage stage_ = Stage::kHeader;
  SplitField<13> field_;
  std::size_t skip_ = 0;
  // The sub-blocks read are the frame's data, not an extension's.
  bool in_frame_ = false;
};

}  // namespace Gdiplus
