// A file's bytes handed to a reader chunk by chunk, in order, so that the
// reader never needs the whole file in memory (a picture inside an effect
// package is checked as it is read from the package).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vs {

class ChunkSource {
 public:
  virtual ~ChunkSource() = default;
  // The next bytes, valid until the next call; empty at the end and after
  // it (or when the rest cannot be read, which a reader takes as a cut
  // file).
  virtual std::span<const std::uint8_t> Next() = 0;
};

// Bytes already in memory, handed out in one chunk, or in chunks of at most
// piece_bytes (as a file read in pieces gives them).
class MemoryChunks : public ChunkSource {
 public:
  explicit MemoryChunks(std::span<const std::uint8_t> bytes, std::size_t piece_bytes = SIZE_MAX)
      : bytes_(bytes), piece_bytes_(piece_bytes) {}
  std::span<const std::uint8_t> Next() override {
    const std::span<const std::uint8_t> chunk = bytes_.first(std::min(piece_bytes_, bytes_.size()));
    bytes_ = bytes_.subspan(chunk.size());
    handed_ += chunk.size();
    return chunk;
  }
  // How many bytes Next has handed out.
  std::size_t Handed() const { return handed_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t piece_bytes_;
  std::size_t handed_ = 0;
};

// A file read piece by piece, each piece at most piece_bytes; a file that
// cannot be opened or read ends there (Failed() then tells it).
class FileChunks : public ChunkSource {
 public:
  explicit FileChunks(const char* path, std::size_t piece_bytes = std::size_t{64} << 10);
  ~FileChunks() override;
  FileChunks(const FileChunks&) = delete;
  FileChunks& operator=(const FileChunks&) = delete;
  std::span<const std::uint8_t> Next() override;
  bool Failed() const { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
  std::vector<std::uint8_t> piece_;
};

// A source whose first bytes are taken at once (to tell a file's format):
// they come first, as Start() holds them then, then the rest of the source.
class StartedChunks : public ChunkSource {
 public:
  // Takes chunks of source until count bytes are held (all it has, when
  // fewer).
  StartedChunks(ChunkSource& source, std::size_t count);
  // What is handed out first; a caller may change it before (the .epn
  // check unscrambles it).
  std::vector<std::uint8_t>& Start() { return start_; }
  std::span<const std::uint8_t> Next() override;

 private:
  ChunkSource& source_;
  std::vector<std::uint8_t> start_;
  // The rest of the chunk the start ended in, handed out after it.
  std::span<const std::uint8_t> rest_;
  int handed_ = 0;  // 0: nothing yet, 1: the start, 2: the rest of its chunk
};

}  // namespace vs
