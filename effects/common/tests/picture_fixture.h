// Test pictures for the effect plug-ins: made with the ffmpeg command (PNG,
// JPEG, BMP from its test sources), written as .epn files with the format's
// writing rule, and read back as pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gdiplus/image.h"

namespace picture_test {

std::vector<std::uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// An ffmpeg lavfi source ("color=c=red:s=64x48", "testsrc2=s=96x72") as a
// one-frame picture file whose format follows the file name's extension.
// extra: further output options (for instance "-pix_fmt rgba").
bool MakePicture(const std::string& path, const std::string& source, const std::string& extra = "");
// One ffmpeg run writing the source's first frame to several files.
bool MakePictures(const std::vector<std::string>& paths, const std::string& source);

// A .epn file of the picture file at picture_path, with n bytes scrambled.
bool MakeEpn(const std::string& epn_path, const std::string& picture_path, std::int32_t n = 260);

// Shorthand: a solid-colour .epn picture (ffmpeg colour names or 0xRRGGBB).
bool MakeSolidEpn(const std::string& epn_path, const std::string& colour, int width, int height);

// A picture file (PNG, JPEG, BMP or GIF, by its first bytes) whose header is
// changed to claim width x height; the pixel data stays that of the small
// picture, so a few hundred bytes promise gigabytes. Empty when the format
// or its header is not recognised.
std::vector<std::uint8_t> ClaimPictureSize(std::vector<std::uint8_t> picture, std::uint32_t width,
                                           std::uint32_t height);

// Premultiplied ARGB pixels, row by row (empty for a failed image).
std::vector<std::uint32_t> PixelsOf(const Gdiplus::Image& image);

// The largest difference of one channel between two pixel rows of the same
// size (256 for rows of different sizes).
int LargestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace picture_test
