// Dialog units: a template's places and sizes given in quarters of its
// font's average character width and eighths of its character height, so a
// dialog keeps its proportions whatever font it is shown in.
#pragma once
#include "gfx/font.h"
#include "gfx/geometry.h"

namespace vs {

// The font's average width of the Latin letters and its line height, in
// pixels: what four horizontal and eight vertical dialog units come to.
SIZE DialogBaseUnits(const LogFont& font);

// A rectangle in dialog units of the font, in pixels.
RECT DialogUnitsToPixels(const RECT& units, const LogFont& font);

}  // namespace vs
