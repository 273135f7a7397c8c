/*
 * Draws skin pictures with cairo and pango and writes them to disk. The small helpers add paths or
 * paint on a context they are given; Render runs a Picture's painter on a new bitmap and then
 * overwrites what lies outside its shape with the key colour. States repeats that for a control's
 * looks, WriteKub packs the bitmaps into one file, and WriteRbg reads the key colour back to find
 * a window's outline, so both ends must agree on that colour.
 */
#include "skin_draw.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "gfx/region.h"

namespace skingen {

namespace {
// WriteRbg tests for the same colour without the alpha byte, as 0xFF00FF; change the two together.
constexpr std::uint32_t kKey = 0xFFFF00FF;  // magenta, opaque

// The caller unrefs the layout.
PangoLayout* TextLayout(cairo_t* cr, const std::string& text, const char* font) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* d = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}
}  // namespace

void SetColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Only adds the path; the caller fills or strokes it. The new sub-path keeps cairo from drawing a
// line from an earlier current point to the first arc, and cairo itself joins the four arcs with
// the straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Sets the source and paints nothing. The context holds its own reference to the pattern, so it
// can be released at once.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// The first cairo_line_to acts as a move only while there is no current point, so the path must be
// empty on entry. The fill leaves it empty again.
void FillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  for (auto [x, y] : points) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Moves each channel the fraction `by` of its way to white: 0.5 with 0.12 gives 0.56, and 0 leaves
// the colour as it is.
Rgb Lighter(Rgb c, double by) { return Rgb{c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by}; }

// The scale is undone before the caller strokes, so the line keeps an even width; the path itself
// survives cairo_restore.
void EllipsePath(cairo_t* cr, double cx, double cy, double r, double sx, double sy) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, sx, sy);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
}

void PlayMark(cairo_t* cr, double x, double y, double w, double h) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y + h / 2);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void WindowBody(cairo_t* cr, int w, int h, int caption, double radius) {
  VerticalGradient(cr, 0, h, palette::kBodyTop, palette::kBodyBottom);
  cairo_paint(cr);
  VerticalGradient(cr, 0, caption, palette::kCaptionTop, palette::kCaptionBottom);
  cairo_rectangle(cr, 0, 0, w, caption);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_rectangle(cr, 0, caption, w, 1);
  cairo_fill(cr);
  SetColour(cr, palette::kOutline);
  cairo_set_line_width(cr, 2);
  // The line is 2 wide and centred 1 inside the edge, so it covers the outer two pixels. Taking 1
  // off the radius keeps its corners concentric with the window's.
  RoundedRect(cr, 1, 1, w - 2, h - 2, radius - 1);
  cairo_stroke(cr);
}

void Text(cairo_t* cr, const std::string& text, const char* font, double x, double y, double w, double h, Rgb colour,
          bool centre) {
  PangoLayout* layout = TextLayout(cr, text, font);
  int tw, th;
  pango_layout_get_pixel_size(layout, &tw, &th);
  SetColour(cr, colour);
  // Text wider than w gets a negative offset when centred and spills over evenly on both sides,
  // since nothing clips it here. The height is centred in either case.
  cairo_move_to(cr, centre ? x + (w - tw) / 2 : x, y + (h - th) / 2);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

int TextWidth(const std::string& text, const char* font) {
  // Measuring needs a context but no room to draw, so one pixel is enough.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = TextLayout(cr, text, font);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return w;
}

std::function<void(cairo_t*)> FillWith(Rgb colour) {
  return [colour](cairo_t* cr) {
    SetColour(cr, colour);
    cairo_paint(cr);
  };
}

vs::Bitmap Render(const Picture& p) {
  vs::Bitmap out = vs::Bitmap::Create(p.width, p.height);
  cairo_surface_t* s = out.Surface();
  cairo_t* cr = cairo_create(s);
  // Black goes down first, so a translucent painter blends with a known colour.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  p.paint(cr);
  cairo_destroy(cr);
  if (p.shape) {
    // The shape decides with hard edges: no pink fringe can appear.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, p.width, p.height);
    cairo_t* m = cairo_create(mask);
    // Without antialiasing the mask holds only 0 or 255, so the test against 128 below has no
    // partial pixels to decide.
    cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
    p.shape(m);
    cairo_fill(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    cairo_surface_flush(s);
    for (int y = 0; y < p.height; ++y) {
      // Rows are found by stride, because cairo may pad them beyond the picture's width. The
      // flushes above must come before this direct access, and the dirty mark after it.
      auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
      const unsigned char* mrow = cairo_image_surface_get_data(mask) + y * cairo_image_surface_get_stride(mask);
      for (int x = 0; x < p.width; ++x) {
        if (mrow[x] < 128) row[x] = kKey;
        else if ((row[x] & 0xFFFFFF) == (kKey & 0xFFFFFF)) row[x] ^= 0x000100;  // never key inside
      }
    }
    cairo_surface_mark_dirty(s);
    cairo_surface_destroy(mask);
  }
  return out;
}

// make runs and its Picture is rendered before the next state, so a callback may capture the
// caller's locals by reference.
std::vector<vs::Bitmap> States(const std::function<Picture(int)>& make, int count) {
  std::vector<vs::Bitmap> out;
  for (int state = 0; state < count; ++state) out.push_back(Render(make(state)));
  return out;
}

bool WriteKub(const fs::path& path, const std::vector<vs::Bitmap>& images) {
  std::vector<std::uint8_t> bytes;
  // Writes the low byte first whatever the machine's byte order: 5 becomes 05 00 00 00.
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // The file is the image count, then for each image its length and its bytes. An empty list gives
  // just the four bytes of a zero count.
  put32(static_cast<std::uint32_t>(images.size()));
  for (const auto& image : images) {
    std::vector<std::uint8_t> dib = image.ToPackedDib();
    put32(static_cast<std::uint32_t>(dib.size()));
    bytes.insert(bytes.end(), dib.begin(), dib.end());
  }
  // This overload throws when a folder cannot be made; only trouble with the stream comes back as
  // false.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteRbg(const fs::path& path, const vs::Bitmap& image) {
  vs::Region::Builder outline;
  for (int y = 0; y < image.Height(); ++y) {
    int run = -1;
    // Runs one step past the last column so that a run touching the right edge is closed too. With
    // width 5 and pixels 2 to 4 inside, x = 5 adds the span from 2 to 5, its end exclusive. The
    // width test comes first, so GetPixel is not asked for column 5.
    for (int x = 0; x <= image.Width(); ++x) {
      bool inside = x < image.Width() && image.GetPixel(x, y) != 0xFF00FF;
      if (inside && run < 0) run = x;
      if (!inside && run >= 0) {
        outline.AddSpan(y, run, x);
        run = -1;
      }
    }
  }
  vs::Region region = outline.Build();
  std::vector<std::uint8_t> data = region.ToRgnData(RECT{0, 0, image.Width() + 1, image.Height()});
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

bool WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps the line ends just as they are in the text.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace skingen
