// A file's bytes handed to a reader piece by piece, in order, so that the
// reader never needs the whole file in memory (a picture inside an effect
// package is checked as it is read from the package).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vs {

class PieceSource {
 public:
  virtual ~PieceSource() = default;
  // The next bytes, valid until the next call; empty at the end and after
  // it (or when the rest cannot be read, which a reader takes as a cut
  // file).
  virtual std::span<const std::uint8_t> Next() = 0;
};

// Bytes already in memory, handed out in one piece.
class MemoryPieces : public PieceSource {
 public:
  explicit MemoryPieces(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> Next() override {
    const std::span<const std::uint8_t> piece = bytes_;
    bytes_ = {};
    return piece;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A source whose first bytes are taken at once (to tell a file's format):
// they come first, as Start() holds them then, then the rest of the source.
class StartedPieces : public PieceSource {
 public:
  // Takes pieces of source until count bytes are held (all it has, when
  // fewer).
  StartedPieces(PieceSource& source, std::size_t count);
  // What is handed out first; a caller may change it before (the .epn
  // check unscrambles it).
  std::vector<std::uint8_t>& Start() { return start_; }
  std::span<const std::uint8_t> Next() override;

 private:
  PieceSource& source_;
  std::vector<std::uint8_t> start_;
  // The rest of the piece the start ended in, handed out after it.
  std::span<const std::uint8_t> rest_;
  int handed_ = 0;  // 0: nothing yet, 1: the start, 2: the rest of its piece
};

}  // namespace vs
