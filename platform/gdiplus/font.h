// Font families and fonts. Face names go through the face-mapping table
// (gfx/font_faces.h), so "Arial" or "Gulim" find the installed stand-ins and
// glyphs missing from the first family come from the following ones.
#pragma once
#include <string>
#include <string_view>

#include "gdiplus/types.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace Gdiplus {

// Sizes above this many pixels are refused (InvalidParameter): no frame is
// that large, and glyphs of such sizes only cost memory.
constexpr REAL kMaxFontPixels = 4096.0f;

class FontFamily {
 public:
  FontFamily() = default;  // no family: status FontFamilyNotFound
  // FontFamilyNotFound when neither the name nor its mapped face is installed.
  explicit FontFamily(const WCHAR* name);
  explicit FontFamily(std::string_view utf8_name);

  // The generic sans-serif family ("Microsoft Sans Serif" and its stand-in).
  static const FontFamily* GenericSansSerif();

  Status GetLastStatus() const { return status_; }
  bool IsAvailable() const { return status_ == Ok; }
  // The requested face name (UTF-8).
  const std::string& Name() const { return name_; }
  // The family list handed to the text layout (mapped face first).
  const std::string& FamilyList() const { return families_; }

 private:
  std::string name_;
  std::string families_;
  Status status_ = FontFamilyNotFound;
};

class Font {
 public:
  // InvalidParameter for a missing family, a size that is not a positive
  // finite number of at most kMaxFontPixels pixels, or an unknown unit.
  Font(const FontFamily* family, REAL em_size, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const WCHAR* family_name, REAL em_size, INT style = FontStyleRegular, Unit unit = UnitPoint);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  Status GetLastStatus() const { return status_; }
  bool IsAvailable() const { return status_ == Ok; }
  INT GetStyle() const { return style_; }
  REAL GetSize() const { return em_size_; }
  Unit GetUnit() const { return unit_; }
  // The em size in device pixels.
  REAL PixelSize() const { return pixels_; }
  // Pango's description of the font (null when the font is not available).
  const PangoFontDescription* Description() const { return description_; }

 private:
  void Init(const FontFamily* family, REAL em_size, INT style, Unit unit);

  PangoFontDescription* description_ = nullptr;
  REAL em_size_ = 0;
  REAL pixels_ = 0;
  INT style_ = 0;
  Unit unit_ = UnitPoint;
  Status status_ = InvalidParameter;
};

}  // namespace Gdiplus
