// One part of an effect package handed to a check piece by piece: the
// bytes the package's head holds in memory as they are, the rest read from
// the package file in bounded pieces, so a large data file is never held
// whole. Every byte handed out is added to the part's checksum: the bytes
// checked and the bytes summed are the same ones, read once.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/chunk_source.h"
#include "files/package_file.h"
#include "files/part_checksum.h"

class PackagePartSource : public vs::ChunkSource {
 public:
  // The part [offset, offset + size) of the package whose first bytes head
  // holds and whose file (none: all in head) holds the rest. A stop that
  // is set ends the part early, as a read failure does.
  PackagePartSource(std::string_view head, const PackageFile* file, std::uint64_t offset, std::uint64_t size,
                    const std::atomic<bool>* stop = nullptr);

  std::span<const std::uint8_t> Next() override;
  // Hands on what the check left unread, so that the checksum covers the
  // whole part; false when the part could not be read whole.
  bool ReadRest();
  std::uint64_t Checksum() const { return checksum_.Value(); }

 private:
  std::string_view head_;
  const PackageFile* file_;
  std::uint64_t at_, end_;
  const std::atomic<bool>* stop_;
  bool failed_ = false;
  std::string piece_;
  PartChecksum checksum_;
};
