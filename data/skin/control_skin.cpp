#include "skin_areas.h"

#include <cmath>

namespace skingen {

namespace {

// The check box glyphs: off, off pressed, on, on pressed, off disabled, on
// disabled, side by side.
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

}  // namespace

bool WriteControlSkin(const fs::path& skin) {
  bool ok = true;
  ok &= WriteKub(skin / "ctrl" / "cmm_check_box.KUB", {Render(CheckStrip())});
  ok &= WriteKub(skin / "ctrl" / "cmm_scrollbar.KUB", {Render(ScrollSkin())});
  ok &= WriteKub(skin / "slider" / "slider_cut_bg.Kub", {Render(SliderChannel(false)), Render(SliderChannel(true))});
  ok &= WriteKub(skin / "slider" / "slider_cut_thumb.Kub", States([](int s) { return SliderThumb(s); }, 3));
  return ok;
}

}  // namespace skingen
