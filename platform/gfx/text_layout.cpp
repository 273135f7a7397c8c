/*
 * Lays out UTF-8 text with Pango, answers questions about its lines and cursor positions, and
 * draws it with an optional selection. Positions in the text are byte offsets, while sizes and
 * coordinates are pixels, converted to and from Pango units at each call. Pango's per-character
 * attributes are indexed by character, so the cursor and word methods convert between bytes and
 * characters. Measuring needs no target: the layout starts on a tiny surface of its own, and Draw
 * adapts it to the real one.
 */
#include "gfx/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "gfx/dc.h"

namespace vs {

namespace {
// One context per thread, made on first use and shared by the layouts created there.
cairo_t* LayoutContext() {
  static thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static thread_local cairo_t* cr = cairo_create(surface);
  return cr;
}
// Rounds to the nearest pixel of 1024 units: 1535 gives 1 and 1536 gives 2.
int Px(int pango_units) { return PANGO_PIXELS(pango_units); }
}  // namespace

TextLayout::TextLayout(const std::string& text, const LogFont& font, int wrap_width)
    : text_(text), layout_(pango_cairo_create_layout(LayoutContext())) {
  PangoFontDescription* desc = NewFontDescription(font);
  pango_layout_set_font_description(layout_, desc);
  // The layout keeps a copy of the description, so this one can go.
  pango_font_description_free(desc);
  pango_layout_set_text(layout_, text_.c_str(), static_cast<int>(text_.size()));
  // Without a positive width only line breaks in the text start new lines. With one, a word too
  // wide for a line is split between characters.
  if (wrap_width > 0) {
    pango_layout_set_width(layout_, wrap_width * PANGO_SCALE);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  }
}

TextLayout::~TextLayout() { g_object_unref(layout_); }

SIZE TextLayout::Size() const {
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout_, &w, &h);
  return SIZE{w, h};
}

int TextLayout::LineCount() const { return pango_layout_get_line_count(layout_); }

// The iterator stops at the last line, so a number past the end gives the top of that line.
int TextLayout::LineTop(int line) const {
  PangoLayoutIter* it = pango_layout_get_iter(layout_);
  for (int i = 0; i < line && pango_layout_iter_next_line(it); ++i) {
  }
  PangoRectangle logical;
  pango_layout_iter_get_line_extents(it, nullptr, &logical);
  pango_layout_iter_free(it);
  return Px(logical.y);
}

// At least one pixel, so a line always has some height to paint.
int TextLayout::LineHeight(int line) const {
  PangoLayoutIter* it = pango_layout_get_iter(layout_);
  for (int i = 0; i < line && pango_layout_iter_next_line(it); ++i) {
  }
  PangoRectangle logical;
  pango_layout_iter_get_line_extents(it, nullptr, &logical);
  pango_layout_iter_free(it);
  return std::max(1, Px(logical.height));
}

// The index may equal the text's length, which stands for the position after the last character.
int TextLayout::LineOf(int index) const {
  int line = 0, x = 0;
  pango_layout_index_to_line_x(layout_, std::clamp(index, 0, static_cast<int>(text_.size())), FALSE, &line, &x);
  return line;
}

// The range leaves out the line break itself: "ab\ncd" gives {0, 2} and {3, 5}. Line numbers
// outside the layout are clamped to its first or last line.
std::pair<int, int> TextLayout::LineRange(int line) const {
  PangoLayoutLine* l = pango_layout_get_line_readonly(layout_, std::clamp(line, 0, LineCount() - 1));
  if (!l) return {0, 0};
  return {l->start_index, l->start_index + l->length};
}

RECT TextLayout::CursorRect(int index) const {
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout_, std::clamp(index, 0, static_cast<int>(text_.size())), &strong, nullptr);
  // Pango's cursor has no width, so the rectangle is made one pixel wide.
  return RECT{Px(strong.x), Px(strong.y), Px(strong.x) + 1, Px(strong.y) + std::max(1, Px(strong.height))};
}

int TextLayout::IndexAt(int x, int y) const {
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout_, x * PANGO_SCALE, y * PANGO_SCALE, &index, &trailing);
  // Past the middle of a cluster counts as after it.
  while (trailing-- > 0 && index < static_cast<int>(text_.size())) index = MoveCursor(index, 1);
  return std::clamp(index, 0, static_cast<int>(text_.size()));
}

