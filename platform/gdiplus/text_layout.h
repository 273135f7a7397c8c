// Text layout shared by measuring and drawing, so both agree to the pixel.
// Font options are pinned (grey anti-aliasing, no hinting, unhinted metrics,
// unrounded glyph positions): a layout does not depend on the machine's
// fontconfig settings.
#pragma once
#include <string>

#include "gdiplus/font.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace Gdiplus::detail {

// A Pango context for drawing on cr (owned by the caller: g_object_unref).
PangoContext* CreateTextContext(cairo_t* cr);
// The same for a target given later (pango_cairo_update_context).
PangoContext* CreateTextContext();

// The text of a draw or measure call: length -1 reads to the terminator.
// Unpaired surrogates are dropped rather than drawn as replacement boxes.
std::string TextToUtf8(const WCHAR* text, INT length);

// Blank space that measuring adds on each side of a line, as the platform's
// measuring does: a sixth of the em size.
inline REAL SidePadding(const Font& font) { return font.PixelSize() / 6.0f; }

class TextLayout {
 public:
  // wrap_width > 0 breaks lines at that width; align places the lines.
  TextLayout(PangoContext* context, const Font& font, const std::string& utf8, REAL wrap_width, StringAlignment align);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  PangoLayout* Get() const { return layout_; }
  // Logical size of the laid-out text in pixels (no padding).
  REAL Width() const { return width_; }
  REAL Height() const { return height_; }
  // Horizontal offset of the logical box inside the layout.
  REAL OffsetX() const { return offset_x_; }
  int UnknownGlyphs() const;

 private:
  PangoLayout* layout_ = nullptr;
  REAL width_ = 0;
  REAL height_ = 0;
  REAL offset_x_ = 0;
};

}  // namespace Gdiplus::detail
