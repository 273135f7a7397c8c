/*
 * Turns a face name, size and style into a Pango font description. FontFamily asks fontconfig
 * whether the mapped face or the name itself is installed and, if so, builds the family list;
 * Font::Init takes that list, converts the size to pixels at 96 per inch and fills the
 * description. Failures are kept as a status, and a refused font keeps a null description and a
 * pixel size of 0.
 */
#include "gdiplus/font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <cmath>
#include <map>
#include <mutex>

#include "base/utf.h"
#include "gfx/font_faces.h"

namespace Gdiplus {
namespace {

// True when fontconfig knows a family of that name (any of its localised
// names, case ignored). Answers are cached: the set of fonts does not change
// while the program runs.
bool FamilyInstalled(const std::string& family) {
  // One cache serves all threads; the lock is held through the fontconfig query as well, so a name
  // is looked up only once.
  static std::mutex lock;
  static std::map<std::string, bool> known;
  std::string key = vs::AsciiLower(family);
  std::lock_guard guard(lock);
  auto found = known.find(key);
  if (found != known.end()) return found->second;
  bool installed = false;
  // When fontconfig cannot start, the answer false is cached like any other.
  if (FcInit()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    installed = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  known.emplace(key, installed);
  return installed;
}

// 12 points become 12 * 96 / 72 = 16 pixels; world and display units count as pixels.
REAL ToPixels(REAL size, Unit unit, bool* ok) {
  *ok = true;
  switch (unit) {
    case UnitWorld:
    case UnitDisplay:
    case UnitPixel: return size;
    case UnitPoint: return size * 96.0f / 72.0f;
    case UnitInch: return size * 96.0f;
    case UnitDocument: return size * 96.0f / 300.0f;
    case UnitMillimeter: return size * 96.0f / 25.4f;
  }
  *ok = false;
  return 0;
}

}  // namespace

FontFamily::FontFamily(const WCHAR* name) : FontFamily(std::string_view(vs::Utf16ToUtf8(name))) {}

FontFamily::FontFamily(std::string_view utf8_name) : name_(utf8_name) {
  if (name_.empty()) return;
  std::string primary = vs::PrimaryFontFamily(name_);
  if (!FamilyInstalled(primary) && !FamilyInstalled(name_)) return;
  families_ = vs::FontFamilyList(name_);
  status_ = Ok;
}

const FontFamily* FontFamily::GenericSansSerif() {
  static const FontFamily family("Microsoft Sans Serif");
  return &family;
}

Font::Font(const FontFamily* family, REAL em_size, INT style, Unit unit) { Init(family, em_size, style, unit); }

Font::Font(const WCHAR* family_name, REAL em_size, INT style, Unit unit) {
  // This local family may end with the constructor, because Pango copies the family list in Init.
  FontFamily family(family_name);
  Init(&family, em_size, style, unit);
}

Font::~Font() {
  if (description_) pango_font_description_free(description_);
}

void Font::Init(const FontFamily* family, REAL em_size, INT style, Unit unit) {
  // The requested values are stored before the checks, so the getters report them even for a
  // refused font.
  em_size_ = em_size;
  style_ = style;
  unit_ = unit;
  if (!family || !family->IsAvailable()) {
    status_ = family ? FontFamilyNotFound : InvalidParameter;
    return;
  }
  bool unit_ok = false;
  REAL pixels = ToPixels(em_size, unit, &unit_ok);
  if (!unit_ok || !std::isfinite(pixels) || pixels <= 0 || pixels > kMaxFontPixels) {
    status_ = InvalidParameter;
    return;
  }
  pixels_ = pixels;
  description_ = pango_font_description_new();
  pango_font_description_set_family(description_, family->FamilyList().c_str());
  // An absolute size is in Pango units and ignores the context's resolution: 16 pixels are 16 *
  // 1024 = 16384.
  pango_font_description_set_absolute_size(description_, static_cast<double>(pixels) * PANGO_SCALE);
  pango_font_description_set_weight(description_, (style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description_, (style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  status_ = Ok;
}

}  // namespace Gdiplus
