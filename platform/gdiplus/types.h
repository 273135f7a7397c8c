// Value types and enumerations of the drawing layer, with the platform's
// names and numbers: statuses, colours (ARGB), points, rectangles, font
// styles, units, alignments and transform orders.
#pragma once
#include <cstdint>

#include "base/types.h"

namespace Gdiplus {

using REAL = float;
using ARGB = std::uint32_t;

// Ok is zero and every failure is non-zero, so a status used directly as a condition is true on
// failure.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};

// Holds the four channels in one 32-bit number, alpha in the top byte and blue in the lowest. The
// three-byte constructor sets alpha to 255, and the one taking a packed value is explicit so that
// a plain number does not turn into a colour unnoticed.
class Color {
 public:
  Color() = default;
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  explicit Color(ARGB argb) : argb_(argb) {}

  // Each byte is widened to ARGB before it is shifted, since a BYTE would be promoted to a signed
  // int and alpha shifted by 24 could reach its sign bit. MakeARGB(255, 1, 2, 3) gives 0xFF010203.
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
  }
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  ARGB GetValue() const { return argb_; }

 private:
  ARGB argb_ = 0xFF000000;  // opaque black
};

struct PointF {
  REAL X = 0;
  REAL Y = 0;
};

struct SizeF {
  REAL Width = 0;
  REAL Height = 0;
};

struct RectF {
  RectF() = default;
  RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
  REAL X = 0;
  REAL Y = 0;
  REAL Width = 0;
  REAL Height = 0;
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  // A zero or negative side makes the area empty; a NaN side does not by itself, as comparisons
  // with it are false.
  bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
};

// The styles are bits to be joined with |: bold italic is 1 | 2 = 3.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};

enum StringAlignment {
  StringAlignmentNear = 0,
  StringAlignmentCenter = 1,
  StringAlignmentFar = 2,
};

enum StringFormatFlags {
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsNoClip = 0x00004000,
};

enum MatrixOrder {
  MatrixOrderPrepend = 0,
  MatrixOrderAppend = 1,
};

enum SmoothingMode {
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

}  // namespace Gdiplus
