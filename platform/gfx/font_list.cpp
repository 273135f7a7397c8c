#include "gfx/font_list.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace vs {

std::vector<std::string> EnumFontFamilies() {
  std::vector<std::string> families;
  // The process's own configuration, loaded once (text drawing uses it
  // too): loading a configuration of its own for every list cost tens of
  // milliseconds per caption page while the main window was being made.
  if (!FcInit()) return families;
  FcConfig* config = FcConfigReference(nullptr);
  if (!config) return families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    // A font may name its family in several languages; the first name is
    // the one the font is known by.
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family && *family)
      families.emplace_back(reinterpret_cast<const char*>(family));
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

}  // namespace vs
