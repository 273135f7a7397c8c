/*
 * Counts undrawable characters by laying the text out against a throwaway 1 x 1 surface, because
 * the count comes from the finished layout.
 */
#include "gdiplus/diagnostics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "gdiplus/text_layout.h"

namespace Gdiplus {

int CountMissingGlyphs(const Font& font, std::u16string_view text) {
  // Without a usable font each UTF-16 unit counts as missing, so a surrogate pair counts twice.
  if (!font.IsAvailable()) return static_cast<int>(text.size());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = detail::CreateTextContext(cr);
  int missing;
  {
    // The inner scope destroys the layout before its context is released.
    detail::TextLayout layout(context, font, detail::TextToUtf8(text.data(), static_cast<INT>(text.size())), 0,
                              StringAlignmentNear);
    missing = layout.UnknownGlyphs();
  }
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return missing;
}

}  // namespace Gdiplus
