// Packed device-independent pictures (a 40-byte-or-larger info header, a
// colour table for 1, 4 and 8 bits per pixel, then the rows, bottom-up when
// the height is positive) turned into clip bitmaps. Every size in the header
// is checked against the bytes actually present.
#pragma once
#include <string_view>

#include "clips/clip_bitmap.h"

// Largest width or height accepted for a thumbnail.
inline constexpr int PACKED_DIB_MAX_SIDE = 4096;
// Largest width or height of a decoded thumbnail: nothing draws one larger,
// so a larger picture is shrunk while it is decoded and never held whole.
inline constexpr int PACKED_DIB_MAX_DECODED_SIDE = 256;

enum class PackedDibStatus {
  kOk,
  kUnsupported,  // a form this reader does not decode (or no picture)
  kDamaged,      // rows missing or padding bits set: bytes were lost or overwritten
};

// A 32-bit top-down copy (bytes B, G, R, 255) of an uncompressed picture of
// 1, 4, 8, 16 (5-5-5), 24 or 32 bits per pixel, at most
// PACKED_DIB_MAX_DECODED_SIDE on a side (larger ones are averaged down, the
// proportions kept); none for anything malformed, with the reason in *status.
// With status asked for, a set padding bit also counts as damage: the
// effect files are written with clear padding, while pictures from other
// sources are not held to it.
ClipBitmapPtr DecodePackedDib(std::string_view bytes, PackedDibStatus* status = nullptr);
