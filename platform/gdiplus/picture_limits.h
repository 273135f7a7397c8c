// What a picture may claim before a check gives up on it: its header's
// pixel count and, for a progressive JPEG, its scans for each colour
// component (0: any number).
#pragma once
#include <cstdint>

namespace Gdiplus {

struct PictureLimits {
  std::int64_t max_pixels;
  int max_scans_per_component;
};

}  // namespace Gdiplus
