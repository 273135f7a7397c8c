// Draws the program's skin: image lists (.KUB, 24-bit DIBs with the key
// colour 0xFF00FF outside each shape), window outlines (.rbg) cut from the
// same shapes, the language file and the skin-control files of the three
// editions. Each picture is one entry of a table, so a new dialog adds rows.
//
// Usage: vistrel_skingen <program folder> [en|ja]  (language of lang.xml)
#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/region.h"
#include "skin_palette.h"
#include "skin_layouts.h"
#include "skin_texts.h"

namespace fs = std::filesystem;
using namespace skingen;

namespace {

constexpr std::uint32_t kKey = 0xFFFF00FF;  // magenta, opaque

void SetColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// Fills the closed path through the points with the current source.
void FillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  for (auto [x, y] : points) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

Rgb Lighter(Rgb c, double by) { return Rgb{c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by}; }

void Text(cairo_t* cr, const std::string& text, const char* font, double x, double y, double w, double h, Rgb colour,
          bool centre) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* d = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  pango_layout_set_text(layout, text.c_str(), -1);
  int tw, th;
  pango_layout_get_pixel_size(layout, &tw, &th);
  SetColour(cr, colour);
  cairo_move_to(cr, centre ? x + (w - tw) / 2 : x, y + (h - th) / 2);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// One picture: its size, its shape (pixels outside become the key colour)
// and how its inside is painted.
struct Picture {
  int width, height;
  std::function<void(cairo_t*)> shape;  // a path; null = the whole rectangle
  std::function<void(cairo_t*)> paint;
};

// A painter that covers the picture with one colour.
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
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  p.paint(cr);
  cairo_destroy(cr);
  if (p.shape) {
    // The shape decides with hard edges: no pink fringe can appear.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, p.width, p.height);
    cairo_t* m = cairo_create(mask);
    cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
    p.shape(m);
    cairo_fill(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    cairo_surface_flush(s);
    for (int y = 0; y < p.height; ++y) {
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

bool WriteKub(const fs::path& path, const std::vector<vs::Bitmap>& images) {
  std::vector<std::uint8_t> bytes;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<std::uint32_t>(images.size()));
  for (const auto& image : images) {
    std::vector<std::uint8_t> dib = image.ToPackedDib();
    put32(static_cast<std::uint32_t>(dib.size()));
    bytes.insert(bytes.end(), dib.begin(), dib.end());
  }
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The outline of a picture: every pixel that is not the key colour, with the
// bound the region files carry (width + 1, height).
bool WriteRbg(const fs::path& path, const vs::Bitmap& image) {
  vs::Region::Builder outline;
  for (int y = 0; y < image.Height(); ++y) {
    int run = -1;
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

// --- The pictures -------------------------------------------------------

Picture DialogBackground(int w, int h, const std::string& title, bool message_panel) {
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 10); };
  p.paint = [w, h, title, message_panel](cairo_t* cr) {
    VerticalGradient(cr, 0, h, palette::kBodyTop, palette::kBodyBottom);
    cairo_paint(cr);
    VerticalGradient(cr, 0, 36, palette::kCaptionTop, palette::kCaptionBottom);
    cairo_rectangle(cr, 0, 0, w, 36);
    cairo_fill(cr);
    // A thin highlight under the caption and a dark outline round the window.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_rectangle(cr, 0, 36, w, 1);
    cairo_fill(cr);
    SetColour(cr, palette::kOutline);
    cairo_set_line_width(cr, 2);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 9);
    cairo_stroke(cr);
    // The product mark: a small play triangle and the name.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 14, 11);
    cairo_line_to(cr, 26, 18);
    cairo_line_to(cr, 14, 25);
    cairo_close_path(cr);
    cairo_fill(cr);
    Text(cr, title, "Liberation Sans Bold 11px", 33, 0, 200, 36, palette::kCaptionText, false);
    // The message panel the box writes its text into.
    if (!message_panel) return;
    SetColour(cr, palette::kPanel);
    RoundedRect(cr, 20, 42, w - 40, 92, 4);
    cairo_fill(cr);
  };
  return p;
}

// The loading indicator: a dark rounded band with its word; the code draws
// the six dots at x 214 to 249, y 29.
Picture LoadingBackground() {
  const int w = 260, h = 60;
  Picture p{w, h, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, 260, 60, 10); };
  p.paint = [](cairo_t* cr) {
    VerticalGradient(cr, 0, 60, palette::kBodyTop, palette::kBodyBottom);
    cairo_paint(cr);
    SetColour(cr, palette::kOutline);
    cairo_set_line_width(cr, 2);
    RoundedRect(cr, 1, 1, 258, 58, 9);
    cairo_stroke(cr);
    Text(cr, "Loading", "Liberation Sans Bold 13px", 24, 0, 180, 60, palette::kCaptionText, false);
  };
  return p;
}

// A check box with its label, eight looks: off and on, each normal, hover
// and pressed, then off and on disabled.
Picture LabelledCheck(int w, int h, const std::string& label, int index) {
  const bool on = index == 3 || index == 4 || index == 5 || index == 7;
  const int look = index >= 6 ? 3 : index % 3;
  Picture p{w, h, nullptr, nullptr};
  p.paint = [=](cairo_t* cr) {
    SetColour(cr, Hex(0xDDDDDD));
    cairo_paint(cr);
    const Rgb box = look == 3 ? Hex(0xB0B0B0) : look == 1 ? Hex(0x4A7FC8) : Hex(0x707070);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_rectangle(cr, 3, 4, 14, 14);
    cairo_fill(cr);
    SetColour(cr, box);
    cairo_set_line_width(cr, look == 2 ? 2 : 1);
    cairo_rectangle(cr, 3.5, 4.5, 13, 13);
    cairo_stroke(cr);
    if (on) {
      SetColour(cr, look == 3 ? Hex(0x909090) : Hex(0x2E5C9E));
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, 6, 11);
      cairo_line_to(cr, 9, 14);
      cairo_line_to(cr, 15, 7);
      cairo_stroke(cr);
    }
    Text(cr, label, "Liberation Sans 12px", 24, 0, w - 24, h, look == 3 ? Hex(0x909090) : Hex(0x222222), false);
  };
  return p;
}

// The plain slider's channel: the part right of the thumb (grey) and the
// whole width under it (the accent).
Picture SliderChannel(bool accent) {
  Picture p{20, 4, nullptr, nullptr};
  p.paint = FillWith(accent ? Hex(0x2E5C9E) : Hex(0x9A9A9A));
  return p;
}

// Its thumb: normal, hover, pressed.
Picture SliderThumb(int look) {
  Picture p{8, 8, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_arc(cr, 4, 4, 4, 0, 2 * M_PI); };
  p.paint = [look](cairo_t* cr) {
    SetColour(cr, look == 2 ? Hex(0x1E3F6E) : look == 1 ? Hex(0x4A7FC8) : Hex(0x2E5C9E));
    cairo_paint(cr);
  };
  return p;
}

Picture PushButton(int w, int h, const std::string& label, const Rgb* faces, int state) {
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 6); };
  p.paint = [=](cairo_t* cr) {
    Rgb face = faces[state];
    VerticalGradient(cr, 0, h, Lighter(face, state == 2 ? 0.0 : 0.12), face);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, state == 2 ? 0.35 : 0.25);
    cairo_set_line_width(cr, 1);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    cairo_stroke(cr);
    if (state != 2 && state != 3) {
      cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
      cairo_rectangle(cr, 6, 1, w - 12, 1);
      cairo_fill(cr);
    }
    int shift = state == 2 ? 1 : 0;
    Text(cr, label, "Liberation Sans Bold 12px", 0, shift, w, h, palette::kButtonText[state], true);
  };
  return p;
}

