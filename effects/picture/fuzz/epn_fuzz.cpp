// libFuzzer target of the .epn reader: any bytes are read without touching
// memory outside them, whatever is accepted is exactly the file again when
// scrambled with the count it declared, and the picture inside decodes (or
// is refused) without ever holding more pixels than a picture may.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "epn/epn_file.h"
#include "picture/picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> picture;
  if (pictures::DescrambleEpn({data, size}, &picture) != pictures::EpnStatus::Ok) return 0;
  if (picture.size() != size - 4) std::abort();
  const auto n = static_cast<std::int32_t>(~(std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                             std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24));
  const std::vector<std::uint8_t> again = pictures::ScrambleEpn(picture, n);
  if (again != std::vector<std::uint8_t>(data, data + size)) std::abort();
  if (auto image = pictures::DecodeScrambledPicture({data, size}))
    if (std::uint64_t(image->GetWidth()) * image->GetHeight() > Gdiplus::kMaxImagePixels) std::abort();
  return 0;
}
