// Checks that tests and tools use to see whether a text draws with real
// glyphs in a font (no missing-glyph boxes).
#pragma once
#include <string_view>

#include "gdiplus/font.h"

namespace Gdiplus {

// Characters of text that no font of the font's family list can draw.
int CountMissingGlyphs(const Font& font, std::u16string_view text);

}  // namespace Gdiplus
