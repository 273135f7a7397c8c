// What a picture may claim before its decode gives up on it: its header's
// pixel count and, for a progressive JPEG, its scans for each colour
// component (0: any number); and a stop that, once set (from any thread),
// ends the decode within a small piece of its work.
#pragma once
#include <atomic>
#include <cstdint>

namespace Gdiplus {

struct PictureLimits {
  std::int64_t max_pixels;
  int max_scans_per_component;
  const std::atomic<bool>* stop = nullptr;

  bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

}  // namespace Gdiplus
