// Drawing onto premultiplied 32-bit ARGB pixels (an image or a video frame):
// text measured and drawn in a layout rectangle, filled rectangles, images
// stretched into a rectangle or a parallelogram through a colour matrix, and
// a world transform (rotation, translation).
//
// Rules that make results predictable:
//  - MeasureString gives the logical size of the text plus a padding of a
//    sixth of the em on each side; an empty text measures 0 x 0. DrawString
//    with the same font, text and a rectangle of exactly that size places the
//    text inside it as the format says.
//  - Rectangles are filled without anti-aliasing (unless the smoothing mode
//    asks for it): a pixel is covered when its centre lies inside.
//  - Every operation composites source-over, colours with their alpha.
#pragma once
#include <memory>

#include "gdiplus/brush.h"
#include "gdiplus/font.h"
#include "gdiplus/image.h"
#include "gdiplus/image_attributes.h"
#include "gdiplus/string_format.h"
#include "gdiplus/types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace vs {
class DC;
}

namespace Gdiplus {

class Graphics {
 public:
  // Draws into the image's pixels.
  explicit Graphics(Image* image);
  // Draws into caller-owned premultiplied ARGB32 rows (top-down; stride a
  // multiple of 4 of at least width * 4 bytes).
  Graphics(BYTE* pixels, INT width, INT height, INT stride);
  // Draws on a device context: within its clip, from its origin.
  explicit Graphics(vs::DC& dc);
  // Draws nothing: records what would be drawn on a surface of width x
  // height (same text layout and transforms as on pixels), so that InkBounds
  // can tell which pixels the drawing would touch.
  static std::unique_ptr<Graphics> Recording(INT width, INT height);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status GetLastStatus() const { return status_; }

  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                       RectF* bounds);
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                    const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                    const Brush* brush);

  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status Clear(const Color& color);

  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const RectF& dest, REAL src_x, REAL src_y, REAL src_width, REAL src_height,
                   Unit src_unit, const ImageAttributes* attributes = nullptr);
  // points: upper-left, upper-right and lower-left corners of the target
  // parallelogram. A degenerate parallelogram draws nothing.
  Status DrawImage(Image* image, const PointF* points, INT count, REAL src_x, REAL src_y, REAL src_width,
                   REAL src_height, Unit src_unit, const ImageAttributes* attributes = nullptr);

  // Angles in degrees, positive clockwise (y points down).
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status ResetTransform();

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return smoothing_; }

  // On a recording graphics: the pixels what was drawn so far touches (a
  // rectangle of whole pixels inside the surface, empty when nothing was
  // drawn). InvalidParameter on any other graphics.
  Status InkBounds(RectF* bounds);

 private:
  Graphics() = default;
  void Init(BYTE* pixels, INT width, INT height, INT stride);
  Status DrawText(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                  const Brush* brush);
  void Flush();
  Status MultiplyTransform(const cairo_matrix_t& matrix, MatrixOrder order);

  cairo_t* cr_ = nullptr;
  Image* image_ = nullptr;
  bool recording_ = false;
  INT recording_width_ = 0, recording_height_ = 0;
  // On a device context, a transform reset returns to its origin.
  double origin_x_ = 0, origin_y_ = 0;
  SmoothingMode smoothing_ = SmoothingModeDefault;
  Status status_ = InvalidParameter;
};

}  // namespace Gdiplus
