#include "skin_areas.h"
#include "shared_pictures.h"

#include <cmath>
#include <functional>
#include <string>

namespace skingen {

namespace {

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
  EllipsePath(cr, -5, 10, 5, 1.3, 1.0);
  cairo_fill(cr);
  cairo_rectangle(cr, 0.5, -14, 2.5, 24);
  cairo_fill(cr);
  FillPolygon(cr, {{0.5, -14}, {11, -6}, {11, -1}, {3, -7}});
  cairo_restore(cr);
}

// A marker of a list's row or a storyboard card: 0 on a file's row, 1 on a
// cut segment and on cards; its glyph in the caption colour on the look's
// face, keyed around its rounded edge.
Picture Marker(int image, std::function<void(cairo_t*)> glyph) {
  Picture p{20, 20, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, 20, 20, 4); };
  p.paint = [image, glyph](cairo_t* cr) {
    SetColour(cr, image == 1 ? palette::kPrimary[0] : palette::kSecondary[0]);
    cairo_paint(cr);
    SetColour(cr, palette::kCaptionText);
    glyph(cr);
  };
  return p;
}

// The marker of a photo (a mountain under a sun) or a movie (a frame
// between two rows of holes).
Picture MediaMarker(bool movie, int image) {
  return Marker(image, [movie](cairo_t* cr) {
    if (movie) {
      cairo_rectangle(cr, 3, 6, 14, 8);
      cairo_fill(cr);
      for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 3.5 + i * 3.75, 2.5, 2, 2);
        cairo_rectangle(cr, 3.5 + i * 3.75, 15.5, 2, 2);
      }
      cairo_fill(cr);
    } else {
      cairo_arc(cr, 14, 6, 2.5, 0, 2 * M_PI);
      cairo_fill(cr);
      FillPolygon(cr, {{2, 17}, {8, 7}, {12, 13}, {14, 10}, {18, 17}});
    }
  });
}

// The music marker: a note.
Picture MusicMarker(int image) {
  return Marker(image, [](cairo_t* cr) { MusicNote(cr, 10, 10, 0.5); });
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

}  // namespace

bool WriteStoryboardAndListSkin(const fs::path& skin) {
  bool ok = true;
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
  ok &= WriteKub(skin / "def" / "def_edit_base_frame.kub", {Render(EmptyCardFrame())});
  ok &= WriteKub(skin / "def" / "def_cmm_spin.KUB", {Render(EmptySpinSlot())});
  for (bool left : {true, false})
    ok &= WriteKub(skin / "ctrl" / (left ? "cmn_list_spin_btn_left.KUB" : "cmn_list_spin_btn_right.KUB"),
                   States([left](int s) { return SpinButton(left, s); }));
  return ok;
}

}  // namespace skingen
