// H.264 byte stream to MP4 sample form, and the avcC decoder configuration.
#include <cstring>

#include "h264_sps_reader.h"
#include "mp4_file_writer.h"

namespace boxwright {
namespace {

bool IsStartCode(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1; }

}  // namespace

// A parameter set that does not fit the store is refused whole: a cut one
// would describe a different stream. A later one that fits may be stored.
void CMp4FileWriter::StoreParameterSet(std::vector<std::uint8_t>& store, const std::uint8_t* nal, std::size_t length) {
  if (length > kMaxParameterSet) return;
  store.assign(nal, nal + length);
}

// Each 4-byte start code is replaced by the big-endian length of the NAL unit
// that follows it. Start codes with nothing between them (or at the very end)
// mark no NAL unit and are dropped, moving the rest forward, so the sample
// never holds a unit of length 0. *length becomes the converted length.
bool CMp4FileWriter::ConvertAnnexB(std::uint8_t* data, std::size_t* length, std::uint16_t* sync) {
  *sync = 0;
  const std::size_t end = *length;
  if (end < 5 || !IsStartCode(data)) return false;
  std::size_t p = 0, out = 0;
  while (p + 4 <= end) {
    std::size_t r = end;
    for (std::size_t i = p + 4; i + 4 <= end; ++i) {
      if (data[i + 2] > 1) {  // no start code can begin at i, i+1 or i+2
        i += 2;
        continue;
      }
      if (IsStartCode(data + i)) {
        r = i;
        break;
      }
    }
    const std::size_t nal_length = r - p - 4;
    if (nal_length > 0) {
      std::uint8_t* nal = data + out + 4;
      if (out != p) std::memmove(nal, data + p + 4, nal_length);
      data[out] = static_cast<std::uint8_t>(nal_length >> 24);
      data[out + 1] = static_cast<std::uint8_t>(nal_length >> 16);
      data[out + 2] = static_cast<std::uint8_t>(nal_length >> 8);
      data[out + 3] = static_cast<std::uint8_t>(nal_length);
      int type = nal[0] & 0x1F;
      if (type == 5) *sync = 1;
      if (type == 7 && sps_.empty()) {
        StoreParameterSet(sps_, nal, nal_length);
        CH264SpsReader reader;
        if (!sps_.empty() && reader.Parse(sps_.data(), sps_.size()) == 0) {
          video_width_ = reader.width();
          video_height_ = reader.height();
        }
      }
      if (type == 8 && pps_.empty()) StoreParameterSet(pps_, nal, nal_length);
      out += 4 + nal_length;
    }
    p = r;
  }
  *length = out;
  return out > 0;
}

std::uint32_t CMp4FileWriter::WriteAvcC() {
  auto start = BeginBox("avcC");
  PutU8(1);
  PutU8(sps_.size() > 1 ? sps_[1] : 0);
  PutU8(sps_.size() > 2 ? sps_[2] : 0);
  PutU8(sps_.size() > 3 ? sps_[3] : 0);
  PutU8(0xFF);  // reserved bits, 4-byte NAL lengths
  PutU8(sps_.empty() ? 0xE0 : 0xE1);
  if (!sps_.empty()) {
    PutU16(static_cast<std::uint32_t>(sps_.size()));
    PutBytes(sps_.data(), sps_.size());
  }
  PutU8(pps_.empty() ? 0 : 1);
  if (!pps_.empty()) {
    PutU16(static_cast<std::uint32_t>(pps_.size()));
    PutBytes(pps_.data(), pps_.size());
  }
  return EndBox(start);
}

}  // namespace boxwright
