#include "components/annexb.h"

namespace vs::components {

namespace {
// Position of the next start code at or after from (size when none), and its length.
std::size_t FindStartCode(const std::uint8_t* d, std::size_t size, std::size_t from, std::size_t* length) {
  for (std::size_t i = from; i + 3 <= size; ++i) {
    if (d[i] == 0 && d[i + 1] == 0) {
      if (d[i + 2] == 1) {
        *length = 3;
        return i;
      }
      if (i + 4 <= size && d[i + 2] == 0 && d[i + 3] == 1) {
        *length = 4;
        return i;
      }
    }
  }
  *length = 0;
  return size;
}
}  // namespace

void AppendWithLongStartCodes(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out) {
  std::size_t code = 0;
  std::size_t at = FindStartCode(data, size, 0, &code);
  while (at < size) {
    std::size_t begin = at + code;
    std::size_t next_code = 0;
    std::size_t next = FindStartCode(data, size, begin, &next_code);
    std::size_t end = next;
    // Trailing zero bytes before the next start code belong to no NAL unit.
    while (end > begin && data[end - 1] == 0 && next < size) --end;
    if (end > begin) {
      static const std::uint8_t kStart[4] = {0, 0, 0, 1};
      out->insert(out->end(), kStart, kStart + 4);
      out->insert(out->end(), data + begin, data + end);
    }
    at = next;
    code = next_code;
  }
}

}  // namespace vs::components
