#include "skin_areas.h"

#include <cmath>

namespace skingen {

namespace {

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
    EllipsePath(cr, 13, 11, 8, 1.0, 0.55);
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

}  // namespace

bool WriteTimelineSkin(const fs::path& skin, Language language) {
  bool ok = true;
  ok &= WriteKub(skin / "btn" / "edit_detail_cbtn_eye.KUB", States([](int s) { return EyeButton(s); }, 8));
  ok &= WriteKub(skin / "bg" / "edit_detail_bg_timeline.KUB", {Render(TimelineBackground())});
  ok &= WriteKub(skin / "img" / "edit_detail_img_cursor.KUB", {Render(TimelineCursor(0)), Render(TimelineCursor(1))});
  ok &= WriteKub(skin / "bg" / "edit_detail_bg_menu.KUB", {Render(TrackHeader(language))});
  return ok;
}

}  // namespace skingen
