// A BMP file stored plainly (pixels uncompressed, no colour masks, the
// pixels right after the colour table) carries no checksum: its headers
// and its length say all there is to know of its integrity, and decoding
// its pixels adds nothing. Large effect pictures are such files, so the
// package reader checks them this way instead of decoding megabytes.
#pragma once
#include <cstdint>
#include <span>

#include "gdiplus/image.h"
#include "gdiplus/picture_decode.h"

namespace Gdiplus {

// True when start (the file's first bytes, at least its two headers) is a
// BMP in that plain layout (an information header of 40, 108 or 124 bytes,
// 1, 4, 8, 16, 24 or 32 bits a pixel, a size the loader decodes, of at most
// max_pixels) and a file of total_size bytes holds every row; outcome,
// when given, then receives a decoded BMP of its size. False only says that
// the headers alone cannot tell: the picture must then be decoded.
bool PlainBitmapWhole(std::span<const std::uint8_t> start, std::uint64_t total_size,
                      std::int64_t max_pixels = kMaxImagePixels, PictureOutcome* outcome = nullptr);

}  // namespace Gdiplus
