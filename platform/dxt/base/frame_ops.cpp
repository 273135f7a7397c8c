/*
 * Checks frames before an effect draws on them and copies the pass-through frame when drawing
 * fails.
 */
#include "dxt/base/frame_ops.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vs {

bool FrameMatches(const DXFrame& frame, LONG width, LONG height) {
  if (!frame.data || frame.width != width || frame.height != height) return false;
  // 32-bit pixels must be aligned, and so must every row.
  if (reinterpret_cast<std::uintptr_t>(frame.data) % 4 != 0 || frame.stride % 4 != 0) return false;
  const std::ptrdiff_t row_bytes = static_cast<std::ptrdiff_t>(width) * 4;
  // The absolute value admits bottom-up frames: at width 4 a row needs 16 bytes, so a stride of
  // -16 passes and 12 does not.
  return std::llabs(static_cast<long long>(frame.stride)) >= row_bytes;
}

void CopyFrame(const DXFrame& source, const DXFrame& target) {
  if (source.data == target.data && source.stride == target.stride) return;
  const std::size_t row_bytes = static_cast<std::size_t>(source.width) * 4;
  for (LONG y = 0; y < source.height; ++y) std::memmove(target.Row(y), source.Row(y), row_bytes);
}

}  // namespace vs
