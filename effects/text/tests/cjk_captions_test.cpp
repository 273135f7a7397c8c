// Korean and Japanese captions draw real glyphs with the installed fonts,
// whichever face the caption names.
#include <gtest/gtest.h>

#include "base/utf.h"
#include "caption_fixture.h"
#include "gdiplus/diagnostics.h"

using namespace caption_test;

namespace {

TEST(CaptionCjk, KoreanAndJapaneseCaptionsHaveRealGlyphs) {
  const std::u16string korean = u"\uC548\uB155\uD558\uC138\uC694 \uC5EC\uB7EC\uBD84";     // annyeonghaseyo yeoreobun
  const std::u16string japanese = u"\u3053\u3093\u306B\u3061\u306F\u3001\u4E16\u754C";  // konnichiwa, sekai
  // Each script is tried with a face of its own and with Arial, and Gulim also by its Korean name.
  struct {
    std::u16string face;
    std::u16string text;
  } cases[] = {{u"Gulim", korean},      {u"\uAD74\uB9BC", korean}, {u"Arial", korean},
               {u"MS Gothic", japanese}, {u"Arial", japanese},    {u"system", japanese}};
  for (const auto& k : cases) {
    const std::string label = vs::Utf16ToUtf8(k.face);
    Gdiplus::FontFamily family(vs::Utf16ToUtf8(k.face));
    // The first face that fails ends the test, so the faces after it are not tried.
    ASSERT_TRUE(family.IsAvailable()) << label;
    Gdiplus::Font font(&family, 40, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // Placeholder boxes would count as ink too, so missing glyphs are ruled out before pixels are
    // looked at.
    EXPECT_EQ(Gdiplus::CountMissingGlyphs(font, k.text), 0) << label;

    Caption c;
    c.text = k.text;
    c.font = k.face;
    // Pure blue has no red or green, so IsLight skips the band and the ink box holds letters only.
    c.box = 0xFF0000;
    float w, h;
    Measure(c, c.text, &w, &h);
    Frame out = RunCaption(c, 0);
    Box ink = InkBox(out, IsLight);
    ASSERT_FALSE(ink.Empty()) << label;
    EXPECT_NEAR(ink.CentreX(), c.left, 4.0) << label;
    // The ink must fill over 60 percent of the measured width, so a line with only a few of its
    // glyphs drawn fails.
    EXPECT_GT(ink.Width(), w * 0.6) << label;
    EXPECT_LE(ink.Width(), w + 2) << label;
  }
}

}  // namespace
