// The font families installed on the desktop, through fontconfig, for the
// program's font lists (the caption font choosers). Sorted by name, each
// family once.
#pragma once
#include <string>
#include <vector>

namespace vs {
std::vector<std::string> EnumFontFamilies();
}  // namespace vs