Picture CloseButton(int state) {
  const int s = 18;
  Picture p{s, s, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_arc(cr, 9, 9, 9, 0, 2 * M_PI); };
  p.paint = [state](cairo_t* cr) {
    SetColour(cr, palette::kClose[state]);
    cairo_paint(cr);
    SetColour(cr, palette::kCloseGlyph[state]);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double o = state == 2 ? 0.5 : 0;
    cairo_move_to(cr, 5.5 + o, 5.5 + o);
    cairo_line_to(cr, 12.5 + o, 12.5 + o);
    cairo_move_to(cr, 12.5 + o, 5.5 + o);
    cairo_line_to(cr, 5.5 + o, 12.5 + o);
    cairo_stroke(cr);
  };
  return p;
}

std::vector<vs::Bitmap> States(const std::function<Picture(int)>& make, int count = 4) {
  std::vector<vs::Bitmap> out;
  for (int state = 0; state < count; ++state) out.push_back(Render(make(state)));
  return out;
}

// The eye toggle of the track header: off (closed eye) and on (open eye),
// each normal, hover and pressed, then off and on disabled.
Picture EyeButton(int index) {
  const int w = 26, h = 22;
  bool on = index == 3 || index == 4 || index == 5 || index == 7;
  int look = index >= 6 ? 3 : index % 3;  // 0 normal, 1 hover, 2 pressed, 3 disabled
  Picture p{w, h, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, 26, 22, 5); };
  p.paint = [=](cairo_t* cr) {
    Rgb face = look == 3 ? palette::kSecondary[3] : on ? palette::kPrimary[look] : palette::kSecondary[look];
    SetColour(cr, face);
    cairo_paint(cr);
    Rgb ink = look == 3 ? palette::kButtonText[3] : palette::kButtonText[0];
    SetColour(cr, ink);
    cairo_set_line_width(cr, 1.6);
    cairo_save(cr);
    cairo_translate(cr, 13, 11);
    cairo_scale(cr, 1.0, 0.55);
    cairo_arc(cr, 0, 0, 8, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    // Checked hides the track: the eye is struck through.
    if (!on) {
      cairo_arc(cr, 13, 11, 3, 0, 2 * M_PI);
      cairo_fill(cr);
    } else {
      cairo_move_to(cr, 5, 18);
      cairo_line_to(cr, 21, 4);
      cairo_stroke(cr);
    }
  };
  return p;
}

// The check box glyphs: off, off pressed, on, on pressed, off disabled, on
// disabled, side by side.
// The detailed timeline's background: the ruler band and the five clip rows
// (tops 27, 51, 75, 99, 123; 23 high) on a darker ground.
Picture TimelineBackground() {
  Picture p{830, 148, nullptr, nullptr};
  p.paint = [](cairo_t* cr) {
    SetColour(cr, palette::kBodyBottom);
    cairo_paint(cr);
    VerticalGradient(cr, 0, 26, Hex(0xE9EDF3), Hex(0xC9D1DC));
    cairo_rectangle(cr, 0, 0, 830, 26);
    cairo_fill(cr);
    for (int top : {27, 51, 75, 99, 123}) {
      SetColour(cr, (top / 24) % 2 ? Hex(0x3A404C) : Hex(0x333945));
      cairo_rectangle(cr, 0, top, 830, 23);
      cairo_fill(cr);
    }
  };
  return p;
}

// The play cursor: a handle 10 wide on the ruler (rows 0 to 17), then a line
// down across the rows; red, orange while it is dragged.
Picture TimelineCursor(int dragged) {
  Picture p{11, 140, nullptr, nullptr};
  p.shape = [](cairo_t* cr) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 11, 0);
    cairo_line_to(cr, 11, 12);
    cairo_line_to(cr, 6, 18);
    cairo_line_to(cr, 5, 18);
    cairo_line_to(cr, 0, 12);
    cairo_close_path(cr);
    cairo_rectangle(cr, 5, 17, 1, 123);
  };
  p.paint = FillWith(dragged ? Hex(0xF29A1F) : Hex(0xE0342B));
  return p;
}

// The track header: the five rows' names beside the timeline's rows.
Picture TrackHeader(Language language) {
  Picture p{102, 163, nullptr, nullptr};
  p.paint = [language](cairo_t* cr) {
    VerticalGradient(cr, 0, 163, palette::kBodyTop, palette::kBodyBottom);
    cairo_rectangle(cr, 0, 0, 102, 163);
    cairo_fill(cr);
    const bool ja = language == Language::kJapanese;
    const char* names[] = {ja ? "映像" : "Video", ja ? "トランジション" : "Transitions", ja ? "画像" : "Images",
                           ja ? "字幕" : "Captions", ja ? "音楽" : "Music"};
    int row = 0;
    for (int top : {29, 53, 77, 101, 125})
      Text(cr, names[row++], "Liberation Sans 10px", 6, top, 72, 23, palette::kSubtleText, false);
  };
  return p;
}

Picture CheckStrip() {
  const int s = 16;
  Picture p{6 * s, s, nullptr, nullptr};
  p.shape = [](cairo_t* cr) {
    for (int cell = 0; cell < 6; ++cell) RoundedRect(cr, cell * 16 + 1, 1, 14, 14, 3);
  };
  p.paint = [](cairo_t* cr) {
    for (int cell = 0; cell < 6; ++cell) {
      bool on = cell == 2 || cell == 3 || cell == 5;
      bool pressed = cell == 1 || cell == 3;
      bool disabled = cell >= 4;
      double x = cell * 16;
      SetColour(cr, disabled ? palette::kSecondary[3] : pressed ? palette::kPrimary[2] : on ? palette::kPrimary[0] : palette::kPanel);
      cairo_rectangle(cr, x, 0, 16, 16);
      cairo_fill(cr);
      if (!on) continue;
      SetColour(cr, disabled ? palette::kButtonText[3] : palette::kButtonText[0]);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, x + 4, 8);
      cairo_line_to(cr, x + 7, 11);
      cairo_line_to(cr, x + 12, 5);
      cairo_stroke(cr);
    }
  };
  return p;
}

