// The skin generator's drawing kit: the palette's colours as cairo takes
// them, shapes and text on cairo, a picture as one table entry (its size,
// its shape and how its inside is painted) rendered with the key colour
// outside its shape, and the writers of image lists (.KUB), window outlines
// (.rbg) and text files.
#pragma once
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/palette.h"

namespace skingen {

namespace fs = std::filesystem;

struct Rgb {
  double r, g, b;
};
constexpr Rgb Hex(unsigned v) { return Rgb{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }
constexpr Rgb FromColour(COLORREF c) { return Rgb{GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0}; }

// The program's palette (gfx/palette.h) as the pictures use it.
namespace palette {
namespace pal = vs::palette;
constexpr Rgb kCaptionTop = FromColour(pal::kCaptionTop);
constexpr Rgb kCaptionBottom = FromColour(pal::kCaptionBottom);
constexpr Rgb kBodyTop = FromColour(pal::kBody);
constexpr Rgb kBodyBottom = FromColour(pal::kBodyBottom);
constexpr Rgb kOutline = FromColour(pal::kOutline);
constexpr Rgb kPanel = FromColour(pal::kPanel);
constexpr Rgb kCaptionText = FromColour(pal::kCaptionText);
constexpr Rgb kSubtleText = FromColour(pal::kSubtleText);
#define SKINGEN_LOOKS(looks) \
  { FromColour(looks[0]), FromColour(looks[1]), FromColour(looks[2]), FromColour(looks[3]) }
constexpr Rgb kPrimary[4] = SKINGEN_LOOKS(pal::kPrimaryLooks);
constexpr Rgb kSecondary[4] = SKINGEN_LOOKS(pal::kSecondaryLooks);
constexpr Rgb kButtonText[4] = SKINGEN_LOOKS(pal::kButtonTextLooks);
constexpr Rgb kClose[4] = SKINGEN_LOOKS(pal::kCloseLooks);
constexpr Rgb kCloseGlyph[4] = SKINGEN_LOOKS(pal::kCloseGlyphLooks);
#undef SKINGEN_LOOKS
}  // namespace palette

void SetColour(cairo_t* cr, Rgb c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
// Fills the closed path through the points with the current source.
void FillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points);
Rgb Lighter(Rgb c, double by);
// Adds an ellipse round (cx, cy): a circle of radius r scaled by sx and sy.
void EllipsePath(cairo_t* cr, double cx, double cy, double r, double sx, double sy);
// The product mark: a white play triangle w wide and h high from (x, y).
void PlayMark(cairo_t* cr, double x, double y, double w, double h);
// A window's body: the body gradient, a caption band `caption` high with a
// thin highlight under it, and a dark outline inside the rounded edge of
// radius `radius`.
void WindowBody(cairo_t* cr, int w, int h, int caption, double radius);
void Text(cairo_t* cr, const std::string& text, const char* font, double x, double y, double w, double h, Rgb colour,
          bool centre);
// The width in pixels that Text takes for `text` in `font`.
int TextWidth(const std::string& text, const char* font);

// One picture: its size, its shape (pixels outside become the key colour)
// and how its inside is painted.
struct Picture {
  int width, height;
  std::function<void(cairo_t*)> shape;  // a path; null = the whole rectangle
  std::function<void(cairo_t*)> paint;
};

// A painter that covers the picture with one colour.
std::function<void(cairo_t*)> FillWith(Rgb colour);
vs::Bitmap Render(const Picture& p);
// The pictures make(0) to make(count - 1), rendered: a control's looks.
std::vector<vs::Bitmap> States(const std::function<Picture(int)>& make, int count = 4);

bool WriteKub(const fs::path& path, const std::vector<vs::Bitmap>& images);
// The outline of a picture: every pixel that is not the key colour, with the
// bound the region files carry (width + 1, height).
bool WriteRbg(const fs::path& path, const vs::Bitmap& image);
bool WriteText(const fs::path& path, const std::string& text);

}  // namespace skingen
