#include "base/chunk_source.h"

#include <algorithm>

namespace vs {

StartedChunks::StartedChunks(ChunkSource& source, std::size_t count) : source_(source) {
  while (start_.size() < count) {
    const std::span<const std::uint8_t> chunk = source_.Next();
    if (chunk.empty()) break;
    const std::size_t taken = std::min(chunk.size(), count - start_.size());
    start_.insert(start_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(taken));
    rest_ = chunk.subspan(taken);
  }
}

std::span<const std::uint8_t> StartedChunks::Next() {
  if (handed_ == 0) {
    handed_ = 1;
    if (!start_.empty()) return start_;
  }
  if (handed_ == 1) {
    handed_ = 2;
    if (!rest_.empty()) return rest_;
  }
  return source_.Next();
}

}  // namespace vs
