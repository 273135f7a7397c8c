#include "epn/epn_picture.h"

#include <utility>
#include <vector>

#include "epn/epn_check.h"
#include "epn/epn_file.h"

namespace pictures {

std::unique_ptr<Gdiplus::Image> DecodeScrambledPicture(std::span<const std::uint8_t> file) {
  std::vector<std::uint8_t> picture;
  if (file.size() > kMaxPictureFileBytes || DescrambleEpn(file, &picture) != EpnStatus::Ok || picture.empty())
    return nullptr;
  auto image = Gdiplus::Image::FromMemory(picture.data(), picture.size());
  return image->GetLastStatus() == Gdiplus::Ok ? std::move(image) : nullptr;
}

bool EpnPictureIntact(std::span<const std::uint8_t> file) { return DecodeScrambledPicture(file) != nullptr; }

}  // namespace pictures
