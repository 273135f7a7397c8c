/*
 * Draws through one cairo context, whose target the constructor chooses: an image, the caller's
 * pixels, a device context or a recording surface. Drawing and measuring return early unless
 * status_ is Ok, so they never reach a null context. Text goes through cached layouts, pictures
 * through a matrix built from three corner points, and rotation, shift and scale through
 * MultiplyTransform. Each drawing call saves and restores the cairo state, so only the world
 * transform and the smoothing mode carry over to the next one.
 */
#include "gdiplus/graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "gdiplus/diagnostics.h"
#include "gdiplus/text_layout_cache.h"
#include "gfx/dc.h"

namespace Gdiplus {
namespace {

constexpr INT kMaxSide = 16384;

// Shared by every Graphics in the process, hence atomic.
std::atomic<std::uint64_t> resamplings{0};

// Whether the source's pixels land one for one on whole device pixels.
bool OneForOne(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The matrix read here includes the world transform. A shift of 3 passes; a shift of 0.5, a
  // mirroring or a scale of 1.01 does not.
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::round(m.x0) && m.y0 == std::round(m.y0);
}

void SetSource(cairo_t* cr, const Color& color) {
  // Cairo expects components from 0 to 1 that are not premultiplied and multiplies by alpha
  // itself.
  cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
}

// NaN has to be caught here, since it slips through tests such as width <= 0.
bool Finite(std::initializer_list<REAL> values) {
  for (REAL v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

Graphics::Graphics(Image* image) : image_(image) {
  // Returning here leaves the context null and the status at InvalidParameter.
  if (!image || !image->Surface()) return;
  cairo_surface_t* surface = image->Surface();
  cairo_surface_flush(surface);
  cr_ = cairo_create(surface);
  // cairo_create never returns null; a failure shows only in the context's status.
  status_ = cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Ok : OutOfMemory;
}

Graphics::Graphics(BYTE* pixels, INT width, INT height, INT stride) { Init(pixels, width, height, stride); }

Graphics::Graphics(vs::DC& dc) {
  cr_ = dc.CreateCairoContext();
  if (!cr_) return;
  // Kept for ResetTransform, which would otherwise move later drawing to the surface's corner.
  origin_x_ = dc.Origin().x, origin_y_ = dc.Origin().y;
  status_ = cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Ok : OutOfMemory;
}

void Graphics::Init(BYTE* pixels, INT width, INT height, INT stride) {
  // The side limits are tested before width * 4 is computed, so the product stays at or below
  // 65536 and cannot overflow.
  if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || stride < width * 4 || stride % 4)
    return;
  // Cairo draws straight into the caller's memory without copying it, so the pixels must outlive
  // this object.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  cr_ = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context keeps it alive
  status_ = cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? Ok : OutOfMemory;
}
std::unique_ptr<Graphics> Graphics::Recording(INT width, INT height) {
  // The default constructor is private, which std::make_unique could not call.
  std::unique_ptr<Graphics> g(new Graphics());
  // A bad size still yields an object, never null; its status is InvalidParameter.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return g;
  const cairo_rectangle_t extents{0, 0, double(width), double(height)};
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  g->cr_ = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context keeps it alive
  g->status_ = cairo_status(g->cr_) == CAIRO_STATUS_SUCCESS ? Ok : OutOfMemory;
  g->recording_ = true;
  g->recording_width_ = width;
  g->recording_height_ = height;
  return g;
}

Status Graphics::InkBounds(RectF* bounds) {
  if (!bounds || !recording_) return InvalidParameter;
  if (status_ != Ok) return status_;
  *bounds = RectF(0, 0, 0, 0);
  double x = 0, y = 0, w = 0, h = 0;
  cairo_surface_t* target = cairo_get_target(cr_);
  cairo_surface_flush(target);
  cairo_recording_surface_ink_extents(target, &x, &y, &w, &h);
  // Written as a negated test so that NaN extents also count as empty.
  if (!(w > 0 && h > 0)) return Ok;
  // Whole pixels: anti-aliased edges touch the pixels they only partly cover.
  const INT left = std::clamp<INT>(INT(std::floor(x)), 0, recording_width_);
  const INT top = std::clamp<INT>(INT(std::floor(y)), 0, recording_height_);
  // Ink at x 10.3 with a width of 5.5 gives left 10 and right 16, so 6 pixels. Using left as the
  // lower limit keeps the width from going negative: ink wholly to the right of the surface gives
  // 0.
  const INT right = std::clamp<INT>(INT(std::ceil(x + w)), left, recording_width_);
  const INT bottom = std::clamp<INT>(INT(std::ceil(y + h)), top, recording_height_);
  *bounds = RectF(REAL(left), REAL(top), REAL(right - left), REAL(bottom - top));
  return Ok;
}

Graphics::~Graphics() {
  if (cr_) {
    Flush();
    cairo_destroy(cr_);
  }
}

// Needs a context; the destructor checks for one first.
void Graphics::Flush() {
  cairo_surface_t* target = cairo_get_target(cr_);
  cairo_surface_flush(target);
  if (image_) cairo_surface_mark_dirty(target);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds) {
  if (status_ != Ok) return status_;
  if (!text || !font || !bounds) return InvalidParameter;
  if (!font->IsAvailable()) return font->GetLastStatus();
  const REAL pad = detail::SidePadding(*font);
  const bool wrap = layout.Width > 0 && !(format && (format->GetFormatFlags() & StringFormatFlagsNoWrap));
  // The added pixel lets text fit a rectangle of its own measured size. With a pad of 3, text 50
  // wide measures 56, and a rectangle 56 wide wraps at 51 instead of breaking the line at 50.
  // DrawText has to use the same formula, or drawn lines would break elsewhere than measured ones.
  // A width of 0 stands for no wrapping.
  const auto text_layout = detail::CachedTextLayout(cr_, *font, detail::TextToUtf8(text, length),
                                                    wrap ? layout.Width - 2 * pad + 1.0f : 0.0f,
                                                    format ? format->GetAlignment() : StringAlignmentNear);
  *bounds = RectF(layout.X, layout.Y, 0, 0);
  // Padding is added only to text that has an extent. The corner stays that of the layout
  // rectangle whatever the alignment.
  if (text_layout->Width() > 0 || text_layout->Height() > 0) {
    bounds->Width = text_layout->Width() + 2 * pad;
    bounds->Height = text_layout->Height();
  }
  return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) {
  // A zero width turns wrapping off, so the text is measured without a width limit.
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, bounds);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  return DrawText(text, length, font, layout, format, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
  // With a zero-sized rectangle the alignment works around the point itself: centred text extends
  // equally to both sides of it.
  return DrawText(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawText(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                          const StringFormat* format, const Brush* brush) {
  if (status_ != Ok) return status_;
  if (!text || !font || !brush) return InvalidParameter;
  if (!font->IsAvailable()) return font->GetLastStatus();
  // A NaN or infinite coordinate is stopped before it can reach cairo.
  if (!Finite({layout.X, layout.Y, layout.Width, layout.Height})) return InvalidParameter;
  const REAL pad = detail::SidePadding(*font);
  const StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
  const StringAlignment line_align = format ? format->GetLineAlignment() : StringAlignmentNear;
  const INT flags = format ? format->GetFormatFlags() : 0;
  const bool wrap = layout.Width > 0 && !(flags & StringFormatFlagsNoWrap);
  const REAL wrap_width = wrap ? layout.Width - 2 * pad + 1.0f : 0.0f;
  const auto text_layout = detail::CachedTextLayout(cr_, *font, detail::TextToUtf8(text, length), wrap_width, align);
  if (text_layout->Width() <= 0 && text_layout->Height() <= 0) return Ok;

  // Where the block of lines goes; with wrapping the layout itself aligns the
  // lines inside the wrap width.
  REAL x;
  if (wrap) {
    x = layout.X + pad;
  } else if (align == StringAlignmentCenter) {
    // The side padding is equal on both sides and cancels out here. In a rectangle at 10 with a
    // width of 100, text 40 wide and an offset of 0 start at 10 + 50 - 20 = 40. Taking away
    // OffsetX cancels the layout's own shift.
    x = layout.X + layout.Width / 2 - text_layout->Width() / 2 - text_layout->OffsetX();
  } else if (align == StringAlignmentFar) {
    x = layout.X + layout.Width - pad - text_layout->Width() - text_layout->OffsetX();
  } else {
    x = layout.X + pad - text_layout->OffsetX();
  }
  // Text taller than the rectangle overflows evenly when centred: 30 in a height of 20 starts 5
  // above the top, and the clip, when on, cuts both ends.
  REAL y = line_align == StringAlignmentCenter ? layout.Y + layout.Height / 2 - text_layout->Height() / 2
           : line_align == StringAlignmentFar  ? layout.Y + layout.Height - text_layout->Height()
                                               : layout.Y;
  cairo_save(cr_);
  if (!(flags & StringFormatFlagsNoClip) && !layout.IsEmptyArea()) {
    // The rectangle goes through the world transform, so the clip turns and scales with the text.
    cairo_rectangle(cr_, layout.X, layout.Y, layout.Width, layout.Height);
    cairo_clip(cr_);
  }
  SetSource(cr_, brush->GetColorValue());
  // This has to follow the clip, because cairo_clip clears the path and the current point with it.
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, text_layout->Get());
  cairo_restore(cr_);
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
  return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (status_ != Ok) return status_;
  if (!brush || !Finite({x, y, width, height})) return InvalidParameter;
  // Negative sizes draw nothing; cairo itself would accept them and fill towards the other side.
  if (width <= 0 || height <= 0) return Ok;
  cairo_save(cr_);
  // Set after the save, so the choice ends with this fill.
  cairo_set_antialias(cr_, smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality
                               ? CAIRO_ANTIALIAS_DEFAULT
                               : CAIRO_ANTIALIAS_NONE);
  SetSource(cr_, brush->GetColorValue());
  cairo_rectangle(cr_, x, y, width, height);
  cairo_fill(cr_);
  cairo_restore(cr_);
  return Ok;
}

Status Graphics::Clear(const Color& color) {
  if (status_ != Ok) return status_;
  // (Within a device context's clip: nothing else ever stays clipped.)
  cairo_save(cr_);
  // The source operator replaces pixels, alpha included, so clearing with a transparent colour
  // erases what was there instead of blending over it.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  SetSource(cr_, color);
  cairo_paint(cr_);
  cairo_restore(cr_);
  return Ok;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  // Checked here because the picture's size is read before the full checks of the last overload
  // run.
  if (!image) return InvalidParameter;
  return DrawImage(image, RectF(x, y, width, height), 0, 0, static_cast<REAL>(image->GetWidth()),
                   static_cast<REAL>(image->GetHeight()), UnitPixel, nullptr);
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL src_x, REAL src_y, REAL src_width, REAL src_height,
                           Unit src_unit, const ImageAttributes* attributes) {
  // Only three corners are passed; the fourth follows as the second plus the third minus the
  // first.
  const PointF points[3] = {{dest.X, dest.Y}, {dest.X + dest.Width, dest.Y}, {dest.X, dest.Y + dest.Height}};
  return DrawImage(image, points, 3, src_x, src_y, src_width, src_height, src_unit, attributes);
}

Status Graphics::DrawImage(Image* image, const PointF* points, INT count, REAL src_x, REAL src_y, REAL src_width,
                           REAL src_height, Unit src_unit, const ImageAttributes* attributes) {
  if (status_ != Ok) return status_;
  if (!image || !points || count != 3 || src_unit != UnitPixel) return InvalidParameter;
  // The picture's own error is reported first; InvalidParameter covers one that is Ok but has no
  // surface.
  if (image->GetLastStatus() != Ok || !image->Surface()) return image->GetLastStatus() != Ok ? image->GetLastStatus() : InvalidParameter;
  if (!Finite({src_x, src_y, src_width, src_height, points[0].X, points[0].Y, points[1].X, points[1].Y, points[2].X,
               points[2].Y}))
    return InvalidParameter;
  // Both sizes are divisors below, so zero must not get past this point.
  if (src_width <= 0 || src_height <= 0) return Ok;
  // Source pixel (u, v) lands on p0 + (u - sx) / sw * (p1 - p0) + (v - sy) / sh * (p2 - p0).
  const double xx = (points[1].X - points[0].X) / src_width, yx = (points[1].Y - points[0].Y) / src_width;
  const double xy = (points[2].X - points[0].X) / src_height, yy = (points[2].Y - points[0].Y) / src_height;
  // This is the matrix's determinant. One of zero has no inverse, and applying it would put the
  // context in an error state that blocks all later drawing.
  if (std::fabs(xx * yy - xy * yx) < 1e-12) return Ok;  // a line or a point: nothing to cover
  cairo_matrix_t place;
  // The last two values are the translation. Source x 5 to 105 drawn at 10 with a width of 200
  // gives xx = 2 and a shift of 10 - 2 * 5 = 0, so source pixel 5 lands on 10.
  cairo_matrix_init(&place, xx, yx, xy, yy, points[0].X - xx * src_x - xy * src_y, points[0].Y - yx * src_x - yy * src_y);

  cairo_surface_t* source = image->Surface();
  // Set only when a copy is made, which is then released at the end; the image's own surface is
  // not released here.
  cairo_surface_t* adjusted = nullptr;
  double alpha = 1.0;
  if (attributes && attributes->HasColorMatrix()) {
    // A matrix that only scales alpha is painted with that alpha; any other
    // goes through an adjusted copy of the picture.
    if (!attributes->AlphaScale(&alpha)) {
      adjusted = attributes->Apply(source);
      if (!adjusted) return OutOfMemory;
      source = adjusted;
    }
  }
  cairo_save(cr_);
  // The placement applies before the world transform, and from here on coordinates are source
  // pixels. That is why the clip uses the source rectangle and the picture sits at 0, 0.
  cairo_transform(cr_, &place);
  // Tested after the transform above, so that placement and world transform are judged together.
  if (!OneForOne(cr_)) ++resamplings;
  // The paint below has no bounds of its own; this clip keeps it to the chosen part of the
  // picture.
  cairo_rectangle(cr_, src_x, src_y, src_width, src_height);
  cairo_clip(cr_);
  cairo_set_source_surface(cr_, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
  // Filtering at the picture's border reads beyond it. Padding repeats the edge pixels there,
  // where the default would blend in transparency and fade the edges.
  cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
  if (alpha < 1.0)
    cairo_paint_with_alpha(cr_, alpha);
  else
    cairo_paint(cr_);
  cairo_restore(cr_);
  if (adjusted) cairo_surface_destroy(adjusted);
  return Ok;
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
  if (!std::isfinite(angle)) return InvalidParameter;
  cairo_matrix_t rotation;
  // Cairo takes radians: 90 degrees become pi / 2, which turns the point (1, 0) to (0, 1),
  // downwards on the screen.
  cairo_matrix_init_rotate(&rotation, angle * M_PI / 180.0);
  return MultiplyTransform(rotation, order);
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  if (!Finite({dx, dy})) return InvalidParameter;
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, dx, dy);
  return MultiplyTransform(shift, order);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  // A zero scale has no inverse, and cairo would refuse every later call.
  if (!Finite({sx, sy}) || sx == 0 || sy == 0) return InvalidParameter;
  cairo_matrix_t scale;
  cairo_matrix_init_scale(&scale, sx, sy);
  return MultiplyTransform(scale, order);
}

// Prepend applies the new transform before the current one (to the drawing's
// own coordinates), append after it.
Status Graphics::MultiplyTransform(const cairo_matrix_t& matrix, MatrixOrder order) {
  if (status_ != Ok) return status_;
  cairo_matrix_t current, result;
  cairo_get_matrix(cr_, &current);
  // cairo_matrix_multiply applies its first matrix first. With a current shift of 10 and a new
  // scale of 2, x = 1 goes to 2 and then 12 when prepended, and to 11 and then 22 when appended.
  if (order == MatrixOrderPrepend)
    cairo_matrix_multiply(&result, &matrix, &current);
  else
    cairo_matrix_multiply(&result, &current, &matrix);
  cairo_set_matrix(cr_, &result);
  return Ok;
}

Status Graphics::ResetTransform() {
  if (status_ != Ok) return status_;
  cairo_identity_matrix(cr_);
  // The origin is 0, 0 except on a device context, so elsewhere this leaves the plain identity.
  cairo_translate(cr_, origin_x_, origin_y_);
  return Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  // Accepted whatever the status, and read only by FillRectangle.
  smoothing_ = mode;
  return Ok;
}

std::uint64_t ImageResamplings() { return resamplings.load(); }

}  // namespace Gdiplus