// The scroll bar skin: 9 x 3 cells of 15 pixels (up, down, thumb, track of
// a vertical bar, the same for a horizontal one, the corner; rows normal,
// hover, pressed).
Picture ScrollSkin() {
  const int s = 15;
  Picture p{9 * s, 3 * s, nullptr, nullptr};
  p.paint = [](cairo_t* cr) {
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 9; ++column) {
        double x = column * 15, y = row * 15;
        int kind = column % 4;  // 0 first arrow, 1 second arrow, 2 thumb, 3 track
        bool horizontal = column >= 4 && column < 8;
        if (column == 8 || kind == 3) {
          SetColour(cr, palette::kBodyBottom);
          cairo_rectangle(cr, x, y, 15, 15);
          cairo_fill(cr);
          continue;
        }
        SetColour(cr, palette::kBodyBottom);
        cairo_rectangle(cr, x, y, 15, 15);
        cairo_fill(cr);
        SetColour(cr, row == 2 ? palette::kPrimary[2] : row == 1 ? palette::kSecondary[1] : palette::kSecondary[0]);
        RoundedRect(cr, x + 1, y + 1, 13, 13, 3);
        cairo_fill(cr);
        if (kind == 2) continue;
        SetColour(cr, palette::kButtonText[0]);
        double cx = x + 7.5, cy = y + 7.5;
        bool first = kind == 0;
        if (!horizontal) {
          cairo_move_to(cr, cx - 4, first ? cy + 2 : cy - 2);
          cairo_line_to(cr, cx + 4, first ? cy + 2 : cy - 2);
          cairo_line_to(cr, cx, first ? cy - 3 : cy + 3);
        } else {
          cairo_move_to(cr, first ? cx + 2 : cx - 2, cy - 4);
          cairo_line_to(cr, first ? cx + 2 : cx - 2, cy + 4);
          cairo_line_to(cr, first ? cx - 3 : cx + 3, cy);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
      }
  };
  return p;
}

// A small round "i" sign for labels and frames.
Picture InfoIcon() {
  Picture p{16, 16, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_arc(cr, 8, 8, 8, 0, 2 * M_PI); };
  p.paint = [](cairo_t* cr) {
    SetColour(cr, palette::kPrimary[0]);
    cairo_paint(cr);
    Text(cr, "i", "Liberation Sans Bold 11px", 0, 0, 16, 16, palette::kCaptionText, true);
  };
  return p;
}

// The demonstration picture: the product mark on a gradient.
Picture DemoLogo() {
  Picture p{120, 80, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, 120, 80, 8); };
  p.paint = [](cairo_t* cr) {
    VerticalGradient(cr, 0, 80, palette::kCaptionTop, palette::kCaptionBottom);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    FillPolygon(cr, {{48, 24}, {76, 40}, {48, 56}});
  };
  return p;
}

// Storyboard and media-list marks (skin/skinNN/def/), 20 x 20 each.
// A transition slot: 0 empty, 1 a transition, 2 a selected transition
// (drawn opaquely, straddling the gap between two cards): one clip giving
// way to the next as two overlapping frames.
Picture TransitionMark(int state) {
  Picture p{20, 20, nullptr, nullptr};
  p.paint = [state](cairo_t* cr) {
    SetColour(cr, palette::kBodyBottom);
    cairo_paint(cr);
    if (state == 0) {
      SetColour(cr, palette::kSecondary[1]);
      cairo_set_line_width(cr, 1);
      RoundedRect(cr, 2.5, 2.5, 15, 15, 3);
      cairo_stroke(cr);
      return;
    }
    SetColour(cr, state == 2 ? palette::kPrimary[1] : palette::kPrimary[2]);
    RoundedRect(cr, 0, 0, 20, 20, 4);
    cairo_fill(cr);
    SetColour(cr, palette::kCaptionText);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 3.75, 3.75, 8.5, 8.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 8, 8, 9, 9);
    cairo_fill(cr);
  };
  return p;
}

// An empty cell (105 x 80 unless said): the face with a dashed frame (the
// dash is reset for what is drawn next).
void DashedCell(cairo_t* cr, Rgb face, int w = 105, int h = 80) {
  SetColour(cr, face);
  cairo_paint(cr);
  SetColour(cr, palette::kSecondary[1]);
  cairo_set_line_width(cr, 1);
  const double dash[] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// An eighth note centred near (x, y), 16 pixels high at scale 1 for the
// markers' 0.5 (so 32 at 1).
void MusicNote(cairo_t* cr, double x, double y, double scale) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_save(cr);
  cairo_translate(cr, -5, 10);
  cairo_scale(cr, 1.3, 1.0);
  cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, 0.5, -14, 2.5, 24);
  cairo_fill(cr);
  FillPolygon(cr, {{0.5, -14}, {11, -6}, {11, -1}, {3, -7}});
  cairo_restore(cr);
}

// The marker of a photo or movie: 0 on a file's row, 1 on a cut segment and
// on storyboard cards (drawn with the key colour around its rounded edge).
Picture MediaMarker(bool movie, int image) {
  Picture p{20, 20, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, 20, 20, 4); };
  p.paint = [movie, image](cairo_t* cr) {
    SetColour(cr, image == 1 ? palette::kPrimary[0] : palette::kSecondary[0]);
    cairo_paint(cr);
    SetColour(cr, palette::kCaptionText);
    if (movie) {
      // A film strip: a frame between two rows of holes.
      cairo_rectangle(cr, 3, 6, 14, 8);
      cairo_fill(cr);
      for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 3.5 + i * 3.75, 2.5, 2, 2);
        cairo_rectangle(cr, 3.5 + i * 3.75, 15.5, 2, 2);
      }
      cairo_fill(cr);
    } else {
      // A landscape: a mountain under a sun.
      cairo_arc(cr, 14, 6, 2.5, 0, 2 * M_PI);
      cairo_fill(cr);
      FillPolygon(cr, {{2, 17}, {8, 7}, {12, 13}, {14, 10}, {18, 17}});
    }
  };
  return p;
}

// The music marker: 0 on a file's row, 1 on a cut segment (a note, keyed
// around its rounded edge like the other markers).
Picture MusicMarker(int image) {
  Picture p{20, 20, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, 20, 20, 4); };
  p.paint = [image](cairo_t* cr) {
    SetColour(cr, image == 1 ? palette::kPrimary[0] : palette::kSecondary[0]);
    cairo_paint(cr);
    SetColour(cr, palette::kCaptionText);
    MusicNote(cr, 10, 10, 0.5);
  };
  return p;
}

