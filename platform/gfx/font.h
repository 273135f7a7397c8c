// A logical font as the program names it (face, pixel height, weight, style)
// and its pango description through the face-mapping table.
#pragma once
#include <pango/pango.h>

#include <string>

namespace vs {

struct LogFont {
  std::string face = "MS Shell Dlg";
  // Negative: character height in pixels; positive: cell height (taken as the
  // same pixel size); 0: the default 12 px.
  int height = -12;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool operator==(const LogFont&) const = default;
};

// Points (tenths, as the platform's point-font call takes them) at 96 dpi.
LogFont PointFont(int tenths_of_point, const std::string& face, bool bold = false);

// A pango description for the font; the caller frees it.
PangoFontDescription* NewFontDescription(const LogFont& font);

}  // namespace vs
