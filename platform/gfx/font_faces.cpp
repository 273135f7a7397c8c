#include "gfx/font_faces.h"

#include "base/utf.h"

namespace vs {

namespace {
struct FaceEntry {
  std::string_view requested;  // compared without regard to ASCII case
  std::string_view family;
};

constexpr FaceEntry kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Black", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Segoe UI", "Liberation Sans"},
    {"system", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    // Korean faces
    {"Gulim", "NanumGothic"},
    {"GulimChe", "NanumGothic"},
    {"Dotum", "NanumGothic"},
    {"DotumChe", "NanumGothic"},
    {"Batang", "NanumMyeongjo"},
    {"Malgun Gothic", "NanumGothic"},
    {"\xEA\xB5\xB4\xEB\xA6\xBC", "NanumGothic"},                  // Gulim in Hangul
    {"\xEB\x8F\x8B\xEC\x9B\x80", "NanumGothic"},                  // Dotum in Hangul
    {"\xEB\xB0\x94\xED\x83\x95", "NanumMyeongjo"},                // Batang in Hangul
    {"\xEB\xA7\x91\xEC\x9D\x80 \xEA\xB3\xA0\xEB\x94\x95", "NanumGothic"},  // Malgun Gothic in Hangul
    // Japanese faces
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"},    // MS Gothic, full width
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAPGothic"},  // MS PGothic
};

// Tried after the primary family for glyphs it lacks.
constexpr std::string_view kFallbacks[] = {"Liberation Sans", "NanumGothic", "IPAGothic", "DejaVu Sans"};
}  // namespace

std::string PrimaryFontFamily(std::string_view face_name) {
  for (const auto& entry : kFaces)
    if (EqualsIgnoreCase(entry.requested, face_name)) return std::string(entry.family);
  return face_name.empty() ? std::string(kFallbacks[0]) : std::string(face_name);
}

std::string FontFamilyList(std::string_view face_name) {
  std::string primary = PrimaryFontFamily(face_name);
  std::string list = primary;
  for (auto fallback : kFallbacks)
    if (fallback != primary) list += "," + std::string(fallback);
  return list;
}

}  // namespace vs
