// Damage that the picture loader lets through without a word: it drops a
// PNG chunk whose CRC fails when the chunk is not needed for the pixels,
// and it decodes a JPEG whose entropy-coded data is corrupt or cut short
// into grey or noise. A picture that must be exactly what was written (the
// effect data) is checked here as well.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace Gdiplus {

// False when the bytes are a PNG with a chunk that fails its CRC or no
// end chunk, or a JPEG whose decoder reports corrupt or missing data. Other
// formats carry nothing to check and pass.
bool PictureStreamIntact(const unsigned char* bytes, std::size_t size);

// The two formats whose streams carry checks of their own.
enum class PictureFormat { kPng, kJpeg };
// A file's first bytes are those of the format.
bool StartsAs(PictureFormat format, std::span<const std::uint8_t> start);

}  // namespace Gdiplus
