/*
 * Walks one byte range of a package in order, first from the head in memory, then from the file,
 * summing each piece as it is handed out. Next moves the position on and keeps a failure for good.
 * An empty span means the end or a failure alike, so ReadRest must run, and return true, before
 * Checksum stands for the whole part.
 */
#include "files/package_part_source.h"

#include <algorithm>

namespace {
// Read from the file at once: small enough to stay in the processor's
// cache between the read, the checksum and the check.
constexpr std::uint64_t kPieceBytes = std::uint64_t{256} << 10;
}  // namespace

PackagePartSource::PackagePartSource(std::string_view head, const PackageFile* file, std::uint64_t offset,
                                     std::uint64_t size, const std::atomic<bool>* stop)
    : head_(head), file_(file), at_(offset), end_(offset + size), stop_(stop) {}

std::span<const std::uint8_t> PackagePartSource::Next() {
  if (failed_ || at_ >= end_) return {};
  if (stop_ && stop_->load(std::memory_order_relaxed)) {
    failed_ = true;
    return {};
  }
  std::string_view piece;
  // With a 100-byte head, a part of 30 bytes at offset 90 gives 10 bytes from the head, then 20
  // from the file.
  if (at_ < head_.size()) {
    piece = head_.substr(static_cast<std::size_t>(at_),
                         static_cast<std::size_t>(std::min(end_, std::uint64_t{head_.size()}) - at_));
  } else if (file_ && file_->ReadAt(at_, static_cast<std::size_t>(std::min(end_ - at_, kPieceBytes)), piece_)) {
    // The span handed out points into piece_, which the next file read overwrites.
    piece = piece_;
  } else {
    failed_ = true;
    return {};
  }
  at_ += piece.size();
  checksum_.Add(piece.data(), piece.size());
  return {reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()};
}

bool PackagePartSource::ReadRest() {
  while (!Next().empty()) {
  }
  return !failed_ && at_ == end_;
}
