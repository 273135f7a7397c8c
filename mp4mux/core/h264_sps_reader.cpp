/*
 * Finds the picture size in an H.264 SPS by copying the unit without its escape bytes and walking
 * the bit fields in order. Many fields have variable length, so even unneeded ones must be decoded
 * to reach the size. The bit readers share a position and an overrun flag, which Parse tests
 * before it stores anything; a failed Parse therefore leaves the previous width and height in
 * place.
 */
#include "h264_sps_reader.h"

namespace boxwright {
namespace {

// Profiles whose SPS carries chroma format, bit depths and scaling matrices
// right after the parameter-set id (High and the profiles built on it).
bool HasChromaFields(std::uint32_t profile) {
  switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83:
    case 86: case 118: case 128: case 138: case 139: case 134: case 135:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Bits are taken from the highest of each byte down: position 10 is byte 1, shifted right by 5.
std::uint32_t CH264SpsReader::ReadBits(int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    std::uint32_t bit = 0;
    if (bit_pos_ < rbsp_.size() * 8) {
      bit = (rbsp_[bit_pos_ >> 3] >> (7 - (bit_pos_ & 7))) & 1u;
      ++bit_pos_;
    } else {
      overrun_ = true;
    }
    value = (value << 1) | bit;
  }
  return value;
}

// Exp-Golomb: n zeros, a 1, then n more bits. 00101 has two zeros and the suffix 01, giving 3 + 1
// = 4.
std::uint32_t CH264SpsReader::ReadUe() {
  int zeros = 0;
  while (ReadBits(1) == 0) {
    // Past the end ReadBits keeps returning 0, so without the overrun test the loop would run on
    // through imaginary zeros. The limit also keeps the shift below under 32.
    if (overrun_ || ++zeros >= 32) {
      overrun_ = true;  // no valid code in this SPS has 32 leading zeros
      return 0;
    }
  }
  if (zeros == 0) return 0;
  return ((1u << zeros) - 1u) + ReadBits(zeros);
}

// Codes 1, 2, 3, 4 map to 1, -1, 2, -2. ReadUe returns at most 2^32 - 2, so k + 1 cannot wrap.
std::int32_t CH264SpsReader::ReadSe() {
  std::uint32_t k = ReadUe();
  if (k & 1u) return static_cast<std::int32_t>((k + 1) / 2);
  return -static_cast<std::int32_t>(k / 2);
}

// The values are dropped, but next must be tracked because it decides how many deltas are present.
// A first delta of -8 makes it 0, and no further delta is read for that list.
bool CH264SpsReader::SkipScalingList(int size) {
  int last = 8, next = 8;
  for (int j = 0; j < size; ++j) {
    if (next != 0) {
      int delta = ReadSe();
      if (delta < -128 || delta > 127) return false;
      next = (last + delta + 256) % 256;
    }
    last = next == 0 ? last : next;
  }
  return !overrun_;
}

int CH264SpsReader::Parse(const std::uint8_t* bytes, std::size_t length) {
  // Strip emulation-prevention bytes (00 00 03 -> 00 00) so the bit fields
  // line up with what the encoder wrote.
  rbsp_.clear();
  rbsp_.reserve(length);
  int zeros = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (zeros >= 2 && bytes[i] == 3) {
      // Counting starts afresh after a dropped byte, so in 00 00 03 03 the second 03 is kept.
      zeros = 0;
      continue;
    }
    zeros = bytes[i] == 0 ? zeros + 1 : 0;
    rbsp_.push_back(bytes[i]);
  }
  bit_pos_ = 0;
  overrun_ = false;

  ReadBits(8);  // NAL header
  std::uint32_t profile = ReadBits(8);
  ReadBits(6);  // constraint_set0..5 flags
  if (ReadBits(2) != 0) return -1;  // reserved_zero_2bits
  ReadBits(8);                      // level_idc
  ReadUe();                         // seq_parameter_set_id

  // Profiles without the field imply 4:2:0, which the cropping units below depend on.
  std::uint32_t chroma_format = 1;
  bool separate_planes = false;
  if (HasChromaFields(profile)) {
    chroma_format = ReadUe();
    if (chroma_format > 3) return -1;
    if (chroma_format == 3) separate_planes = ReadBits(1) != 0;
    ReadUe();    // bit_depth_luma_minus8
    ReadUe();    // bit_depth_chroma_minus8
    ReadBits(1); // qpprime_y_zero_transform_bypass_flag
    if (ReadBits(1)) {  // seq_scaling_matrix_present_flag
      int lists = chroma_format != 3 ? 8 : 12;
      for (int i = 0; i < lists; ++i)
        if (ReadBits(1) && !SkipScalingList(i < 6 ? 16 : 64)) return -1;
    }
  }

  ReadUe();  // log2_max_frame_num_minus4
  std::uint32_t poc_type = ReadUe();
  if (poc_type == 0) {
    ReadUe();  // log2_max_pic_order_cnt_lsb_minus4
  } else if (poc_type == 1) {
    ReadBits(1);
    ReadSe();
    ReadSe();
    std::uint32_t cycle = ReadUe();
    if (cycle > 255) return -1;
    for (std::uint32_t i = 0; i < cycle && !overrun_; ++i) ReadSe();
  }
  ReadUe();    // max_num_ref_frames
  ReadBits(1); // gaps_in_frame_num_value_allowed_flag
  std::uint64_t width_mbs = std::uint64_t(ReadUe()) + 1;
  std::uint64_t height_units = std::uint64_t(ReadUe()) + 1;
  bool frame_mbs_only = ReadBits(1) != 0;
  if (!frame_mbs_only) ReadBits(1);  // mb_adaptive_frame_field_flag
  ReadBits(1);                       // direct_8x8_inference_flag

  // Cropping is counted in chroma sample units, and field-coded pictures
  // have two fields of map units per frame.
  std::uint64_t frame_factor = frame_mbs_only ? 1 : 2;
  std::uint64_t width = width_mbs * 16;
  std::uint64_t height = height_units * 16 * frame_factor;
  // For 1080 lines, 68 units give 1088; a bottom crop of 4 in units of 2 removes 8.
  if (ReadBits(1)) {
    std::uint64_t left = ReadUe(), right = ReadUe(), top = ReadUe(), bottom = ReadUe();
    std::uint32_t chroma_array_type = separate_planes ? 0 : chroma_format;
    std::uint64_t unit_x = (chroma_array_type == 1 || chroma_array_type == 2) ? 2 : 1;
    std::uint64_t unit_y = (chroma_array_type == 1 ? 2 : 1) * frame_factor;
    std::uint64_t crop_x = unit_x * (left + right), crop_y = unit_y * (top + bottom);
    // Refusing a crop as large as the picture keeps the unsigned subtractions from wrapping.
    if (crop_x >= width || crop_y >= height) return -1;
    width -= crop_x;
    height -= crop_y;
  }
  if (overrun_ || width > 16384 * 16 || height > 16384 * 16) return -1;
  width_ = static_cast<std::uint32_t>(width);
  height_ = static_cast<std::uint32_t>(height);
  return 0;
}

}  // namespace boxwright
