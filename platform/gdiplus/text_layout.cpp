/*
 * Lays out text with Pango and measures it in pixels. A context comes first, carrying the font
 * options and resolution; TextToUtf8 turns the caller's UTF-16 into UTF-8 that Pango accepts; a
 * TextLayout built from both takes its measurements once, in its constructor, and keeps them
 * beside the layout it owns.
 */
#include "gdiplus/text_layout.h"

#include <pango/pangocairo.h>

#include "base/utf.h"

namespace Gdiplus::detail {

PangoContext* CreateTextContext() {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 96.0);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

PangoContext* CreateTextContext(cairo_t* cr) {
  PangoContext* context = CreateTextContext();
  // Takes over cr's transform and its target's font options; those set explicitly on the context
  // win where both specify one.
  pango_cairo_update_context(cr, context);
  return context;
}

std::string TextToUtf8(const WCHAR* text, INT length) {
  if (!text) return {};
  std::size_t count = length < 0 ? vs::Utf16Length(text) : static_cast<std::size_t>(length);
  std::u16string clean;
  clean.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    char16_t unit = text[i];
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // A pair is copied whole and its low half skipped: D83D DE00 stays, while A, D83D, B becomes
    // AB. A high half at the very end of count is dropped, even if its partner follows in memory.
    if (high && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      clean += unit;
      clean += text[++i];
    } else if (!high && !low) {
      clean += unit;
    }
  }
  return vs::Utf16ToUtf8(clean);
}

TextLayout::TextLayout(PangoContext* context, const Font& font, const std::string& utf8, REAL wrap_width,
                       StringAlignment align) {
  layout_ = pango_layout_new(context);
  pango_layout_set_font_description(layout_, font.Description());
  pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  if (font.GetStyle() & FontStyleUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.GetStyle() & FontStyleStrikeout) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout_, attributes);
  // The layout holds its own reference to the list, so only ours is dropped.
  pango_attr_list_unref(attributes);
  if (wrap_width > 0) {
    // Pango counts 1024 units to the pixel: 100.5 becomes 102912.
    pango_layout_set_width(layout_, static_cast<int>(wrap_width * PANGO_SCALE));
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout_, align == StringAlignmentCenter ? PANGO_ALIGN_CENTER
                                      : align == StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_LEFT);
  // Pango would otherwise report one line's height; returning here keeps all three measurements at
  // zero.
  if (utf8.empty()) return;  // an empty text measures 0 x 0
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  width_ = static_cast<REAL>(logical.width) / PANGO_SCALE;
  height_ = static_cast<REAL>(logical.height) / PANGO_SCALE;
  // Nonzero when alignment shifts lines within a wrap width: a 60 pixel line centred in 100 starts
  // at 20.
  offset_x_ = static_cast<REAL>(logical.x) / PANGO_SCALE;
}

TextLayout::~TextLayout() {
  if (layout_) g_object_unref(layout_);
}

int TextLayout::UnknownGlyphs() const { return pango_layout_get_unknown_glyphs_count(layout_); }

}  // namespace Gdiplus::detail