// An empty cell of a media list, 105 x 80: 0 the file column (and every
// cell of the photo grid), 1 the cut columns; a dashed frame around the
// kind's faint mark.
Picture EmptyListCell(const char* kind, int image) {
  Picture p{105, 80, nullptr, nullptr};
  const std::string what = kind;
  p.paint = [what, image](cairo_t* cr) {
    DashedCell(cr, image == 0 ? palette::kBodyBottom : palette::kSecondary[2]);
    SetColour(cr, palette::kSecondary[3]);
    if (what == "movie") {
      cairo_rectangle(cr, 37, 30, 31, 20);
      cairo_fill(cr);
      for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, 38 + i * 6, 25, 3, 3);
        cairo_rectangle(cr, 38 + i * 6, 52, 3, 3);
      }
      cairo_fill(cr);
    } else if (what == "photo") {
      cairo_arc(cr, 62, 30, 5, 0, 2 * M_PI);
      cairo_fill(cr);
      FillPolygon(cr, {{36, 56}, {48, 36}, {56, 48}, {62, 42}, {70, 56}});
    } else {
      MusicNote(cr, 52.5, 40, 1.0);
    }
  };
  return p;
}

// The music page's row pictures, 105 x 80: 0 a file's row, 1 a cut segment
// (a note over a wave; the cut's wave is cut short between two marks).
Picture MusicRowPicture(int image) {
  Picture p{105, 80, nullptr, nullptr};
  p.paint = [image](cairo_t* cr) {
    VerticalGradient(cr, 0, 80, image == 0 ? palette::kCaptionTop : palette::kBodyTop,
                     image == 0 ? palette::kCaptionBottom : palette::kBodyBottom);
    cairo_paint(cr);
    SetColour(cr, palette::kCaptionText);
    MusicNote(cr, 52.5, 32, 1.0);
    SetColour(cr, palette::kSubtleText);
    const int from = image == 0 ? 8 : 30, to = image == 0 ? 97 : 75;
    for (int x = from; x < to; x += 4) {
      const double h = 3 + 6 * std::fabs(std::sin(x * 0.37));
      cairo_rectangle(cr, x, 66 - h, 2, 2 * h);
    }
    cairo_fill(cr);
    if (image == 1) {
      SetColour(cr, palette::kPrimary[1]);
      cairo_rectangle(cr, 26, 52, 2, 26);
      cairo_rectangle(cr, 77, 52, 2, 26);
      cairo_fill(cr);
    }
  };
  return p;
}

// A title's storyboard card, 105 x 80: 0 the opening (a start mark), 1 the
// ending (a stop mark), over lines standing for the title's text.
Picture TitleCard(int ending) {
  Picture p{105, 80, nullptr, nullptr};
  p.paint = [ending](cairo_t* cr) {
    VerticalGradient(cr, 0, 80, ending ? palette::kBodyTop : palette::kCaptionTop,
                     ending ? palette::kBodyBottom : palette::kCaptionBottom);
    cairo_paint(cr);
    SetColour(cr, palette::kCaptionText);
    if (ending) {
      cairo_rectangle(cr, 44, 14, 17, 17);
      cairo_fill(cr);
    } else {
      FillPolygon(cr, {{45, 13}, {62, 22.5}, {45, 32}});
    }
    SetColour(cr, palette::kSubtleText);
    cairo_rectangle(cr, 20, 44, 65, 6);
    cairo_rectangle(cr, 30, 56, 45, 6);
    cairo_fill(cr);
  };
  return p;
}

// The logo position picker's miniature of the output frame (280 x 210, the
// 4:3 of every export size): a dark scene with a horizon and a thin border,
// so that a logo laid on it reads against both halves.
Picture LogoFrame() {
  Picture p{280, 210, nullptr, nullptr};
  p.paint = [](cairo_t* cr) {
    VerticalGradient(cr, 0, 120, palette::kCaptionBottom, palette::kBodyTop);
    cairo_paint(cr);
    VerticalGradient(cr, 120, 210, palette::kBodyTop, palette::kBodyBottom);
    cairo_rectangle(cr, 0, 120, 280, 90);
    cairo_fill(cr);
    SetColour(cr, palette::kSubtleText);
    cairo_rectangle(cr, 0, 119, 280, 1);
    cairo_fill(cr);
    SetColour(cr, palette::kOutline);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, 279, 209);
    cairo_stroke(cr);
  };
  return p;
}

// --- The main window and the splash ---------------------------------------

// The areas the main window's panels take (client coordinates).
struct Area {
  double x0, y0, x1, y1;
};
constexpr Area kMainPanels[] = {
    {9, 81, 445, 487},    // preview
    {453, 81, 955, 487},  // pick lists and the drop strip
    {9, 491, 954, 690},   // edit tab
};

Picture MainBackground() {
  const int w = 964, h = 700;
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 12); };
  p.paint = [w, h](cairo_t* cr) {
    VerticalGradient(cr, 0, h, palette::kBodyTop, palette::kBodyBottom);
    cairo_paint(cr);
    VerticalGradient(cr, 0, 40, palette::kCaptionTop, palette::kCaptionBottom);
    cairo_rectangle(cr, 0, 0, w, 40);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_rectangle(cr, 0, 40, w, 1);
    cairo_fill(cr);
    for (const Area& a : kMainPanels) {
      SetColour(cr, palette::kOutline);
      RoundedRect(cr, a.x0 - 2, a.y0 - 2, a.x1 - a.x0 + 4, a.y1 - a.y0 + 4, 5);
      cairo_fill(cr);
    }
    SetColour(cr, palette::kOutline);
    cairo_set_line_width(cr, 2);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 11);
    cairo_stroke(cr);
  };
  return p;
}

// The product mark and name drawn on the caption band.
Picture CaptionLogo() {
  Picture p{140, 28, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_rectangle(cr, 0, 0, 140, 28); };
  p.paint = [](cairo_t* cr) {
    VerticalGradient(cr, -6, 34, palette::kCaptionTop, palette::kCaptionBottom);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 4, 6);
    cairo_line_to(cr, 18, 14);
    cairo_line_to(cr, 4, 22);
    cairo_close_path(cr);
    cairo_fill(cr);
    Text(cr, "Vistrel", "Liberation Sans Bold 16px", 26, 0, 110, 28, palette::kCaptionText, false);
  };
  return p;
}

Picture Splash() {
  const int w = 400, h = 295;
  Picture p{w, h, nullptr, nullptr};
  p.paint = [w, h](cairo_t* cr) {
    VerticalGradient(cr, 0, h, palette::kCaptionTop, palette::kBodyBottom);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 170, 60);
    cairo_line_to(cr, 230, 95);
    cairo_line_to(cr, 170, 130);
    cairo_close_path(cr);
    cairo_fill(cr);
    Text(cr, "Vistrel", "Liberation Sans Bold 40px", 0, 140, w, 60, palette::kCaptionText, true);
    // The band the version is written on.
    SetColour(cr, palette::kOutline);
    cairo_rectangle(cr, 0, 214, w, 30);
    cairo_fill(cr);
    Text(cr, "video editor", "Liberation Sans 13px", 0, 255, w, 24, palette::kSubtleText, true);
  };
  return p;
}

