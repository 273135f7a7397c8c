// The picture a .epn file holds, decoded: what the effect plug-ins draw and
// what the package installer requires of every data file it writes, so
// that both refuse the same files.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "gdiplus/image.h"

namespace pictures {

// None for a refused layout, a file larger than kMaxPictureFileBytes, or a
// picture that does not decode whole (damage its stream reports included).
std::unique_ptr<Gdiplus::Image> DecodeScrambledPicture(std::span<const std::uint8_t> file);

}  // namespace pictures
