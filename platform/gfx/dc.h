// A device context: drawing onto a bitmap through an origin and a clip
// region, with the state the program's painters set (text colour, background
// mode, font, pen). Blits are exact pixel copies (no smoothing) so skin
// images keep hard key-colour edges; text and lines go through cairo/pango.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/font.h"
#include "gfx/region.h"

// Raster operation, background modes, DrawText flags and region results keep
// the platform's values.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
               DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
               DT_END_ELLIPSIS = 0x8000;
constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

namespace vs {

class DC {
 public:
  DC() = default;
  // Draws into target; logical (0,0) is target pixel origin; base_clip (in
  // target pixels) limits everything, nullopt = the whole bitmap.
  DC(Bitmap target, POINT origin = {}, std::optional<Region> base_clip = std::nullopt);
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;
  virtual ~DC() = default;

  // Points the context at another target (paint and client contexts).
  void Retarget(Bitmap target, POINT origin, std::optional<Region> base_clip);
  bool IsNull() const { return target_.IsNull(); }
  const Bitmap& Target() const { return target_; }
  POINT Origin() const { return origin_; }
  // Memory DCs: select a bitmap; returns the previous one.
  Bitmap SelectBitmap(Bitmap bitmap);

  // Clipping, in logical coordinates; a null region removes the extra clip.
  int SelectClipRgn(const Region* region);
  int ExcludeClipRect(const RECT& r);
  int IntersectClipRect(const RECT& r);
  RECT GetClipBox() const;

  // State.
  COLORREF SetTextColor(COLORREF c) { std::swap(c, text_colour_); return c; }
  COLORREF SetBkColor(COLORREF c) { std::swap(c, bk_colour_); return c; }
  int SetBkMode(int m) { std::swap(m, bk_mode_); return m; }
  LogFont SelectFont(const LogFont& f) { LogFont old = font_; font_ = f; return old; }
  const LogFont& GetFont() const { return font_; }
  void SetPenColor(COLORREF c) { pen_colour_ = c; }
  // Brush for Rectangle; nullopt = hollow brush.
  void SetBrushColor(std::optional<COLORREF> c) { brush_colour_ = c; }

  // Shapes.
  void FillSolidRect(const RECT& r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) { FillSolidRect(MakeRect(x, y, cx, cy), c); }
  void FrameRect(const RECT& r, COLORREF c);
  void Rectangle(const RECT& r);  // pen outline, brush inside
  void Draw3dRect(const RECT& r, COLORREF top_left, COLORREF bottom_right);
  void MoveTo(int x, int y) { pos_ = {x, y}; }
  void LineTo(int x, int y);
  void Polygon(const std::vector<POINT>& points);

  // Blits from another DC (its logical coordinates).
  bool BitBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, DWORD rop = SRCCOPY);
  bool StretchBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy, DWORD rop = SRCCOPY);
  // Copies every source pixel whose colour is not key (stretched by nearest
  // pixel, the key tested on the source pixel so no fringe appears).
  bool TransparentBlt(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy, COLORREF key);
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF c);

  // A cairo context on the target with this context's clip and origin
  // applied (null for a null context); the caller destroys it. For drawing
  // layers that work through cairo (the GDI+ layer
  // drawing on a device context).
  cairo_t* CreateCairoContext() const;

  // Text (UTF-8).
  int DrawText(const std::string& text, RECT* rect, UINT format);
  void TextOut(int x, int y, const std::string& text);
  SIZE GetTextExtent(const std::string& text) const;
  // Clips a cairo context on the target to this context and moves its
  // origin here (drawing helpers of other files).
  void ClipCairo(cairo_t* cr) const { ApplyCairoClip(cr); }

 private:
  const std::vector<RECT>& ClipRects() const;  // target pixels
  int NarrowClip(const RECT& r, bool exclude);
  void InvalidateClipCache() { clip_cache_valid_ = false; }
  void ApplyCairoClip(cairo_t* cr) const;
  void Blit(int x, int y, int cx, int cy, const DC& src, int sx, int sy, int scx, int scy, std::optional<COLORREF> key);

  Bitmap target_;
  POINT origin_{};
  std::optional<Region> base_clip_;
  std::optional<Region> user_clip_;  // target pixels
  mutable std::vector<RECT> clip_cache_;
  mutable bool clip_cache_valid_ = false;

  COLORREF text_colour_ = 0;
  COLORREF bk_colour_ = 0xFFFFFF;
  int bk_mode_ = OPAQUE;
  LogFont font_;
  COLORREF pen_colour_ = 0;
  std::optional<COLORREF> brush_colour_ = 0xFFFFFF;
  POINT pos_{};
};

}  // namespace vs
