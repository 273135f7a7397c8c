/*
 * Builds the property page's content in memory: a logo drawn pixel by pixel and a dialog template
 * with two static controls, the logo and a text. MuxPageDialog calls MuxPageLogo and converts its
 * layout from dialog units to pixels.
 */
#include "mux_page_dialog.h"

#include "gfx/dc.h"
#include "gfx/dialog_units.h"

namespace boxwright {

namespace {

constexpr int kLogoSide = 64;

// Mixes each channel linearly in whole numbers; steps must not be 0. Red from 59 to 26 at step 31
// of 63 gives 59 + (-33 * 31) / 63 = 43.
COLORREF Blend(COLORREF from, COLORREF to, int step, int steps) {
  auto mix = [&](int a, int b) { return a + (b - a) * step / steps; };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

}  // namespace

std::string MuxPageTitle() { return "Varnoth MPEG4 Mux Writer Property"; }

vs::Bitmap MuxPageLogo() {
  // A strip of film over a blue tile, a play mark in the middle.
  constexpr COLORREF kTileTop = RGB(0x3B, 0x82, 0xD6), kTileBottom = RGB(0x1A, 0x4A, 0x8C);
  constexpr COLORREF kFilm = RGB(0x1E, 0x23, 0x2C), kHole = RGB(0xF2, 0xF4, 0xF7), kPlay = RGB(0xF5, 0x9E, 0x1B);
  vs::Bitmap logo = vs::Bitmap::Create(kLogoSide, kLogoSide);
  vs::DC dc(logo);
  // Dividing by kLogoSide - 1 makes the last row exactly kTileBottom.
  for (int y = 0; y < kLogoSide; ++y)
    dc.FillSolidRect(0, y, kLogoSide, 1, Blend(kTileTop, kTileBottom, y, kLogoSide - 1));
  for (int band_top : {6, 50}) {
    dc.FillSolidRect(0, band_top, kLogoSide, 8, kFilm);
    // Holes start at x = 3, 12 and so on up to 57, which leaves 3 pixels free at both edges.
    for (int x = 3; x + 4 <= kLogoSide; x += 9) dc.FillSolidRect(x, band_top + 2, 4, 4, kHole);
  }
  dc.SetPenColor(kPlay);
  dc.SetBrushColor(kPlay);
  dc.Polygon({{24, 20}, {24, 44}, {44, 32}});
  return logo;
}

vs::DialogTemplate MuxPageDialog() {
  vs::DialogTemplate page;
  page.style = WS_CHILD;
  page.font = vs::PointFont(80, "Microsoft Sans Serif");
  // Reads page.font at each call, so the font must be set before the first conversion.
  const auto pixels = [&](LONG x, LONG y, LONG cx, LONG cy) {
    return vs::DialogUnitsToPixels(MakeRect(x, y, cx, cy), page.font);
  };
  const RECT frame = pixels(0, 0, 199, 125);
  page.size = SIZE{frame.right, frame.bottom};

  vs::DialogItemTemplate logo;
  logo.id = kPageLogoControl;
  logo.class_name = "STATIC";
  logo.style = WS_CHILD | WS_VISIBLE | SS_BITMAP;
  logo.image = MuxPageLogo();
  const RECT logo_at = pixels(11, 11, 0, 0);
  // Only the position is scaled with the font. The size comes from the bitmap, so the image must
  // be set first.
  logo.rect = MakeRect(logo_at.left, logo_at.top, logo.image.Width(), logo.image.Height());
  page.items.push_back(std::move(logo));

  vs::DialogItemTemplate text;
  text.id = kPageTextControl;
  text.class_name = "STATIC";
  text.style = WS_CHILD | WS_VISIBLE | SS_CENTER;
  text.rect = pixels(80, 9, 112, 27);
  text.text = "Varnoth MPEG4 Mux Writer\n DirectShow Filter\nv1.5.1 - bn.20080331";
  page.items.push_back(std::move(text));
  return page;
}

}  // namespace boxwright
