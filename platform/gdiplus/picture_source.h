// A picture file handed to a check piece by piece, in order, so that the
// check never needs the whole file in memory (a picture inside a package
// is read from the package as the check goes), and the limits the check
// holds the picture to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Gdiplus {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The next bytes of the file, valid until the next call; empty at its end
  // and after it (or when the rest cannot be read, which a check takes as a
  // cut file).
  virtual std::span<const std::uint8_t> Next() = 0;
};

// A picture already in memory, handed out in one piece.
class PictureBytes : public PictureSource {
 public:
  explicit PictureBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> Next() override {
    const std::span<const std::uint8_t> piece = bytes_;
    bytes_ = {};
    return piece;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A source whose first bytes are taken at once, to tell its format: they
// come first (as Start() holds them then), then the rest of the source.
class StartedSource : public PictureSource {
 public:
  // Takes pieces of source until count bytes are held (all it has, when
  // fewer).
  StartedSource(PictureSource& source, std::size_t count);
  // What is handed out first; a caller may change it before (the .epn
  // check unscrambles it).
  std::vector<std::uint8_t>& Start() { return start_; }
  std::span<const std::uint8_t> Next() override;

 private:
  PictureSource& source_;
  std::vector<std::uint8_t> start_;
  // The rest of the piece the start ended in, handed out after it.
  std::span<const std::uint8_t> rest_;
  int handed_ = 0;  // 0: nothing yet, 1: the start, 2: the rest of its piece
};

// What a picture may claim before a check gives up on it: its header's
// pixel count and, for a progressive JPEG, its scans for each colour
// component (0: any number).
struct PictureLimits {
  std::int64_t max_pixels;
  int max_scans_per_component;
};

}  // namespace Gdiplus
