/*
 * Checks font lookup, text measuring and text drawing. A family name is resolved first, a Font is
 * built from it with a size, style and unit, and a Graphics then measures or draws with that font.
 * Most checks look at the box of inked pixels on a black canvas and not at exact glyph shapes, so
 * bounds carry some slack for the fonts installed. The glyph coverage test asks for a count of
 * missing glyphs and needs no canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/utf.h"
#include "canvas.h"
#include "gdiplus/diagnostics.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

TEST(GdiplusFont, FamiliesMapAndFallBack) {
  EXPECT_EQ(FontFamily(u"Arial").GetLastStatus(), Ok);
  EXPECT_EQ(FontFamily(u"tahoma").GetLastStatus(), Ok);
  EXPECT_EQ(FontFamily(u"DejaVu Sans").GetLastStatus(), Ok);   // installed under its own name
  EXPECT_EQ(FontFamily(u"\uB098\uB214\uACE0\uB515").GetLastStatus(), Ok);  // NanumGothic by its Korean name
  EXPECT_EQ(FontFamily(u"No Such Face 123").GetLastStatus(), FontFamilyNotFound);
  EXPECT_EQ(FontFamily(u"").GetLastStatus(), FontFamilyNotFound);
  EXPECT_EQ(FontFamily::GenericSansSerif()->GetLastStatus(), Ok);

  FontFamily missing(u"No Such Face 123");
  // The size is valid here, so it is the missing family alone that makes the font unavailable.
  EXPECT_FALSE(Font(&missing, 20, FontStyleRegular, UnitPixel).IsAvailable());
  FontFamily arial(u"Arial");
  // Points become pixels at 96 per inch: 15 * 96 / 72 = 20. Zero, negative, huge and NaN sizes are
  // refused, while 4096 is still accepted.
  struct {
    REAL size;
    Unit unit;
    bool ok;
    REAL pixels;
  } sizes[] = {{20, UnitPixel, true, 20},  {15, UnitPoint, true, 20},   {0, UnitPixel, false, 0},
               {-4, UnitPixel, false, 0},  {1e9f, UnitPixel, false, 0}, {NAN, UnitPixel, false, 0},
               {4096, UnitPixel, true, 4096}};
  for (const auto& s : sizes) {
    Font font(&arial, s.size, FontStyleRegular, s.unit);
    EXPECT_EQ(font.IsAvailable(), s.ok) << s.size;
    // A refused size has no pixel size to compare, so the zeros in those rows are placeholders.
    if (s.ok) {
      EXPECT_FLOAT_EQ(font.PixelSize(), s.pixels);
    }
  }
}

TEST(GdiplusText, MeasuredRectangleHoldsTheCentredText) {
  Canvas canvas(400, 200, kBlack);
  Graphics g = canvas.Draw();
  FontFamily family(u"Arial");
  Font font(&family, 40, FontStyleRegular, UnitPixel);
  const char16_t* text = u"Hello World";
  RectF box;
  // A length of -1 means the text runs to its terminator, and the empty rectangle sets no wrap
  // width.
  ASSERT_EQ(g.MeasureString(text, -1, &font, RectF(), nullptr, &box), Ok);
  EXPECT_GT(box.Width, 150);
  EXPECT_LT(box.Width, 300);
  EXPECT_GT(box.Height, 40);
  EXPECT_LT(box.Height, 60);
  // Padding: a sixth of the em on each side beyond the text itself.
  RectF one;
  g.MeasureString(u"l", -1, &font, RectF(), nullptr, &one);
  // The padding of both sides alone is 2 * 40 / 6, about 13.3 pixels. The box of a narrow letter
  // must be wider than that.
  EXPECT_GT(one.Width, 2 * 40 / 6.0f);

  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentCenter);
  SolidBrush white(Color(255, 255, 255));
  const REAL cx = 200, cy = 100;
  // The rectangle is exactly the measured box placed around (200, 100), so text that outgrows its
  // own measure shows up as ink outside it.
  RectF rect(cx - box.Width / 2, cy - box.Height / 2, box.Width, box.Height);
  ASSERT_EQ(g.DrawString(text, -1, &font, rect, &centred, &white), Ok);
  auto ink = canvas.Ink(kBlack);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, std::floor(rect.X));
  EXPECT_LE(ink.right, std::ceil(rect.GetRight()));
  EXPECT_GE(ink.top, std::floor(rect.Y));
  EXPECT_LE(ink.bottom, std::ceil(rect.GetBottom()));
  // The right edge is inclusive, so 1 is added to get the middle of the covered columns. Three
  // pixels allow for uneven blank space beside the first and last letters.
  EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, cx, 3.0);
  // The padding stays blank on both sides.
  EXPECT_GE(ink.left, rect.X + 40 / 6.0f - 3);
  // The padding is about 6.7 pixels, and 3 of them are given away as tolerance.
  EXPECT_LE(ink.right, rect.GetRight() - 40 / 6.0f + 3);
}

TEST(GdiplusText, EmptyTextAndBadArgumentsDrawNothing) {
  Canvas canvas(100, 50, kBlack);
  Graphics g = canvas.Draw();
  FontFamily family(u"Arial");
  Font font(&family, 20, FontStyleRegular, UnitPixel);
  Font broken(&family, 0, FontStyleRegular, UnitPixel);
  SolidBrush white(Color(255, 255, 255));
  // Starts with ones so that the zeros expected below must have been written by the call.
  RectF box(1, 1, 1, 1);
  EXPECT_EQ(g.MeasureString(u"", -1, &font, RectF(), nullptr, &box), Ok);
  EXPECT_EQ(box.Width, 0);
  EXPECT_EQ(box.Height, 0);
  EXPECT_EQ(g.DrawString(u"", -1, &font, PointF{10, 10}, nullptr, &white), Ok);
  EXPECT_NE(g.DrawString(u"abc", -1, &broken, PointF{10, 10}, nullptr, &white), Ok);
  EXPECT_EQ(g.DrawString(u"abc", -1, &font, PointF{10, 10}, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(g.DrawString(nullptr, -1, &font, PointF{10, 10}, nullptr, &white), InvalidParameter);
  // A lone surrogate is dropped, not drawn as a box.
  EXPECT_EQ(g.DrawString(u"\xD800", 1, &font, PointF{10, 10}, nullptr, &white), Ok);
  // Covers all the draws above at once, those that returned Ok as well as those that were refused.
  EXPECT_TRUE(canvas.Ink(kBlack).Empty());
}

TEST(GdiplusText, StylesChangeTheInk) {
  FontFamily family(u"Arial");
  // Each call draws on a canvas of its own, so the boxes can be compared. The default letters have
  // no descenders, which lets an underline reach lower than the regular text.
  auto ink_of = [&](INT style, const char16_t* text = u"acemno") {
    Canvas canvas(300, 100, kBlack);
    Graphics g = canvas.Draw();
    Font font(&family, 40, style, UnitPixel);
    SolidBrush white(Color(255, 255, 255));
    g.DrawString(text, -1, &font, PointF{10, 10}, nullptr, &white);
    return canvas.Ink(kBlack);
  };
  auto regular = ink_of(FontStyleRegular);
  auto bold = ink_of(FontStyleBold);
  auto underline = ink_of(FontStyleUnderline);
  // A slanted upright stroke covers more columns.
  auto italic = ink_of(FontStyleItalic, u"l");
  EXPECT_GT(bold.Width(), regular.Width());
  EXPECT_GT(underline.bottom, regular.bottom);  // the line sits below the baseline
  // The same letter is compared in both styles, as the box of a single stroke widens clearly when
  // slanted. The margin of 4 pixels rules out a difference from smoothing alone.
  EXPECT_GT(italic.Width(), ink_of(FontStyleRegular, u"l").Width() + 4);
}

TEST(GdiplusText, KoreanAndJapaneseHaveRealGlyphs) {
  // The two scripts are tried under each face, including ones that are not made for them, so
  // glyphs may have to come from another font.
  for (const char16_t* face : {u"Arial", u"Gulim", u"MS Gothic", u"system"}) {
    FontFamily family(face);
    Font font(&family, 30, FontStyleRegular, UnitPixel);
    EXPECT_EQ(CountMissingGlyphs(font, u"\uC548\uB155\uD558\uC138\uC694"), 0) << "Korean in face " << vs::Utf16ToUtf8(face);
    EXPECT_EQ(CountMissingGlyphs(font, u"\u3053\u3093\u306B\u3061\u306F\u4E16\u754C"), 0) << "Japanese";
  }
  // The check itself sees a character no installed font has.
  FontFamily arial(u"Arial");
  Font font(&arial, 30, FontStyleRegular, UnitPixel);
  // Without a count above zero here, the zeros expected in the loop could come from a check that
  // never finds anything.
  EXPECT_GT(CountMissingGlyphs(font, u"\U0010FFFD"), 0);
}

TEST(GdiplusText, FarAndNearAlignmentInAWideRectangle) {
  FontFamily family(u"Arial");
  Font font(&family, 24, FontStyleRegular, UnitPixel);
  SolidBrush white(Color(255, 255, 255));
  auto ink_of = [&](StringAlignment align) {
    Canvas canvas(400, 60, kBlack);
    Graphics g = canvas.Draw();
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetAlignment(align);
    g.DrawString(u"Ticker", -1, &font, RectF(0, 0, 400, 60), &format, &white);
    return canvas.Ink(kBlack);
  };
  auto near = ink_of(StringAlignmentNear), centre = ink_of(StringAlignmentCenter), far = ink_of(StringAlignmentFar);
  // At 24 pixels the padding is 4, so near text starts a little after column 4 and far text ends a
  // little before 396. The limits 12 and 385 leave room for the letters' own side space.
  EXPECT_LT(near.left, 12);
  EXPECT_NEAR((centre.left + centre.right) / 2.0, 200, 4);
  EXPECT_GT(far.right, 385);
}

}  // namespace
