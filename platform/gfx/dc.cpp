/*
 * Draws shapes, images and text onto a Bitmap, turning logical coordinates into target pixels by
 * adding the origin and limiting the output to the clip. Solid fills and blits write pixels
 * directly, once for each rectangle from ClipRects, while slanted lines, polygons and text go
 * through a cairo context that ApplyCairoClip has prepared. The clip is the bitmap's area cut by
 * the base clip and the user clip, both kept in target pixels; it is cached, so whatever changes
 * the bitmap or a clip must call InvalidateClipCache. A context without a bitmap draws nothing,
 * though text can still be measured.
 */
#include "gfx/dc.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace vs {

namespace {
std::uint32_t* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}
std::uint32_t ToPixel(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
std::uint32_t KeyPixel(COLORREF c) { return ToPixel(c) & 0x00FFFFFF; }
void SetSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}
}  // namespace

DC::DC(Bitmap target, POINT origin, std::optional<Region> base_clip)
    : target_(std::move(target)), origin_(origin), base_clip_(std::move(base_clip)) {}

// The user clip is dropped because it was stored in pixels of the old target and origin.
void DC::Retarget(Bitmap target, POINT origin, std::optional<Region> base_clip) {
  target_ = std::move(target);
  origin_ = origin;
  base_clip_ = std::move(base_clip);
  user_clip_.reset();
  InvalidateClipCache();
}

Bitmap DC::SelectBitmap(Bitmap bitmap) {
  std::swap(bitmap, target_);
  // The cached clip depends on the bitmap's size; the origin and both clips stay as they were.
  InvalidateClipCache();
  return bitmap;
}

// The new region replaces the user clip instead of narrowing it. The base clip still applies, so a
// region wholly outside it gives NULLREGION.
int DC::SelectClipRgn(const Region* region) {
  if (!region) {
    user_clip_.reset();
  } else {
    Region r = *region;
    r.Offset(origin_.x, origin_.y);
    user_clip_ = std::move(r);
  }
  InvalidateClipCache();
  return ClipRects().empty() ? NULLREGION : ClipRects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int DC::ExcludeClipRect(const RECT& r) { return NarrowClip(r, true); }
int DC::IntersectClipRect(const RECT& r) { return NarrowClip(r, false); }

// Starts from the effective clip, so the stored user clip also contains the limits of the base
// clip and the bitmap as they are now. On a 10 by 10 bitmap with origin 0 and no other clip,
// excluding {0, 0, 5, 10} leaves {5, 0, 10, 10}.
int DC::NarrowClip(const RECT& r, bool exclude) {
  Region current;
  for (const RECT& c : ClipRects()) current.Union(Region::FromRect(c));
  Region rect = Region::FromRect(OffsetRectBy(r, origin_.x, origin_.y));
  if (exclude)
    current.Subtract(rect);
  else
    current.Intersect(rect);
  user_clip_ = std::move(current);
  InvalidateClipCache();
  return ClipRects().empty() ? NULLREGION : COMPLEXREGION;
}

RECT DC::GetClipBox() const {
  RECT box{};
  for (const RECT& r : ClipRects()) box = UnionRects(box, r);
  return OffsetRectBy(box, -origin_.x, -origin_.y);
}

// Rebuilds the rectangles only when the cache is stale. The returned reference is to the cache
// itself, so its contents change at the next rebuild.
const std::vector<RECT>& DC::ClipRects() const {
  if (clip_cache_valid_) return clip_cache_;
  clip_cache_.clear();
  RECT whole{0, 0, target_.Width(), target_.Height()};
  if (!base_clip_ && !user_clip_) {
    if (!IsRectEmpty(whole)) clip_cache_.push_back(whole);
  } else {
    Region r = base_clip_ ? *base_clip_ : Region::FromRect(whole);
    // A base clip may reach past the bitmap. Cutting it here is what lets the fill and blit loops
    // index rows without checking the target's bounds.
    if (base_clip_) r.Intersect(Region::FromRect(whole));
    if (user_clip_) r.Intersect(*user_clip_);
    clip_cache_ = r.Rects();
  }
  clip_cache_valid_ = true;
  return clip_cache_;
}

// The rectangles are already in target pixels, so they are added before the translation; after it,
// the origin would shift them wrongly. An empty clip leaves an empty path, and clipping to that
// blocks all drawing.
void DC::ApplyCairoClip(cairo_t* cr) const {
  for (const RECT& r : ClipRects()) cairo_rectangle(cr, r.left, r.top, RectWidth(r), RectHeight(r));
  cairo_clip(cr);
  cairo_translate(cr, origin_.x, origin_.y);
}

cairo_t* DC::CreateCairoContext() const {
  if (IsNull()) return nullptr;
  cairo_surface_flush(target_.Surface());
  cairo_t* cr = cairo_create(target_.Surface());
  ApplyCairoClip(cr);
  return cr;
}

void DC::FillSolidRect(const RECT& rect, COLORREF c) {
  if (IsNull()) return;
  RECT dest = OffsetRectBy(rect, origin_.x, origin_.y);
  cairo_surface_t* s = target_.Surface();
  cairo_surface_flush(s);
  std::uint32_t px = ToPixel(c);
  for (const RECT& clip : ClipRects()) {
    RECT r = IntersectRects(dest, clip);
    for (int y = r.top; y < r.bottom; ++y) std::fill(Row(s, y) + r.left, Row(s, y) + r.right, px);
  }
  cairo_surface_mark_dirty(s);
}

void DC::FrameRect(const RECT& r, COLORREF c) {
  if (IsRectEmpty(r)) return;
  FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, c);
  FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
  FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, c);
  FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, c);
}

