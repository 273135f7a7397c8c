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

// What a context takes from a cairo context: its transform without the
// translation, which Pango ignores, and the font options of its target.
struct TargetState {
  double xx = 1, yx = 0, xy = 0, yy = 1;
  FontOptions options;

  explicit TargetState(cairo_t* cr) : options(cairo_font_options_create()) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    xx = matrix.xx, yx = matrix.yx, xy = matrix.xy, yy = matrix.yy;
    cairo_surface_get_font_options(cairo_get_target(cr), options.get());
  }
  bool operator==(const TargetState& other) const {
    return xx == other.xx && yx == other.yx && xy == other.xy && yy == other.yy &&
           cairo_font_options_equal(options.get(), other.options.get());
  }
};

// Everything a layout depends on: what the layout is given (font, text, wrap
// width, alignment) and the state of its context.
struct LayoutKey {
  std::string families;
  int size = 0;  // absolute, in Pango units
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  PangoStyle slant = PANGO_STYLE_NORMAL;
  INT decorations = 0;
  std::string text;
  REAL wrap_width = 0;
  StringAlignment align = StringAlignmentNear;
  TargetState target;

  LayoutKey(cairo_t* cr, const Font& font, const std::string& utf8, REAL wrap_width, StringAlignment align)
      : text(utf8), wrap_width(wrap_width), align(align), target(cr) {
    const PangoFontDescription* description = font.Description();
    families = pango_font_description_get_family(description);
    size = pango_font_description_get_size(description);
    weight = pango_font_description_get_weight(description);
    slant = pango_font_description_get_style(description);
    decorations = font.GetStyle() & (FontStyleUnderline | FontStyleStrikeout);
  }
  bool operator==(const LayoutKey& other) const {
    return size == other.size && weight == other.weight && slant == other.slant &&
           decorations == other.decorations && wrap_width == other.wrap_width && align == other.align &&
           text == other.text && families == other.families && target == other.target;
  }
};

// One thread's layouts, most recently used first, on that thread's context.
// A layout keeps the context it was made on, and Pango lays it out again by
// itself whenever that context changes (its serial). Every update of the
// context from a cairo context counts as a change, even to the same state,
// so the context is updated only when the cairo context's state differs from
// the one it has.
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
    LayoutKey key(cr, font, utf8, wrap_width, align);
    if (!applied_ || !(*applied_ == key.target)) {
      pango_cairo_update_context(cr, context_);
      applied_ = std::make_unique<TargetState>(cr);
    }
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
  std::unique_ptr<TargetState> applied_;  // what context_ was last updated with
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
