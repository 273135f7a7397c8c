// H.264 byte-stream helpers: every NAL unit rewritten behind a 4-byte start
// code (encoders may use 3-byte codes for later slices).
#pragma once
#include <cstdint>
#include <vector>

namespace vs::components {

// Appends each NAL unit of an Annex B buffer to out behind 00 00 00 01.
void AppendWithLongStartCodes(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out);

}  // namespace vs::components
