/*
 * Turns point sizes into LogFonts and LogFonts into pango descriptions, with the families taken
 * from FontFamilyList.
 */
#include "gfx/font.h"

#include <cstdlib>

#include "gfx/font_faces.h"

namespace vs {

LogFont PointFont(int tenths_of_point, const std::string& face, bool bold) {
  LogFont f;
  f.face = face;
  // Adding half the divisor rounds the result: 90 tenths give 12 pixels, stored negative as a
  // character height.
  f.height = -((tenths_of_point * 96 + 360) / 720);
  f.weight = bold ? 700 : 400;
  return f;
}

PangoFontDescription* NewFontDescription(const LogFont& font) {
  PangoFontDescription* d = pango_font_description_new();
  std::string families = FontFamilyList(font.face);
  pango_font_description_set_family(d, families.c_str());
  int px = font.height == 0 ? 12 : std::abs(font.height);
  pango_font_description_set_absolute_size(d, px * PANGO_SCALE);
  // pango gets just two weights: 600 and up is bold.
  pango_font_description_set_weight(d, font.weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

}  // namespace vs
