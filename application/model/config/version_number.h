// Turns a dotted version text a.b.c.d into a*100000000 + b*1000000 + c*10000
// + d. Each part is a decimal number read from the start of what remains
// (leading blanks and a sign allowed, no digits = 0); a missing part counts 0
// and parts after the fourth are ignored. A version whose number does not
// fit 32 bits (such as 99999999999) is refused: the result is 0, as for a
// missing version.
#pragma once
#include <cstdint>
#include <string_view>

namespace model {
std::int32_t ParseVersionNumber(std::string_view text);
}  // namespace model