void DC::Rectangle(const RECT& r) {
  // The brush stays one pixel inside the outline: for {0, 0, 10, 10} it fills 1 to 8 both ways and
  // the pen takes 0 and 9.
  if (brush_colour_) FillSolidRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, *brush_colour_);
  FrameRect(r, pen_colour_);
}

// The first colour stops one pixel short on both edges, so the top-right and bottom-left corners
// belong to the second.
void DC::Draw3dRect(const RECT& r, COLORREF tl, COLORREF br) {
  FillSolidRect(RECT{r.left, r.top, r.right - 1, r.top + 1}, tl);
  FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, tl);
  FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, br);
  FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
}

void DC::LineTo(int x, int y) {
  if (IsNull()) return;
  // Axis-aligned lines are exact pixel runs (end point excluded, as the
  // platform draws them); others go through cairo without smoothing.
  if (pos_.x == x || pos_.y == y) {
    RECT r = pos_.x == x ? RECT{x, std::min<LONG>(pos_.y, y), x + 1, std::max<LONG>(pos_.y, y)}
                         : RECT{std::min<LONG>(pos_.x, x), y, std::max<LONG>(pos_.x, x), y + 1};
    FillSolidRect(r, pen_colour_);
  } else {
    cairo_t* cr = cairo_create(target_.Surface());
    ApplyCairoClip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    SetSource(cr, pen_colour_);
    // Whole cairo coordinates lie on the edges between pixels; adding 0.5 puts the ends at pixel
    // centres.
    cairo_move_to(cr, pos_.x + 0.5, pos_.y + 0.5);
    cairo_line_to(cr, x + 0.5, y + 0.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
  }
  pos_ = {x, y};
}

void DC::Polygon(const std::vector<POINT>& points) {
  if (IsNull() || points.size() < 3) return;
  cairo_t* cr = cairo_create(target_.Surface());
  ApplyCairoClip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
  cairo_close_path(cr);
  if (brush_colour_) {
    SetSource(cr, *brush_colour_);
    // Preserving the path lets the same outline be stroked afterwards, with the pen lying over the
    // fill.
    cairo_fill_preserve(cr);
  }
  SetSource(cr, pen_colour_);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

// Copies by walking the destination: each pixel inside the clip looks up its source pixel, so
// stretching repeats or skips source pixels and blends none. Source places outside the bitmap are
// passed over, leaving the destination as it was, and the source's clip plays no part.
void DC::Blit(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy,
              std::optional<COLORREF> key) {
  if (IsNull() || src.IsNull() || cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return;
  cairo_surface_t* d = target_.Surface();
  cairo_surface_t* s = src.target_.Surface();
  cairo_surface_flush(d);
  cairo_surface_flush(s);
  int sw = src.target_.Width(), sh = src.target_.Height();
  int src_x0 = sx + src.origin_.x, src_y0 = sy + src.origin_.y;
  RECT dest = MakeRect(x + origin_.x, y + origin_.y, cx, cy);
  std::uint32_t key_px = key ? KeyPixel(*key) : 0;
  bool same_scale = cx == scx && cy == scy;
  for (const RECT& clip : ClipRects()) {
    RECT r = IntersectRects(dest, clip);
    for (int py = r.top; py < r.bottom; ++py) {
      int v = py - dest.top;
      int syy = src_y0 + (same_scale ? v : static_cast<int>(static_cast<long long>(v) * scy / cy));
      if (syy < 0 || syy >= sh) continue;
      const std::uint32_t* srow = Row(s, syy);
      std::uint32_t* drow = Row(d, py);
      for (int px = r.left; px < r.right; ++px) {
        int u = px - dest.left;
        // Scaling rounds down: 2 source pixels stretched over 4 are read as 0, 0, 1, 1. The
        // product is taken in 64 bits so that large sizes do not overflow.
        int sxx = src_x0 + (same_scale ? u : static_cast<int>(static_cast<long long>(u) * scx / cx));
        if (sxx < 0 || sxx >= sw) continue;
        std::uint32_t value = srow[sxx];
        if (key && (value & 0x00FFFFFF) == key_px) continue;
        drow[px] = value | 0xFF000000u;
      }
    }
  }
  cairo_surface_mark_dirty(d);
}

bool DC::BitBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, DWORD) {
  Blit(x, y, cx, cy, src, sx, sy, cx, cy, std::nullopt);
  // True means that both contexts have a bitmap, not that a pixel changed: an empty or fully
  // clipped copy also succeeds.
  return !IsNull() && !src.IsNull();
}

bool DC::StretchBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy, DWORD) {
  Blit(x, y, cx, cy, src, sx, sy, scx, scy, std::nullopt);
  return !IsNull() && !src.IsNull();
}

bool DC::TransparentBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy, COLORREF key) {
  Blit(x, y, cx, cy, src, sx, sy, scx, scy, key);
  return !IsNull() && !src.IsNull();
}

