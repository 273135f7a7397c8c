// SubRip (.srt) captions as an ASS script, so one renderer draws both. The
// script has a default style (white sans-serif text with a dark outline,
// centred at the bottom) on a 384 x 288 canvas that the renderer scales to
// the picture. <i>, <b> and <u> become ASS overrides; other tags are dropped.
#pragma once
#include <string>

namespace vs::components {

// false when the text holds no readable cue (not a SubRip file).
bool SrtToAss(const std::string& srt, std::string* ass);

}  // namespace vs::components
