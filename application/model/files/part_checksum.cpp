#include "files/part_checksum.h"

#include <zlib.h>

void PartChecksum::Add(const char* bytes, std::size_t size) {
  value_ = static_cast<std::uint32_t>(crc32_z(value_, reinterpret_cast<const Bytef*>(bytes), size));
}
