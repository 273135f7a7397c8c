/*
 * Builds the buttons and the mark as Picture values: a size, a shape path and a painter. Nothing
 * is drawn here; Render in skin_draw.cpp later calls paint and then shape, after these functions
 * have returned. The lambdas therefore hold their arguments by value.
 */
#include "shared_pictures.h"

namespace skingen {

// The label is copied into the painter but faces is kept as a bare pointer, so its array must
// outlive the Picture and hold an entry for the given state.
Picture PushButton(int w, int h, const std::string& label, const Rgb* faces, int state) {
  Picture p{w, h, nullptr, nullptr};
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 6); };
  p.paint = [=](cairo_t* cr) {
    Rgb face = faces[state];
    VerticalGradient(cr, 0, h, Lighter(face, state == 2 ? 0.0 : 0.12), face);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, state == 2 ? 0.35 : 0.25);
    cairo_set_line_width(cr, 1);
    // The half-pixel inset centres the one-pixel line on pixel centres, which keeps the straight
    // edges sharp.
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
    // The pressed glyph moves through the transform, so the callback draws at the same coordinates
    // in every state.
    if (state == 2) cairo_translate(cr, 0.5, 0.5);
    glyph(cr);
  };
  return p;
}

Picture GroupButton(int w, int h, const std::string& label, int look) {
  // Five looks are mapped onto palettes of four: look 3, checked, borrows the primary face, and
  // look 4, disabled, takes entry 3 of the secondary one.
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

}  // namespace skingen
