#include "epn/epn_picture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "epn/epn_check.h"
#include "epn/epn_file.h"
#include "gdiplus/bitmap_layout.h"

namespace pictures {

std::unique_ptr<Gdiplus::Image> DecodeScrambledPicture(std::span<const std::uint8_t> file) {
  std::vector<std::uint8_t> picture;
  if (file.size() > kMaxPictureFileBytes || DescrambleEpn(file, &picture) != EpnStatus::Ok || picture.empty())
    return nullptr;
  auto image = Gdiplus::Image::FromMemory(picture.data(), picture.size());
  return image->GetLastStatus() == Gdiplus::Ok ? std::move(image) : nullptr;
}

namespace {
// Enough of a file for its count, every scrambled byte and a bitmap's two
// headers after them.
constexpr std::size_t kStartBytes = 4 + kMaxScrambledBytes + 64;
}  // namespace

bool EpnPictureIntact(std::span<const std::uint8_t> file) {
  if (file.size() > kMaxPictureFileBytes) return false;
  // Its start descrambled tells a plain bitmap, whole from its headers and
  // length; any other picture is decoded.
  std::vector<std::uint8_t> start;
  if (DescrambleEpn(file.first(std::min(file.size(), kStartBytes)), &start) != EpnStatus::Ok) return false;
  if (Gdiplus::PlainBitmapWhole(start, file.size() - 4)) return true;
  return DecodeScrambledPicture(file) != nullptr;
}

}  // namespace pictures
