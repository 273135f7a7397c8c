// The one face-mapping table: the face names that data files and the program
// ask for, mapped onto the fonts the install script provides. Pango takes the
// result as a family list, so glyphs missing from the first family (Korean,
// Japanese) are found in the following ones.
#pragma once
#include <string>
#include <string_view>

namespace vs {

// "Arial" -> "Liberation Sans,NanumGothic,IPAGothic,DejaVu Sans". Unknown
// names are kept first in the list so installed fonts of that name still win.
std::string FontFamilyList(std::string_view face_name);

// The first family of the list: the font that lays out Latin text.
std::string PrimaryFontFamily(std::string_view face_name);

}  // namespace vs