// A round caption button (close, minimise, help) with its glyph.
Picture RoundButton(int state, const std::function<void(cairo_t*, double)>& glyph) {
  Picture p{18, 18, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_arc(cr, 9, 9, 9, 0, 2 * M_PI); };
  p.paint = [state, glyph](cairo_t* cr) {
    SetColour(cr, state == 1 ? palette::kPrimary[1] : state == 2 ? palette::kPrimary[2] : palette::kClose[state == 3 ? 3 : 0]);
    cairo_paint(cr);
    SetColour(cr, palette::kCloseGlyph[state]);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    glyph(cr, state == 2 ? 0.5 : 0);
  };
  return p;
}

// A small square button with a drawn glyph, four looks.
Picture GlyphButton(int w, int h, int state, const std::function<void(cairo_t*)>& glyph) {
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 4); };
  p.paint = [=](cairo_t* cr) {
    Rgb face = palette::kSecondary[state];
    VerticalGradient(cr, 0, h, Lighter(face, state == 2 ? 0.0 : 0.12), face);
    cairo_paint(cr);
    SetColour(cr, palette::kButtonText[state]);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (state == 2) cairo_translate(cr, 0.5, 0.5);
    glyph(cr);
  };
  return p;
}

// The looks of a tab-group button: normal, hover, pressed, checked, disabled.
Picture GroupButton(int w, int h, const std::string& label, int look) {
  const Rgb faces[5] = {palette::kSecondary[0], palette::kSecondary[1], palette::kSecondary[2], palette::kPrimary[0],
                        palette::kSecondary[3]};
  const Rgb ink[5] = {palette::kButtonText[0], palette::kButtonText[1], palette::kButtonText[2], palette::kButtonText[0],
                      palette::kButtonText[3]};
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 6); };
  p.paint = [=](cairo_t* cr) {
    VerticalGradient(cr, 0, h, Lighter(faces[look], look == 2 ? 0.0 : 0.12), faces[look]);
    cairo_paint(cr);
    Text(cr, label, "Liberation Sans Bold 12px", 0, look == 2 ? 1 : 0, w, h, ink[look], true);
  };
  return p;
}

// A list tab: rounded above, open below where it meets its page; the
// pressed look (the tab whose page is shown) takes the accent colour.
Picture ListTab(int w, int h, const std::string& label, int state) {
  const Rgb faces[4] = {palette::kSecondary[0], palette::kSecondary[1], palette::kPrimary[0], palette::kSecondary[3]};
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) {
    RoundedRect(cr, 1, 0, w - 2, h + 6, 5);
  };
  p.paint = [=](cairo_t* cr) {
    VerticalGradient(cr, 0, h, Lighter(faces[state], state == 2 ? 0.0 : 0.12), faces[state]);
    cairo_paint(cr);
    Text(cr, label, "Liberation Sans Bold 11px", 0, 0, w, h, palette::kButtonText[state], true);
  };
  return p;
}

void Plus(cairo_t* cr, double cx, double cy, double r, bool vertical) {
  cairo_move_to(cr, cx - r, cy);
  cairo_line_to(cr, cx + r, cy);
  if (vertical) {
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx, cy + r);
  }
  cairo_stroke(cr);
}

// A page with an arrow out of it (open) or into it (save).
void DocumentArrow(cairo_t* cr, bool into) {
  cairo_set_line_width(cr, 1.5);
  cairo_rectangle(cr, 6.5, 4.5, 11, 12);
  cairo_stroke(cr);
  const double tip = into ? 13 : 7, tail = into ? 7 : 13;
  cairo_move_to(cr, 12, tail);
  cairo_line_to(cr, 12, tip);
  cairo_move_to(cr, 9.5, into ? tip - 2.5 : tip + 2.5);
  cairo_line_to(cr, 12, tip);
  cairo_line_to(cr, 14.5, into ? tip - 2.5 : tip + 2.5);
  cairo_stroke(cr);
}

void Magnifier(cairo_t* cr, bool in) {
  cairo_set_line_width(cr, 1.5);
  cairo_arc(cr, 10, 9, 5, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 14, 13);
  cairo_line_to(cr, 18, 17);
  cairo_stroke(cr);
  Plus(cr, 10, 9, 2.5, in);
}

bool WriteMainWindowSkin(const fs::path& root, const fs::path& skin, Language language) {
  bool ok = true;
  vs::Bitmap bg = Render(MainBackground());
  ok &= WriteKub(skin / "bg" / "main_bg.KUB", {bg});
  ok &= WriteRbg(root / "rbg" / "main.rbg", bg);
  ok &= WriteKub(skin / "bg" / "main_bg_caption_logo.KUB", {Render(CaptionLogo())});
  ok &= WriteKub(skin / "bg" / "opening_bg_wnd.kub", {Render(Splash())});

  struct Labelled {
    const char* file;
    const char* label;
    const Rgb* faces;
  };
  for (const Labelled& b : {Labelled{"main_btn_save.kub", "Save", palette::kPrimary},
                            Labelled{"main_btn_option.kub", "Options", palette::kSecondary},
                            Labelled{"main_btn_load.kub", "Open", palette::kSecondary}})
    ok &= WriteKub(skin / "btn" / b.file, States([&](int s) { return PushButton(97, 32, b.label, b.faces, s); }));
  ok &= WriteKub(skin / "btn" / "main_btn_eft_link.kub", States([](int s) {
                   return GlyphButton(30, 32, s, [](cairo_t* cr) {
                     cairo_set_line_width(cr, 1.5);
                     cairo_arc(cr, 15, 16, 7, 0, 2 * M_PI);
                     cairo_move_to(cr, 8, 16);
                     cairo_line_to(cr, 22, 16);
                     cairo_stroke(cr);
                     cairo_save(cr);
                     cairo_translate(cr, 15, 16);
                     cairo_scale(cr, 0.45, 1);
                     cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
                     cairo_restore(cr);
                     cairo_stroke(cr);
                   });
                 }));
  ok &= WriteKub(skin / "btn" / "main_btn_eft_pop.kub",
                 States([](int s) { return GlyphButton(30, 32, s, [](cairo_t* cr) { Plus(cr, 15, 16, 7, true); }); }));
  ok &= WriteKub(skin / "btn" / "main_btn_help.kub", States([](int s) {
                   return RoundButton(s, [](cairo_t* cr, double o) {
                     Text(cr, "?", "Liberation Sans Bold 12px", o, o, 18, 18, palette::kCaptionText, true);
                   });
                 }));
  ok &= WriteKub(skin / "btn" / "main_btn_minimize.kub", States([](int s) {
                   return RoundButton(s, [](cairo_t* cr, double o) {
                     cairo_move_to(cr, 5.5 + o, 12 + o);
                     cairo_line_to(cr, 12.5 + o, 12 + o);
                     cairo_stroke(cr);
                   });
                 }));
  struct Group {
    const char* file;
    const char* label;
  };
  for (const Group& g : {Group{"main_hbtn_file.kub", "Media"}, Group{"main_hbtn_trans.kub", "Transitions"},
                         Group{"main_hbtn_image.kub", "Images"}, Group{"main_hbtn_text.kub", "Captions"},
                         Group{"main_hbtn_title.kub", "Titles"}})
    ok &= WriteKub(skin / "btn" / g.file, States([&](int look) { return GroupButton(97, 32, g.label, look); }, 5));
  for (const TabLabel& tab : ListTabLabels())
    ok &= WriteKub(skin / "tab" / tab.file, States([&](int s) { return ListTab(92, 20, LabelIn(tab, language), s); }));
  // The edit tab's page tabs look like the list tabs, 2 pixels taller.
  for (const TabLabel& tab : EditTabLabels())
    ok &= WriteKub(skin / "tab" / tab.file, States([&](int s) { return ListTab(92, 22, LabelIn(tab, language), s); }));
  ok &= WriteKub(skin / "btn" / "edit_btn_project_load.KUB",
                 States([](int s) { return GlyphButton(24, 20, s, [](cairo_t* cr) { DocumentArrow(cr, false); }); }));
  ok &= WriteKub(skin / "btn" / "edit_btn_project_save.KUB",
                 States([](int s) { return GlyphButton(24, 20, s, [](cairo_t* cr) { DocumentArrow(cr, true); }); }));
  ok &= WriteKub(skin / "btn" / "edit_btn_zoom_in.KUB",
                 States([](int s) { return GlyphButton(24, 20, s, [](cairo_t* cr) { Magnifier(cr, true); }); }));
  ok &= WriteKub(skin / "btn" / "edit_btn_zoom_out.KUB",
                 States([](int s) { return GlyphButton(24, 20, s, [](cairo_t* cr) { Magnifier(cr, false); }); }));
  return ok;
}