// Reads regardless of the clip, whereas SetPixel goes through FillSolidRect and obeys it.
COLORREF DC::GetPixel(int x, int y) const { return target_.GetPixel(x + origin_.x, y + origin_.y); }

void DC::SetPixel(int x, int y, COLORREF c) { FillSolidRect(RECT{x, y, x + 1, y + 1}, c); }

namespace {
// The layout keeps its own copy of the description and its own reference to the attributes, so
// both are released here. The caller owns the layout and must unref it.
PangoLayout* MakeLayout(cairo_t* cr, const LogFont& font, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = NewFontDescription(font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (font.underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

// A small shared surface for measuring without a target.
cairo_t* MeasureContext() {
  // Made once per thread on first use and kept, so callers must not destroy the context.
  static thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static thread_local cairo_t* cr = cairo_create(surface);
  return cr;
}
}  // namespace

SIZE DC::GetTextExtent(const std::string& text) const {
  PangoLayout* layout = MakeLayout(MeasureContext(), font_, text);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return SIZE{w, h};
}

// Returns the laid-out height whether or not it paints; a null context measures with
// MeasureContext and skips the painting. With DT_CALCRECT the rectangle's right and bottom are set
// from the measured text and nothing is drawn.
int DC::DrawText(const std::string& text, RECT* rect, UINT format) {
  if (!rect) return 0;
  bool single = format & DT_SINGLELINE;
  std::string shown = text;
  if (single)
    for (char& ch : shown)
      if (ch == '\n' || ch == '\r') ch = ' ';
  cairo_t* cr = IsNull() ? nullptr : cairo_create(target_.Surface());
  PangoLayout* layout = MakeLayout(cr ? cr : MeasureContext(), font_, shown);
  int width = RectWidth(*rect);
  if ((format & DT_WORDBREAK) && !single && width > 0) {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  // A text wider (or, wrapped, taller) than the rectangle ends in "..."
  // where it leaves it, instead of being cut off mid-glyph.
  if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT) && width > 0) {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    // pango reads a negative height as a number of lines, so the value is kept positive.
    if ((format & DT_WORDBREAK) && !single) pango_layout_set_height(layout, std::max(1, RectHeight(*rect)) * PANGO_SCALE);
  }
  pango_layout_set_alignment(layout, (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                     : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                           : PANGO_ALIGN_LEFT);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + tw;
    rect->bottom = rect->top + th;
    g_object_unref(layout);
    if (cr) cairo_destroy(cr);
    return th;
  }
  int x = rect->left, y = rect->top;
  // A layout with a width aligns its own lines within it, so x stays at the left edge. Otherwise x
  // is worked out here: text 40 wide centred in 100 starts 30 in.
  bool wrapped = pango_layout_get_width(layout) > 0;
  if (!wrapped) {
    if (format & DT_CENTER) x = rect->left + (width - tw) / 2;
    else if (format & DT_RIGHT) x = rect->right - tw;
  }
  if (format & DT_VCENTER) y = rect->top + (RectHeight(*rect) - th) / 2;
  else if (format & DT_BOTTOM) y = rect->bottom - th;
  if (cr) {
    ApplyCairoClip(cr);
    cairo_rectangle(cr, rect->left, rect->top, width, RectHeight(*rect));
    cairo_clip(cr);
    if (bk_mode_ == OPAQUE) {
      SetSource(cr, bk_colour_);
      cairo_rectangle(cr, x, y, wrapped ? width : tw, th);
      cairo_fill(cr);
    }
    SetSource(cr, text_colour_);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
  }
  g_object_unref(layout);
  return th;
}

void DC::TextOut(int x, int y, const std::string& text) {
  SIZE size = GetTextExtent(text);
  // One spare pixel of width, since DrawText clips to the rectangle.
  RECT r = MakeRect(x, y, size.cx + 1, size.cy);
  DrawText(text, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace vs
