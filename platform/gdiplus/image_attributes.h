// Colour adjustment of drawn images: a 5 x 5 colour matrix applied to each
// pixel's (r, g, b, a, 1) row vector with components from 0 to 1, results
// clamped to 0..1 (the identity with m[3][3] = 0.5 draws at half opacity).
#pragma once
#include "gdiplus/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

struct ColorMatrix {
  REAL m[5][5];
};

enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1 };

class ImageAttributes {
 public:
  Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  bool HasColorMatrix() const { return has_matrix_; }
  const ColorMatrix& Matrix() const { return matrix_; }
  Status GetLastStatus() const { return Ok; }

  // True when the matrix only scales alpha (the identity elsewhere), with
  // that scale kept within 0..1.
  bool AlphaScale(double* alpha) const;

  // A new premultiplied ARGB32 surface: source with the matrix applied
  // (the caller destroys it); null when out of memory.
  cairo_surface_t* Apply(cairo_surface_t* source) const;

 private:
  ColorMatrix matrix_{};
  bool has_matrix_ = false;
};

}  // namespace Gdiplus
