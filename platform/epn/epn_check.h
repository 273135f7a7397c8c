// Whether a .epn file holds a picture the effect plug-ins can draw, for
// callers that need the answer but no picture (the package installer).
#pragma once
#include <cstdint>
#include <span>

namespace pictures {

// The file's layout is accepted and its picture decodes whole, without
// damage its stream reports (a failed chunk CRC, corrupt JPEG data, a cut
// stream). A plain bitmap, which has nothing more to check, is answered
// from its headers and length (gdiplus/bitmap_layout.h), undecoded.
bool EpnPictureIntact(std::span<const std::uint8_t> file);

}  // namespace pictures
