// Pictures with a flaw that the decoding libraries pass over, decoding the
// picture whole (so GDI+ shows them), and their kin whose flaw is damage;
// made from a picture's bytes by the tests of every layer that decodes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace flawed_pictures {

using Bytes = std::vector<std::uint8_t>;

// A JPEG of a gradient with a restart marker after every row of blocks.
Bytes RestartJpeg(int width, int height);
// The JPEG with count stray bytes (no marker's) before its end marker, as
// some cameras and encoders leave them: libjpeg warns and decodes whole.
// (The entropy decoder reads a few bytes ahead, so the first few stray
// bytes may pass unseen: 8 make it warn of at least one.)
Bytes StrayBytesBeforeEnd(const Bytes& jpeg, int count = 8);
// The JPEG with count stray bytes before its first restart marker: the
// data around them is out of step, damage.
Bytes StrayBytesBeforeRestart(const Bytes& jpeg, int count = 8);

// The PNG with a text chunk after its header whose CRC fails: the decoder
// drops that ancillary chunk and decodes.
Bytes BadTextChunk(const Bytes& png);
// The PNG with the CRC of its first chunk of this type (a critical one:
// "IHDR", "IDAT") failing: damage.
Bytes BadChunkCrc(const Bytes& png, const std::string& type);

// The one-frame GIF with its logical screen made screen_width x
// screen_height and its frame moved to (left, top): GDI+ shows the frame
// there, the rest of the screen transparent.
Bytes FrameOnALargerScreen(const Bytes& gif, int screen_width, int screen_height, int left, int top);

}  // namespace flawed_pictures
