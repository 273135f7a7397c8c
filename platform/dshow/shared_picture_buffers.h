// Picture memory shared by every video decoder of the process. FFmpeg gives
// each decoder pools of its own, which start empty and are zeroed as they
// fill: a timeline opens a decoder per clip, so every clip paid again for
// fresh, zeroed frames while the clip before it was letting the same amount
// go. Here a decoder takes the blocks that others gave back (of the same
// size), and only new blocks are zeroed. Blocks of a size are kept while an
// open decoder uses that size, and let go when the last one closes.
#pragma once
#include <cstddef>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vs::dshow {

// One decoder's use of the shared blocks, for the decoder's lifetime.
class SharedPictureBuffers {
 public:
  SharedPictureBuffers() = default;
  // Lets go the kept blocks of the sizes no other open decoder uses (blocks
  // that frames still hold go when those frames are let go).
  ~SharedPictureBuffers();
  SharedPictureBuffers(const SharedPictureBuffers&) = delete;
  SharedPictureBuffers& operator=(const SharedPictureBuffers&) = delete;

  // Has codec (a video decoder not yet opened) take its pictures from the
  // shared blocks on this use's account; codec must not outlive it. Kinds
  // of picture the blocks do not suit (palettes, hardware frames, decoders
  // that cannot take outside memory) still get FFmpeg's own buffers.
  void ServeDecoder(AVCodecContext* codec);
};

// Blocks that exist now (kept for reuse or held by frames): for tests.
std::size_t SharedPictureBlocksAlive();
// Blocks made since the program started: for tests.
std::size_t SharedPictureBlocksMade();

}  // namespace vs::dshow
