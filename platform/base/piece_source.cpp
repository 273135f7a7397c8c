/*
 * Splits a source into a copied start and the untouched remainder.
 */
#include "base/piece_source.h"

#include <algorithm>

namespace vs {

StartedPieces::StartedPieces(PieceSource& source, std::size_t count) : source_(source) {
  while (start_.size() < count) {
    const std::span<const std::uint8_t> piece = source_.Next();
    if (piece.empty()) break;
    const std::size_t taken = std::min(piece.size(), count - start_.size());
    start_.insert(start_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(taken));
    // With count 8 and pieces of 5 and 10 bytes, 3 are taken from the second and 7 wait here,
    // still in the source's buffer.
    rest_ = piece.subspan(taken);
  }
}

std::span<const std::uint8_t> StartedPieces::Next() {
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
