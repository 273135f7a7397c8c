/*
 * Draws the preview panel's pictures and writes them below the skin folder. Small glyph functions
 * draw only the symbol, in coordinates made for a 24 x 20 button, and GlyphButton supplies the
 * rest for each state. Where a file holds several pictures, their order in the list is what tells
 * them apart, so new ones must not be slipped in between.
 */
#include "skin_areas.h"

#include <array>
#include <cmath>
#include <map>
#include <string>

#include "shared_pictures.h"

namespace skingen {

namespace {

// The preview panel: its transport buttons, the digits of its time display,
// the strip under the video, the trim slider and the volume popup.
// The time display's glyphs as 5 x 7 pixel patterns in 6 x 8 cells: the
// display places them by the cell width, and the whole text "HH:MM:SS.hh /
// HH:MM:SS.hh" then ends before the play button; hard pixels leave no
// key-coloured fringe on the strip behind.
Picture DigitGlyph(char glyph) {
  // Each row needs its full 5 characters, since the shape reads columns 0 to 4 of all 7 rows. A
  // glyph missing from this map makes at() throw std::out_of_range.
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
  // The row pointers are captured by copy and point at string literals, so they stay valid when
  // the shape is drawn later. The sixth column and eighth row stay empty as spacing.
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
// The two directions mirror each other about x = 12, the middle of the button: x becomes 24 - x,
// so 6 turns into 18.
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
  // Stroking here clears the path; otherwise the next cairo_arc would join the two rings with a
  // line.
  cairo_stroke(cr);
  cairo_arc(cr, 16, 14, 2.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  // The blades cross: the left ring's runs to the upper right, the right ring's to the upper left.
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
    // One sound wave, 0.8 radians (about 46 degrees) to either side of straight right. The stroke
    // below serves both this arc and the mute cross.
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
      // Dividing by 2.0 keeps the tip centred on odd widths: a 9 x 12 mark has its point at
      // 4.5,12, and its straight sides end at 8.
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

}  // namespace

// Returns false if any file failed, but goes on writing the others. The file names must match
// those in PanelLayouts.
bool WritePreviewSkin(const fs::path& skin) {
  bool ok = true;
  struct Transport {
    const char* file;
    // A std::function lets plain functions and the lambdas that fix a bool argument share one
    // table.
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
  // The order sets each glyph's picture number: digits 0 to 9, then ':' 10, '.' 11 and '/' 12. The
  // std::string matters, as looping over the bare literal would also visit its closing null, which
  // DigitGlyph has no pattern for.
  for (char g : std::string("0123456789:./"))
    digits.push_back(Render(DigitGlyph(g)));
  ok &= WriteKub(skin / "img" / "media_view_img_number.kub", digits);
  // The size repeats that of entry 1022 in PanelLayouts, as the slider channel's width of 418
  // repeats that of control 520.
  ok &= WriteKub(skin / "bg" / "media_view_bg_bottom.kub", {Render(Strip(434, 82, palette::kBodyBottom))});
  // Trim slider: the channel and its played part, the marks' looks (start
  // 0-3, end 4-7: normal, hover, pressed, disabled), the thumb's looks.
  ok &= WriteKub(skin / "slider" / "slider_cut_bg.kub",
                 {Render(Strip(418, 6, palette::kSecondary[2])), Render(Strip(418, 6, palette::kPrimary[0]))});
  std::vector<vs::Bitmap> marks;
  // A picture's number is mark * 4 + look, so the end mark's hover look is 5. The colour depends
  // on the look alone: hover takes kClose[2], normal and pressed kClose[1], disabled
  // kSecondary[3].
  for (int mark = 0; mark < 2; ++mark)
    for (int look = 0; look < 4; ++look)
      marks.push_back(Render(SliderHandle(9, 12, look == 3 ? palette::kSecondary[3] : palette::kClose[1 + (look == 1)], true)));
  ok &= WriteKub(skin / "slider" / "slider_cut_cut.kub", marks);
  ok &= WriteKub(skin / "slider" / "slider_cut_thumb.kub",
                 States([](int s) { return SliderHandle(11, 16, palette::kPrimary[s], false); }));
  // PanelLayouts gives control 521 a place but no size, so the popup's size depends on this
  // picture.
  ok &= WriteKub(skin / "slider" / "slider_volume.kub",
                 {Render(Strip(20, 100, palette::kSecondary[2])), Render(Strip(20, 100, palette::kPrimary[0]))});
  // Two pictures rather than a set of states: 0 is the sounding speaker and 1 the muted one, both
  // in the normal look.
  ok &= WriteKub(skin / "slider" / "slider_volume_mute.kub",
                 {Render(GlyphButton(20, 20, 0, [](cairo_t* cr) { SpeakerGlyph(cr, false); })),
                  Render(GlyphButton(20, 20, 0, [](cairo_t* cr) { SpeakerGlyph(cr, true); }))});
  return ok;
}

}  // namespace skingen
