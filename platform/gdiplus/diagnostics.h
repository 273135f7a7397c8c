// Checks that tests and tools use: whether a text draws with real glyphs in
// a font (no missing-glyph boxes), and how often images were resampled.
#pragma once
#include <cstdint>
#include <string_view>

#include "gdiplus/font.h"

namespace Gdiplus {

// Characters of text that no font of the font's family list can draw.
int CountMissingGlyphs(const Font& font, std::u16string_view text);

// Images drawn so far in this process whose pixels did not land one for one
// on whole pixels (scaled, turned or moved by a fraction): each such draw
// filters the whole picture.
std::uint64_t ImageResamplings();

}  // namespace Gdiplus
