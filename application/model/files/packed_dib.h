// Packed device-independent pictures (a 40-byte-or-larger info header, a
// colour table for 1, 4 and 8 bits per pixel, then the rows, bottom-up when
// the height is positive) turned into clip bitmaps. Every size in the header
// is checked against the bytes actually present.
#pragma once
#include <string_view>

#include "clips/clip_bitmap.h"

// Largest width or height accepted for a thumbnail.
inline constexpr int PACKED_DIB_MAX_SIDE = 4096;

// A 32-bit top-down copy (bytes B, G, R, 255) of an uncompressed picture of
// 1, 4, 8, 16 (5-5-5), 24 or 32 bits per pixel; none for anything malformed.
ClipBitmapPtr DecodePackedDib(std::string_view bytes);
