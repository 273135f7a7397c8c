#include "gdiplus/text_layout_cache.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

namespace Gdiplus::detail {
namespace {

struct FontOptionsDeleter {
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using FontOptions = std::unique_ptr<cairo_font_options_t, FontOptionsDeleter>;

// Everything a layout depends on: what the layout is given (font, text, wrap
// width, alignment) and what its context takes from the cairo context (the
// transform without its translation, which Pango ignores, and the font
// options of the target surface).
struct LayoutKey {
  std::string families;
  int size = 0;  // absolute, in Pango units
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  PangoStyle slant = PANGO_STYLE_NORMAL;
  INT decorations = 0;
  std::string text;
  REAL wrap_width = 0;
  StringAlignment align = StringAlignmentNear;
  double xx = 1, yx = 0, xy = 0, yy = 1;
  FontOptions target_options;

  bool operator==(const LayoutKey& other) const {
    return size == other.size && weight == other.weight && slant == other.slant &&
           decorations == other.decorations && wrap_width == other.wrap_width && align == other.align &&
           xx == other.xx && yx == other.yx && xy == other.xy && yy == other.yy && text == other.text &&
           families == other.families && cairo_font_options_equal(target_options.get(), other.target_options.get());
  }
};

LayoutKey KeyOf(cairo_t* cr, const Font& font, const std::string& utf8, REAL wrap_width, StringAlignment align) {
  LayoutKey key;
  const PangoFontDescription* description = font.Description();
  key.families = pango_font_description_get_family(description);
  key.size = pango_font_description_get_size(description);
  key.weight = pango_font_description_get_weight(description);
  key.slant = pango_font_description_get_style(description);
  key.decorations = font.GetStyle() & (FontStyleUnderline | FontStyleStrikeout);
  key.text = utf8;
  key.wrap_width = wrap_width;
  key.align = align;
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  key.xx = matrix.xx, key.yx = matrix.yx, key.xy = matrix.xy, key.yy = matrix.yy;
  key.target_options.reset(cairo_font_options_create());
  cairo_surface_get_font_options(cairo_get_target(cr), key.target_options.get());
  return key;
}

// One thread's layouts, most recently used first, on that thread's context.
// A layout keeps the context it was made on; Pango lays it out again by
// itself when that context changes in a way that moves glyphs (its serial).
class ThreadTextLayouts {
 public:
  ThreadTextLayouts() : context_(CreateTextContext()) {}
  ~ThreadTextLayouts() {
    entries_.clear();
    g_object_unref(context_);
  }
  ThreadTextLayouts(const ThreadTextLayouts&) = delete;
  ThreadTextLayouts& operator=(const ThreadTextLayouts&) = delete;

  std::shared_ptr<const TextLayout> Get(cairo_t* cr, const Font& font, const std::string& utf8, REAL wrap_width,
                                        StringAlignment align) {
    pango_cairo_update_context(cr, context_);
    LayoutKey key = KeyOf(cr, font, utf8, wrap_width, align);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (found != entries_.end()) {
      std::rotate(entries_.begin(), found, found + 1);
      return entries_.front().layout;
    }
    auto layout = std::make_shared<const TextLayout>(context_, font, utf8, wrap_width, align);
    if (entries_.size() >= kCachedTextLayouts) entries_.pop_back();
    entries_.insert(entries_.begin(), Entry{std::move(key), layout});
    return layout;
  }

  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    LayoutKey key;
    std::shared_ptr<const TextLayout> layout;
  };
  PangoContext* context_;
  std::vector<Entry> entries_;
};

ThreadTextLayouts& ThisThreadsLayouts() {
  thread_local ThreadTextLayouts layouts;
  return layouts;
}

}  // namespace

std::shared_ptr<const TextLayout> CachedTextLayout(cairo_t* cr, const Font& font, const std::string& utf8,
                                                   REAL wrap_width, StringAlignment align) {
  return ThisThreadsLayouts().Get(cr, font, utf8, wrap_width, align);
}

void ClearTextLayoutCache() { ThisThreadsLayouts().Clear(); }

}  // namespace Gdiplus::detail