// Only the sign of `direction` counts. The walk passes over characters where no cursor may stand:
// from 0 in "e" followed by a combining accent of two bytes, it passes 1 and stops at 3.
int TextLayout::MoveCursor(int index, int direction) const {
  int size = static_cast<int>(text_.size());
  // At either end there is no character left to step over, so the walk must not begin.
  if (direction > 0 && index >= size) return size;
  if (direction < 0 && index <= 0) return 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, nullptr);
  // Walk by characters to the next cursor position.
  int at = index;
  do {
    if (direction > 0) {
      at = static_cast<int>(g_utf8_next_char(text_.c_str() + at) - text_.c_str());
    } else {
      at = static_cast<int>(g_utf8_prev_char(text_.c_str() + at) - text_.c_str());
    }
    // The attributes are indexed by character, so the byte position is converted before each
    // lookup.
    int chars = static_cast<int>(g_utf8_pointer_to_offset(text_.c_str(), text_.c_str() + at));
    if (at <= 0 || at >= size || attrs[chars].is_cursor_position) break;
  } while (true);
  return std::clamp(at, 0, size);
}

// Goes back to the nearest word start at or before the index, or to 0 if there is none: in "Save
// file", 6 gives 5 and the space at 4 gives 0.
int TextLayout::WordStart(int index) const {
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, nullptr);
  long chars = g_utf8_pointer_to_offset(text_.c_str(), text_.c_str() + std::clamp(index, 0, static_cast<int>(text_.size())));
  while (chars > 0 && !attrs[chars].is_word_start) --chars;
  return static_cast<int>(g_utf8_offset_to_pointer(text_.c_str(), chars) - text_.c_str());
}

// Goes forward to the nearest word end at or after the index, or to the end of the text: in "Save
// file", 1 gives 4 and 5 gives 9.
int TextLayout::WordEnd(int index) const {
  int n = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &n);
  long total = g_utf8_strlen(text_.c_str(), static_cast<gssize>(text_.size()));
  long chars = g_utf8_pointer_to_offset(text_.c_str(), text_.c_str() + std::clamp(index, 0, static_cast<int>(text_.size())));
  while (chars < total && !attrs[chars].is_word_end) ++chars;
  return static_cast<int>(g_utf8_offset_to_pointer(text_.c_str(), chars) - text_.c_str());
}

void TextLayout::SetUnderline(int first, int end) {
  PangoAttrList* attrs = pango_attr_list_new();
  PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
  u->start_index = static_cast<guint>(std::max(0, first));
  u->end_index = static_cast<guint>(std::max(first, end));
  // The list takes over the attribute, so only the list is released below; the layout holds its
  // own reference to it.
  pango_attr_list_insert(attrs, u);
  // Replaces the whole attribute list, so an earlier underline disappears.
  pango_layout_set_attributes(layout_, attrs);
  pango_attr_list_unref(attrs);
}

void TextLayout::Draw(DC& dc, int x, int y, COLORREF text, int sel_first, int sel_end, COLORREF sel_text,
                      COLORREF sel_back) const {
  if (dc.IsNull()) return;
  cairo_t* cr = cairo_create(dc.Target().Surface());
  dc.ClipCairo(cr);
  auto set = [&](COLORREF c) { cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0); };
  // The layout was made for another context and must be brought in line with this one before it is
  // shown.
  pango_cairo_update_layout(cr, layout_);
  set(text);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout_);
  if (sel_end > sel_first) {
    // The selected bytes: a band per line, the text again in its colour.
    int ranges[2] = {sel_first, sel_end};
    for (int line = 0; line < LineCount(); ++line) {
      PangoLayoutLine* l = pango_layout_get_line_readonly(layout_, line);
      int* xs = nullptr;
      int n = 0;
      // One line can give several ranges, because a run of bytes may be split on screen where text
      // directions mix. The array belongs to the caller.
      pango_layout_line_get_x_ranges(l, ranges[0], ranges[1], &xs, &n);
      for (int i = 0; i < n; ++i) {
        // The ends are in Pango units from the layout's left edge: 10240 to 30720 with x = 5
        // covers pixels 15 to 35.
        int left = x + Px(xs[2 * i]), right = x + Px(xs[2 * i + 1]);
        int top = y + LineTop(line), h = LineHeight(line);
        cairo_save(cr);
        cairo_rectangle(cr, left, top, std::max(1, right - left), h);
        // The whole layout is drawn again under this clip, so the selected letters keep their
        // exact shapes and places. The restore below lifts the clip before the next range.
        cairo_clip(cr);
        set(sel_back);
        cairo_paint(cr);
        set(sel_text);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout_);
        cairo_restore(cr);
      }
      g_free(xs);
    }
  }
  cairo_destroy(cr);
}

}  // namespace vs
