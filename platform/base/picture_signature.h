// The picture formats the program decodes, told from a file's first bytes,
// never from its name: BMP, GIF, JPEG, PNG, TIFF and ICO. Any other bytes
// (SVG, TGA, a renamed document) are refused before a decoding library sees
// them: a library that guesses the format for itself may take the file for
// something it decodes at great cost or not safely.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace vs {

enum class PictureFormat { kNone, kBmp, kGif, kJpeg, kPng, kTiff, kIco };

// Enough of a file's start to tell its format.
inline constexpr std::size_t kPictureSignatureBytes = 8;

// The format whose signature start begins with; kNone for any other bytes,
// or too few of them.
PictureFormat PictureFormatOf(std::span<const std::uint8_t> start);

// "BMP", "GIF", "JPEG", "PNG", "TIFF", "ICO"; for kNone, "no BMP, GIF,
// JPEG, PNG, TIFF or ICO".
const char* PictureFormatName(PictureFormat format);

// The file at path begins as a picture of one of the formats (kNone when it
// cannot be read).
PictureFormat PictureFormatOfFile(const char* path);

}  // namespace vs
