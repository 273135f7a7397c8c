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
  vs::MemoryChunks source(picture);
  auto image = Gdiplus::Image::Decode(source, kEffectPictureLimits);
  return image->GetLastStatus() == Gdiplus::Ok ? std::move(image) : nullptr;
}

namespace {
// Enough of a file for its count, every scrambled byte and a bitmap's two
// headers after them.
constexpr std::size_t kStartBytes = 4 + kMaxScrambledBytes + 64;
}  // namespace

EpnCheck CheckEpnPicture(vs::ChunkSource& file, std::uint64_t size, const Gdiplus::PictureLimits& limits) {
  EpnCheck check;
  if (size > kMaxPictureFileBytes) {
    check.layout = EpnStatus::FileTooLarge;
    return check;
  }
  // Its start unscrambled tells a plain bitmap, whole from its headers and
  // length; any other picture is decoded from there on.
  vs::StartedChunks picture(file, kStartBytes);
  std::vector<std::uint8_t> start;
  check.layout = DescrambleEpn(picture.Start(), &start);
  if (check.layout != EpnStatus::Ok) {
    // A stop cuts the file short, as no layout is.
    if (limits.Stopped()) check = {EpnStatus::Ok, {.fault = Gdiplus::PictureFault::kStopped}};
    return check;
  }
  if (Gdiplus::PlainBitmapWhole(start, size - 4, limits.max_pixels, &check.picture)) return check;
  picture.Start() = std::move(start);
  check.picture = Gdiplus::DecodePicture(picture, limits, Gdiplus::PictureUse::kCheck);
  return check;
}

bool EpnPictureIntact(vs::ChunkSource& file, std::uint64_t size) { return CheckEpnPicture(file, size).Intact(); }

bool EpnPictureIntact(std::span<const std::uint8_t> file) {
  vs::MemoryChunks source(file);
  return EpnPictureIntact(source, file.size());
}

}  // namespace pictures