// The storyboard's empty cell: a dashed frame where a card can go, 105 x 80.
Picture EmptyCardFrame() {
  Picture p{105, 80, nullptr, nullptr};
  p.paint = [](cairo_t* cr) { DashedCell(cr, palette::kBodyBottom); };
  return p;
}

// The drop strip's empty slot (85 x 63, stretched over slots without an
// item) and its two spin buttons, an arrow on a tall button each.
Picture EmptySpinSlot() {
  Picture p{85, 63, nullptr, nullptr};
  p.paint = [](cairo_t* cr) { DashedCell(cr, palette::kBodyBottom, 85, 63); };
  return p;
}
Picture SpinButton(bool left, int state) {
  return GlyphButton(16, 63, state, [left](cairo_t* cr) {
    if (left) FillPolygon(cr, {{11, 25}, {5, 31.5}, {11, 38}});
    else FillPolygon(cr, {{5, 25}, {11, 31.5}, {5, 38}});
  });
}

// The preview panel: its transport buttons, the digits of its time display,
// the strip under the video, the trim slider and the volume popup.
// The time display's glyphs as 5 x 7 pixel patterns in 6 x 8 cells: the
// display places them by the cell width, and the whole text "HH:MM:SS.hh /
// HH:MM:SS.hh" then ends before the play button; hard pixels leave no
// key-coloured fringe on the strip behind.
Picture DigitGlyph(char glyph) {
  static const std::map<char, std::array<const char*, 7>> patterns = {
      {'0', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
      {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
      {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
      {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
      {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
      {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
      {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
      {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
      {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
      {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
      {':', {"     ", "     ", "  #  ", "     ", "  #  ", "     ", "     "}},
      {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
      {'/', {"    #", "   # ", "   # ", "  #  ", " #   ", " #   ", "#    "}},
  };
  const std::array<const char*, 7> rows = patterns.at(glyph);
  Picture p{6, 8, nullptr, FillWith(palette::kSubtleText)};
  p.shape = [rows](cairo_t* cr) {
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (rows[y][x] == '#') cairo_rectangle(cr, x, y, 1, 1);
  };
  return p;
}

void PlayGlyph(cairo_t* cr) { FillPolygon(cr, {{9, 5}, {17, 10}, {9, 15}}); }
void PauseGlyph(cairo_t* cr) {
  cairo_rectangle(cr, 8, 5, 3, 10);
  cairo_rectangle(cr, 13, 5, 3, 10);
  cairo_fill(cr);
}
void StopGlyph(cairo_t* cr) {
  cairo_rectangle(cr, 8, 6, 8, 8);
  cairo_fill(cr);
}
void JumpGlyph(cairo_t* cr, bool forward) {
  if (forward) {
    FillPolygon(cr, {{6, 5}, {12, 10}, {6, 15}});
    FillPolygon(cr, {{12, 5}, {18, 10}, {12, 15}});
  } else {
    FillPolygon(cr, {{18, 5}, {12, 10}, {18, 15}});
    FillPolygon(cr, {{12, 5}, {6, 10}, {12, 15}});
  }
}
void ScissorsGlyph(cairo_t* cr) {
  cairo_arc(cr, 8, 14, 2.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 16, 14, 2.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 9.5, 12);
  cairo_line_to(cr, 16, 4);
  cairo_move_to(cr, 14.5, 12);
  cairo_line_to(cr, 8, 4);
  cairo_stroke(cr);
}
void SpeakerGlyph(cairo_t* cr, bool muted) {
  FillPolygon(cr, {{5, 8}, {8, 8}, {12, 4}, {12, 16}, {8, 12}, {5, 12}});
  if (muted) {
    cairo_move_to(cr, 14, 7);
    cairo_line_to(cr, 19, 13);
    cairo_move_to(cr, 19, 7);
    cairo_line_to(cr, 14, 13);
  } else {
    cairo_arc(cr, 12, 10, 5, -0.8, 0.8);
  }
  cairo_stroke(cr);
}

// A plain strip of one colour with a lighter top line.
Picture Strip(int w, int h, Rgb face) {
  Picture p{w, h, nullptr, nullptr};
  p.paint = [=](cairo_t* cr) {
    SetColour(cr, face);
    cairo_paint(cr);
    SetColour(cr, Lighter(face, 0.2));
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
  };
  return p;
}

// A small round or pointed handle of the trim slider.
Picture SliderHandle(int w, int h, Rgb face, bool pointed) {
  Picture p{w, h, nullptr, nullptr};
  if (pointed)
    p.shape = [w, h](cairo_t* cr) {
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, w, 0);
      cairo_line_to(cr, w, h - 4);
      cairo_line_to(cr, w / 2.0, h);
      cairo_line_to(cr, 0, h - 4);
      cairo_close_path(cr);
    };
  else
    p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 3); };
  p.paint = [face](cairo_t* cr) {
    SetColour(cr, face);
    cairo_paint(cr);
  };
  return p;
}

bool WritePreviewSkin(const fs::path& skin) {
  bool ok = true;
  struct Transport {
    const char* file;
    std::function<void(cairo_t*)> glyph;
  } transport[] = {
      {"media_view_btn_play.kub", PlayGlyph},
      {"media_view_btn_pause.kub", PauseGlyph},
      {"media_view_btn_stop.kub", StopGlyph},
      {"media_view_btn_pre.kub", [](cairo_t* cr) { JumpGlyph(cr, false); }},
      {"media_view_btn_next.kub", [](cairo_t* cr) { JumpGlyph(cr, true); }},
      {"media_view_btn_clip.kub", ScissorsGlyph},
      {"media_view_btn_volume.KUB", [](cairo_t* cr) { SpeakerGlyph(cr, false); }},
      {"media_view_btn_mute_volume.KUB", [](cairo_t* cr) { SpeakerGlyph(cr, true); }},
  };
  for (const Transport& t : transport)
    ok &= WriteKub(skin / "btn" / t.file, States([&](int s) { return GlyphButton(24, 20, s, t.glyph); }));
  std::vector<vs::Bitmap> digits;
  for (char g : std::string("0123456789:./"))
    digits.push_back(Render(DigitGlyph(g)));
  ok &= WriteKub(skin / "img" / "media_view_img_number.kub", digits);
  ok &= WriteKub(skin / "bg" / "media_view_bg_bottom.kub", {Render(Strip(434, 82, palette::kBodyBottom))});
  // Trim slider: the channel and its played part, the marks' looks (start
  // 0-3, end 4-7: normal, hover, pressed, disabled), the thumb's looks.
  ok &= WriteKub(skin / "slider" / "slider_cut_bg.kub",
                 {Render(Strip(418, 6, palette::kSecondary[2])), Render(Strip(418, 6, palette::kPrimary[0]))});
  std::vector<vs::Bitmap> marks;
  for (int mark = 0; mark < 2; ++mark)
    for (int look = 0; look < 4; ++look)
      marks.push_back(Render(SliderHandle(9, 12, look == 3 ? palette::kSecondary[3] : palette::kClose[1 + (look == 1)], true)));
  ok &= WriteKub(skin / "slider" / "slider_cut_cut.kub", marks);
  ok &= WriteKub(skin / "slider" / "slider_cut_thumb.kub",
                 States([](int s) { return SliderHandle(11, 16, palette::kPrimary[s], false); }));
  ok &= WriteKub(skin / "slider" / "slider_volume.kub",
                 {Render(Strip(20, 100, palette::kSecondary[2])), Render(Strip(20, 100, palette::kPrimary[0]))});
  ok &= WriteKub(skin / "slider" / "slider_volume_mute.kub",
                 {Render(GlyphButton(20, 20, 0, [](cairo_t* cr) { SpeakerGlyph(cr, false); })),
                  Render(GlyphButton(20, 20, 0, [](cairo_t* cr) { SpeakerGlyph(cr, true); }))});
  return ok;
}

// The save wizard's own pictures: the index page's mark, the finish-choice
// buttons (five looks) and the progress bar's channel.
bool WriteSaveWizardSkin(const fs::path& skin) {
  bool ok = WriteKub(skin / "img" / "pop_save_sub_index_logo.KUB", {Render(DemoLogo())});
  struct Choice {
    const char* file;
    const char* label;
  };
  for (const Choice& c : {Choice{"pop_save_sub_progress_hbtn_close.KUB", "Close this window"},
                          Choice{"pop_save_sub_progress_hbtn_quit.KUB", "Quit Vistrel"},
                          Choice{"pop_save_sub_progress_hbtn_power_off.KUB", "Power off"}})
    ok &= WriteKub(skin / "btn" / c.file, States([&](int look) { return GroupButton(112, 24, c.label, look); }, 5));
  auto channel = [](bool accent) {
    Picture p{270, 10, nullptr, nullptr};
    p.paint = FillWith(accent ? Hex(0x2E5C9E) : Hex(0x9A9A9A));
    return p;
  };
  ok &= WriteKub(skin / "slider" / "slider_save_sub_progress_ctrl_cut_bg.KUB", {Render(channel(false)), Render(channel(true))});
  return ok;
}

bool WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "en" && std::string(argv[2]) != "ja")) {
    std::fprintf(stderr, "usage: %s <program folder> [en|ja]\n", argv[0]);
    return 2;
  }
  Language language = argc == 3 && std::string(argv[2]) == "ja" ? Language::kJapanese : Language::kEnglish;
  fs::path root = argv[1];
  fs::path skin = root / "skin" / "skin00";
  bool ok = true;

  // Dialog backgrounds whose outline is also the dialog's region file.
  struct DialogSkin {
    const char* background;  // below skin/skin00/
    const char* region;      // below rbg/
    int width, height;
  };
  struct DialogSkinEx : DialogSkin {
    bool message_panel;
  };
  const DialogSkinEx dialogs[] = {
      {{"bg/comm_def_bg.KUB", "comm_def.rbg", 360, 190}, true},
      {{"bg/pop_toolkit_demo_bg.KUB", "pop_toolkit_demo.rbg", 480, 400}, false},
      {{"bg/pop_eft_link_bg.KUB", "pop_eft_link.rbg", 320, 220}, false},
      {{"bg/pop_color_select_bg.KUB", "pop_color_select.rbg", 224, 180}, false},
      {{"bg/pop_balloon_tail_bg.KUB", "pop_balloon_tail.rbg", 224, 110}, false},
      {{"bg/pop_option_main_bg.KUB", "pop_option_main.rbg", 440, 450}, false},
      {{"bg/pop_save_main_bg.KUB", "pop_save_main.rbg", 440, 500}, false},
  };
  for (const auto& d : dialogs) {
    // Pop-ups whose caption row holds their own label leave the name out.
    const bool named = d.width >= 300;
    vs::Bitmap bg = Render(DialogBackground(d.width, d.height, named ? "Vistrel" : "", d.message_panel));
    ok &= WriteKub(skin / d.background, {bg});
    ok &= WriteRbg(root / "rbg" / d.region, bg);
  }

  // Push buttons: four states (normal, hover, pressed, disabled) each.
  struct ButtonSkin {
    const char* path;  // below skin/skin00/
    int width, height;
    const char* label;
    const Rgb* faces;
  };
  const ButtonSkin buttons[] = {
      {"btn/pop_btn_check.KUB", 84, 28, "OK", palette::kPrimary},
      {"btn/pop_btn_cancel.KUB", 84, 28, "Cancel", palette::kSecondary},
      {"btn/pop_btn_open.KUB", 84, 28, "Open...", palette::kSecondary},
      {"btn/pop_btn_effect_shop.KUB", 84, 28, "Effects", palette::kPrimary},
      {"btn/pop_btn_music_shop.KUB", 84, 28, "Music", palette::kPrimary},
      {"btn/pop_btn_non_color.KUB", 100, 28, "No colour", palette::kSecondary},
      {"btn/pop_btn_user_color.KUB", 100, 28, "Other...", palette::kSecondary},
      {"btn/pop_btn_tail_left.KUB", 60, 44, "Left", palette::kSecondary},
      {"btn/pop_btn_tail_center.KUB", 60, 44, "Centre", palette::kSecondary},
      {"btn/pop_btn_tail_right.KUB", 60, 44, "Right", palette::kSecondary},
      {"btn/pop_btn_save.KUB", 84, 28, "Save", palette::kPrimary},
      {"btn/pop_btn_delete.KUB", 84, 28, "Delete", palette::kSecondary},
      {"btn/pop_btn_natural_size.KUB", 96, 28, "Natural size", palette::kSecondary},
      {"tab/pop_option_main_tab_function.KUB", 92, 22, "Editing", palette::kSecondary},
      {"tab/pop_option_main_tab_logo.KUB", 92, 22, "Logo", palette::kSecondary},
      {"btn/pop_btn_pre.KUB", 84, 28, "< Back", palette::kSecondary},
      {"btn/pop_btn_next.KUB", 84, 28, "Next >", palette::kPrimary},
      {"btn/pop_save_file_save_info_btn_file_find.KUB", 84, 28, "Browse...", palette::kSecondary},
      {"btn/pop_save_sub_index_btn_file_save.KUB", 300, 48, "Save as a video file", palette::kPrimary},
      {"btn/pop_save_sub_index_btn_file_upload.KUB", 300, 48, "Upload to a video site", palette::kSecondary},
      {"btn/pop_save_sub_index_btn_project_save.KUB", 300, 48, "Save the project", palette::kSecondary},
  };
  for (const auto& b : buttons)
    ok &= WriteKub(skin / b.path, States([&](int s) { return PushButton(b.width, b.height, b.label, b.faces, s); }));
  ok &= WriteKub(skin / "btn" / "main_btn_close.KUB", States([](int s) { return CloseButton(s); }));
  ok &= WriteKub(skin / "btn" / "edit_detail_cbtn_eye.KUB", States([](int s) { return EyeButton(s); }, 8));
  ok &= WriteKub(skin / "bg" / "edit_detail_bg_timeline.KUB", {Render(TimelineBackground())});
  ok &= WriteKub(skin / "img" / "edit_detail_img_cursor.KUB", {Render(TimelineCursor(0)), Render(TimelineCursor(1))});
  ok &= WriteKub(skin / "bg" / "edit_detail_bg_menu.KUB", {Render(TrackHeader(language))});
  ok &= WriteKub(skin / "ctrl" / "cmm_check_box.KUB", {Render(CheckStrip())});
  ok &= WriteKub(skin / "ctrl" / "cmm_scrollbar.KUB", {Render(ScrollSkin())});
  ok &= WriteKub(skin / "img" / "cmm_icon_info.KUB", {Render(InfoIcon())});
  ok &= WriteKub(skin / "img" / "pop_toolkit_demo_logo.KUB", {Render(DemoLogo())});
  ok &= WriteKub(skin / "def" / "def_edit_base_trans.KUB",
                 {Render(TransitionMark(0)), Render(TransitionMark(1)), Render(TransitionMark(2))});
  for (bool movie : {false, true})
    ok &= WriteKub(skin / "def" / (movie ? "def_list_movie_icon.KUB" : "def_list_photo_icon.KUB"),
                   {Render(MediaMarker(movie, 0)), Render(MediaMarker(movie, 1))});
  ok &= WriteKub(skin / "def" / "def_list_bgm_icon.KUB", {Render(MusicMarker(0)), Render(MusicMarker(1))});
  // The grids of files and cuts have two empty cells; the photo grid one.
  for (const char* kind : {"movie", "bgm"})
    ok &= WriteKub(skin / "def" / (std::string("def_list_") + kind + "_none.KUB"),
                   {Render(EmptyListCell(kind, 0)), Render(EmptyListCell(kind, 1))});
  ok &= WriteKub(skin / "def" / "def_list_photo_none.KUB", {Render(EmptyListCell("photo", 0))});
  ok &= WriteKub(skin / "def" / "def_list_bgm_load.KUB", {Render(MusicRowPicture(0)), Render(MusicRowPicture(1))});
  ok &= WriteKub(skin / "def" / "def_edit_base_title.KUB", {Render(TitleCard(0)), Render(TitleCard(1))});
  ok &= WriteKub(skin / "def" / "def_option_sub_logo_ctrl_logo_posi.KUB", {Render(LogoFrame())});
  ok &= WriteKub(skin / "btn" / "pop_option_sub_logo_default.KUB",
                 States([](int i) { return LabelledCheck(190, 22, "Use the default logo", i); }, 8));
  ok &= WriteKub(skin / "slider" / "slider_cut_bg.Kub", {Render(SliderChannel(false)), Render(SliderChannel(true))});
  ok &= WriteKub(skin / "slider" / "slider_cut_thumb.Kub", States([](int s) { return SliderThumb(s); }, 3));
  ok &= WriteSaveWizardSkin(skin);
  {
    vs::Bitmap loading = Render(LoadingBackground());
    ok &= WriteKub(skin / "bg" / "loading_bg_wnd.kub", {loading});
    ok &= WriteRbg(root / "rbg" / "pu_load.rbg", loading);
  }
  ok &= WriteKub(skin / "def" / "def_edit_base_frame.kub", {Render(EmptyCardFrame())});
  ok &= WriteKub(skin / "def" / "def_cmm_spin.KUB", {Render(EmptySpinSlot())});
  for (bool left : {true, false})
    ok &= WriteKub(skin / "ctrl" / (left ? "cmn_list_spin_btn_left.KUB" : "cmn_list_spin_btn_right.KUB"),
                   States([left](int s) { return SpinButton(left, s); }));
  ok &= WriteMainWindowSkin(root, skin, language);
  ok &= WritePreviewSkin(skin);
  ok &= WriteText(root / "dialogs.xml", DialogTemplatesText());
  ok &= WriteText(root / "menus.xml", MenuResourceText());

  // Language file and skin-control files.
  ok &= WriteText(root / "lang.xml", LanguageFileText(language));
  for (const char* edition : {"", "(EN)", "(JP)"}) {
    ok &= WriteText(root / "skin_control" / (std::string("Vistrel_SkinControl") + edition + ".xml"),
                    SkinControlText(edition));
    ok &= WriteText(root / (std::string("Vistrel") + edition + "_Help.html"), HelpPageText());
  }
  if (!ok) {
    std::fprintf(stderr, "skin generator: could not write every file below %s\n", root.c_str());
    return 1;
  }
  return 0;
}
