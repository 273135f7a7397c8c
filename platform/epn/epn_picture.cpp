#include "epn/epn_picture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "epn/epn_check.h"
#include "epn/epn_file.h"
#include "gdiplus/bitmap_layout.h"
#include "gdiplus/picture_check.h"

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
constexpr Gdiplus::PictureLimits kEffectPictureLimits{kMaxEffectPicturePixels, kMaxEffectPictureScansPerComponent};
}  // namespace

bool EpnPictureIntact(vs::ChunkSource& file, std::uint64_t size) {
  if (size > kMaxPictureFileBytes) return false;
  // Its start unscrambled tells a plain bitmap, whole from its headers and
  // length; any other picture is decoded from there on.
  vs::StartedChunks picture(file, kStartBytes);
  std::vector<std::uint8_t> start;
  if (DescrambleEpn(picture.Start(), &start) != EpnStatus::Ok || start.empty()) return false;
  if (Gdiplus::PlainBitmapWhole(start, size - 4, kMaxEffectPicturePixels)) return true;
  picture.Start() = std::move(start);
  return Gdiplus::PictureDecodesWhole(picture, kEffectPictureLimits);
}

bool EpnPictureIntact(std::span<const std::uint8_t> file) {
  vs::MemoryChunks source(file);
  return EpnPictureIntact(source, file.size());
}

}  // namespace pictures
