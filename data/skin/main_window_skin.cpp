/*
 * Draws the main window's background, caption logo, opening picture, buttons and tabs, and writes
 * them as picture files under the skin folder, with a region file beside it. Each drawing helper
 * returns a Picture holding callbacks that run only after the helper has returned, so they capture
 * their arguments by value. WriteMainWindowSkin renders single pictures directly and passes the
 * many-look ones through States, which hands the helper a state number. File names and sizes here
 * go with the places in the main window's layout tables.
 */
#include "skin_areas.h"

#include <cmath>

#include "shared_pictures.h"

namespace skingen {

namespace {

// The areas the main window's panels take (client coordinates).
struct Area {
  // Two corners, not a corner and a size; the width is x1 - x0.
  double x0, y0, x1, y1;
};
// These follow the places in MainWindowDialog and must change with them: the preview sits at 10,82
// with size 434 x 404, so it ends at 444,486 and its area here is one pixel larger on each side.
constexpr Area kMainPanels[] = {
    {9, 81, 445, 487},    // preview
    {453, 81, 955, 487},  // pick lists and the drop strip
    {9, 491, 954, 690},   // edit tab
};

Picture MainBackground() {
  // The same size as dialog 102 in MainWindowDialog.
  const int w = 964, h = 700;
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 12); };
  p.paint = [w, h](cairo_t* cr) {
    WindowBody(cr, w, h, 40, 12);
    for (const Area& a : kMainPanels) {
      SetColour(cr, palette::kOutline);
      // Filled, not stroked, and 2 pixels beyond the area on each side: the preview's 9,81 to
      // 445,487 becomes a 440 x 410 rectangle at 7,79.
      RoundedRect(cr, a.x0 - 2, a.y0 - 2, a.x1 - a.x0 + 4, a.y1 - a.y0 + 4, 5);
      cairo_fill(cr);
    }
  };
  return p;
}

// The product mark and name drawn on the caption band.
Picture CaptionLogo() {
  Picture p{140, 28, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_rectangle(cr, 0, 0, 140, 28); };
  p.paint = [](cairo_t* cr) {
    // The layout's TitlePoint puts this picture at 10,6 on the window, so rows -6 to 34 here are
    // window rows 0 to 40, the same 40 that MainBackground passes to WindowBody. Moving the logo
    // means shifting both numbers.
    VerticalGradient(cr, -6, 34, palette::kCaptionTop, palette::kCaptionBottom);
    cairo_paint(cr);
    PlayMark(cr, 4, 6, 14, 16);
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
    PlayMark(cr, 170, 60, 60, 70);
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
    // Hover (1) and pressed (2) take the accent colours; normal and disabled take entries 0 and 3
    // of kClose.
    SetColour(cr, state == 1 ? palette::kPrimary[1] : state == 2 ? palette::kPrimary[2] : palette::kClose[state == 3 ? 3 : 0]);
    cairo_paint(cr);
    SetColour(cr, palette::kCloseGlyph[state]);
    // Colour, width and cap are set before the glyph runs, so a glyph that strokes, like the
    // minimise bar, relies on them. The help glyph passes Text its own colour instead.
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The pressed look moves the glyph half a pixel right and down; the glyph has to add the
    // offset to its coordinates itself.
    glyph(cr, state == 2 ? 0.5 : 0);
  };
  return p;
}

// A list tab: rounded above, open below where it meets its page; the
// pressed look (the tab whose page is shown) takes the accent colour.
Picture ListTab(int w, int h, const std::string& label, int state) {
  const Rgb faces[4] = {palette::kSecondary[0], palette::kSecondary[1], palette::kPrimary[0], palette::kSecondary[3]};
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) {
    // The outline is 6 pixels taller than the picture with a corner radius of 5, so the lower
    // corners fall outside: at h = 20 they begin to curve at 21, and the tab's sides run straight
    // to the bottom edge.
    RoundedRect(cr, 1, 0, w - 2, h + 6, 5);
  };
  p.paint = [=](cairo_t* cr) {
    VerticalGradient(cr, 0, h, Lighter(faces[state], state == 2 ? 0.0 : 0.12), faces[state]);
    cairo_paint(cr);
    Text(cr, label, "Liberation Sans Bold 11px", 0, 0, w, h, palette::kButtonText[state], true);
  };
  return p;
}

// Without `vertical` only the bar is drawn, which makes a minus. Colour and line width are the
// caller's.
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
  // Into the page the shaft runs down from 7 to 13, out of it up from 13 to 7. The head's ends lie
  // 2.5 behind the tip, at 10.5 or 9.5.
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
  // The handle starts just outside the lens: 14,13 is about 5.7 from the centre, and the radius is
  // 5.
  cairo_move_to(cr, 14, 13);
  cairo_line_to(cr, 18, 17);
  cairo_stroke(cr);
  Plus(cr, 10, 9, 2.5, in);
}

}  // namespace

// Returns false if any file failed, yet still tries the rest, because &= evaluates its right side
// whatever `ok` holds. Of the labels only the tabs' follow `language`; the button texts are fixed.
bool WriteMainWindowSkin(const fs::path& root, const fs::path& skin, Language language) {
  bool ok = true;
  // Rendered once and used for both files, so the region comes from the very pixels of the
  // background.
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
  // The layout places these at x = 10, 111 and 212, so a width of 97 leaves gaps of 4 pixels; a
  // wider picture would close them.
  for (const Labelled& b : {Labelled{"main_btn_save.kub", "Save", palette::kPrimary},
                            Labelled{"main_btn_option.kub", "Options", palette::kSecondary},
                            Labelled{"main_btn_load.kub", "Open", palette::kSecondary}})
    ok &= WriteKub(skin / "btn" / b.file, States([&](int s) { return PushButton(97, 32, b.label, b.faces, s); }));
  ok &= WriteKub(skin / "btn" / "main_btn_eft_link.kub", States([](int s) {
                   return GlyphButton(30, 32, s, [](cairo_t* cr) {
                     cairo_set_line_width(cr, 1.5);
                     cairo_arc(cr, 15, 16, 7, 0, 2 * M_PI);
                     // The arc ends at 22,16, so without this move the line to 22,16 would have no
                     // length and the bar across the circle would be missing.
                     cairo_move_to(cr, 8, 16);
                     cairo_line_to(cr, 22, 16);
                     cairo_stroke(cr);
                     EllipsePath(cr, 15, 16, 7, 0.45, 1);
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
  // These ask States for five looks instead of its default count. Their places are also 101 pixels
  // apart, which leaves 4 between buttons.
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

}  // namespace skingen
