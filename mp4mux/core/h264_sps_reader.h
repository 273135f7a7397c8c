// Reads the picture size from an H.264 sequence parameter set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace boxwright {

class CH264SpsReader {
 public:
  // bytes: the whole SPS NAL unit, header byte included, emulation-prevention
  // bytes still in place. 0 on success, -1 when the SPS is malformed or ends
  // before the fields that give the size.
  int Parse(const std::uint8_t* bytes, std::size_t length);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

  // Bit-level readers over the unescaped payload. Reading past the end sets
  // the overrun flag and yields zeros, so a short SPS can never read outside
  // the copy.
  std::uint32_t ReadBits(int count);
  std::uint32_t ReadUe();
  std::int32_t ReadSe();

 private:
  bool SkipScalingList(int size);

  std::vector<std::uint8_t> rbsp_;
  std::size_t bit_pos_ = 0;
  bool overrun_ = false;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace boxwright
