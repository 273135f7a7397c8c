// The picture styles draw apart from their input too: laid over the input,
// the overlay of a picture (stretched, faded, tinted) and its captions is
// what Execute outputs, in the frame's middle and partly off it.
#include <gtest/gtest.h>

#include <string>

#include "overlay_fixture.h"
#include "picture_caption_fixture.h"

using namespace caption_test;

namespace {

using PictureOverlay = PictureCaptionTest;

TEST_F(PictureOverlay, LaidOverTheInputItIsWhatExecuteOutputs) {
  const std::string plain = Path("pattern.png");  // the plain picture's whole text
  struct Style {
    LONG type;
    std::u16string text;
    double box;      // transparency of 4000, tint of 4003, second caption's colour of 4001
    LONG underline;  // transparency of the others
  } const styles[] = {
      {MMFX_PICTURE, std::u16string(plain.begin(), plain.end()), 30, 0},
      {MMFX_PICTURE_TWO_CAPTIONS, Text("pattern.epn", u"First line", u"Second", true), 0x00FFFF, 25},
      {MMFX_PICTURE_CAPTION, Text("pattern.epn", u"Hello"), 0xFFFFFF, 0},
      {MMFX_PICTURE_CAPTION_ROW, Text("pattern.epn", u"Row"), 0x80C0FF, 40},
      {MMFX_PICTURE_CAPTION_AT, Text("pattern.epn", u"Beside"), 0xFFFFFF, 10},
  };
  struct Place {
    const char* name;
    LONG left, top, right, bottom;
  } const places[] = {{"the middle", 70, 40, 190, 130}, {"partly off the frame", 250, 120, 400, 230}};
  for (const Style& style : styles)
    for (const Place& place : places) {
      SCOPED_TRACE("type " + std::to_string(style.type) + " at " + place.name);
      Caption c = Picture(style.type, style.text);
      c.font_size = 20;
      c.box = style.box;
      c.underline = style.underline;
      c.shadow = 0x202020;
      c.left = place.left, c.top = place.top, c.right = place.right, c.bottom = place.bottom;
      EXPECT_TRUE(ExpectOverlayAsExecuted(c, 320, 180, 0.5f)) << "drew nothing";
    }
}

}  // namespace
