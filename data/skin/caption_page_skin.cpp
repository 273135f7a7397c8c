// The caption pages' pictures: the bold / italic / underline toggles, the
// three colour buttons (a letter over the swatch strip the button paints)
// and the position preview's cursor.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>

#include "shared_pictures.h"
#include "skin_areas.h"

namespace skingen {

namespace {

constexpr int kSide = 20;

// Looks 0 to 7: off and on, each normal, hover and pressed, then off and on
// disabled (the toggles); 0 to 3: normal, hover, pressed, disabled (the
// colour buttons).
Picture StyleButton(const char* letter, const char* font, int index, bool toggle, bool underline) {
  const bool on = toggle && (index == 3 || index == 4 || index == 5 || index == 7);
  const int look = toggle ? (index >= 6 ? 3 : index % 3) : index;
  Picture p{kSide, kSide, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, kSide, kSide, 3); };
  p.paint = [=](cairo_t* cr) {
    const Rgb face = look == 3 ? palette::kSecondary[3] : on ? palette::kPrimary[look] : palette::kSecondary[look];
    VerticalGradient(cr, 0, kSide, Lighter(face, look == 2 ? 0.0 : 0.12), face);
    cairo_paint(cr);
    const Rgb ink = palette::kButtonText[look];
    // Colour buttons keep their lower rows for the swatch.
    Text(cr, letter, font, 0, toggle ? 0 : -3, kSide, kSide, ink, true);
    if (underline) {
      SetColour(cr, ink);
      cairo_rectangle(cr, 6, 15, 8, 1.2);
      cairo_fill(cr);
    }
  };
  return p;
}

// The cross the user drags to move the caption: normal, hover, pressed.
Picture PositionCursor(int look) {
  Picture p{15, 15, nullptr, nullptr};
  p.shape = [](cairo_t* cr) {
    cairo_rectangle(cr, 6, 0, 3, 15);
    cairo_rectangle(cr, 0, 6, 15, 3);
  };
  p.paint = FillWith(look == 0 ? Hex(0xF0F0F0) : look == 1 ? Hex(0xFBB004) : Hex(0xFB5C04));
  return p;
}

}  // namespace

bool WriteCaptionPageSkin(const fs::path& skin) {
  bool ok = true;
  struct Toggle {
    const char* file;
    const char* letter;
    const char* font;
    bool underline;
  };
  for (const Toggle& t : {Toggle{"cmm_cbtn_bold.KUB", "B", "Liberation Sans Bold 13px", false},
                          Toggle{"cmm_cbtn_italic.KUB", "I", "Liberation Serif Italic 14px", false},
                          Toggle{"cmm_cbtn_underline.KUB", "U", "Liberation Sans 13px", true}})
    ok &= WriteKub(skin / "btn" / t.file,
                   States([&](int i) { return StyleButton(t.letter, t.font, i, true, t.underline); }, 8));
  struct Swatch {
    const char* file;
    const char* letter;
  };
  for (const Swatch& s : {Swatch{"cmm_btn_font_color.KUB", "A"}, Swatch{"cmm_btn_shadow_color.KUB", "S"},
                          Swatch{"cmm_btn_bg_color.KUB", "F"}})
    ok &= WriteKub(skin / "btn" / s.file,
                   States([&](int i) { return StyleButton(s.letter, "Liberation Sans Bold 11px", i, false, false); }));
  // The title page's vertical-position buttons, one checked at a time.
  for (const Swatch& b : {Swatch{"cmm_hbtn_text_top.KUB", "Top"}, Swatch{"cmm_hbtn_text_center.KUB", "Middle"},
                          Swatch{"cmm_hbtn_text_bottom.KUB", "Bottom"}})
    ok &= WriteKub(skin / "btn" / b.file, States([&](int look) { return GroupButton(44, 22, b.letter, look); }, 5));
  ok &= WriteKub(skin / "img" / "cmm_img_text_position_cursor.KUB", States(PositionCursor, 3));
  return ok;
}

}  // namespace skingen
