// The first directory of a TIFF as its bytes give it, read before libtiff
// sees the file: how many entries it declares (libtiff reads them all,
// each unknown tag at a cost that grows with those before it) and the
// picture's size, which bounds what libtiff may allocate. Only a classic
// TIFF reaches the decoder: a BigTIFF is no format GDI+ reads, and its
// signature is refused before.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace Gdiplus {

struct TiffDirectoryHead {
  std::uint32_t entries = 0;
  // 0 when the directory holds no such tag (libtiff then refuses it).
  std::uint32_t width = 0, height = 0;
};

// The head of a classic TIFF's first directory; none when the file is no
// classic TIFF or its directory's count lies past its end (left for
// libtiff to report).
std::optional<TiffDirectoryHead> FirstTiffDirectoryHead(std::span<const std::uint8_t> file);

}  // namespace Gdiplus
