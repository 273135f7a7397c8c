// Pictures more than one skin area draws: the push, group and glyph buttons
// and the product mark.
#pragma once
#include <functional>
#include <string>

#include "skin_draw.h"

namespace skingen {

// A push button's look (state 0 to 3) in the faces' colours.
Picture PushButton(int w, int h, const std::string& label, const Rgb* faces, int state);
// A small square button with a drawn glyph, four looks.
Picture GlyphButton(int w, int h, int state, const std::function<void(cairo_t*)>& glyph);
// The looks of a tab-group button: normal, hover, pressed, checked, disabled.
Picture GroupButton(int w, int h, const std::string& label, int look);
// The demonstration picture: the product mark on a gradient.
Picture DemoLogo();

}  // namespace skingen
