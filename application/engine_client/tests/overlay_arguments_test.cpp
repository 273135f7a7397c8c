// The arguments of caption and image effects derived from a clip and its
// library entry, as tables of cases.
#include <gtest/gtest.h>

#include "clips/clip_image.h"
#include "clips/clip_logo.h"
#include "clips/clip_text.h"
#include "clips/clip_title.h"
#include "engine_client/overlay_arguments.h"

using namespace engine_client;

namespace {

// Checks, as tables of cases, how a clip's stored settings, its library entry and the output frame
// become the flat arguments of an effect. The scaling helpers come first, since the later
// rectangles and font sizes build on them. Captions, titles, the logo and image effects follow,
// each filled into one clip object whose sub-kind selects the rule under test. Times are checked
// on their own, both cut to a main clip and as the clip's own span.
constexpr OutputFrame k640x480{640, 480};
// Joins the parts of the one text argument: a picture path, then the caption lines. A caption
// without a picture, or a logo without a caption, must come out with no separator at all.
const std::string kSep = "##ZENT##ARIL##";

// Keys that are not listed stay absent from the entry rather than being 0, which the animation
// case without counts relies on. A repeated key keeps its last value.
EffectEntryValues Entry(std::initializer_list<std::pair<int, std::int32_t>> values, std::string dataName = "") {
  EffectEntryValues e;
  for (auto [k, v] : values) e.values[k] = v;
  e.dataName = std::move(dataName);
  return e;
}

TEST(OverlayArguments, FontSizesAndRectanglesScaleWithTheFrame) {
  struct Case {
    int height;
    std::int32_t value;
    std::int32_t pixels;
  } sizes[] = {{480, 0, 24}, {480, 3, 48}, {480, 9, 96}, {240, 5, 32},
               // outside the table: the nearest entry
               {480, 20, 96}, {480, -4, 24}};
  for (const Case& c : sizes) EXPECT_EQ(ScaledFontSize(c.height, c.value), c.pixels) << c.value;

  // Stored corners are in 1/10000 of the frame: 1000 * 640 / 10000 = 64 across and 8000 * 480 /
  // 10000 = 384 down.
  EXPECT_EQ(ScaledRect({1000, 8000, 9000, 9500}, k640x480), (ClipRect{64, 384, 576, 456}));
  // Reversed corners are neither swapped nor rejected, and fractions are dropped: 1 * 241 / 10000
  // gives 0.
  EXPECT_EQ(ScaledRect({10000, 10000, 0, 1}, {321, 241}), (ClipRect{321, 241, 0, 0}));
  // Values read from a file cannot overflow the arithmetic.
  EXPECT_EQ(ScaledRect({2000000000, 0, 0, 0}, {1920, 1080}).left, 384000000);
}

TEST(OverlayArguments, CaptionsOfEachStyle) {
  // One caption serves every case and only its sub-kind changes, so differences between the
  // results come from the sub-kind, the entry and the folder. The second line is set throughout
  // but expected only in the news text.
  CClipText caption;
  caption.SetText(0, "first");
  caption.SetText(1, "second");
  caption.SetFontSize(3);
  caption.SetPositionRect({1000, 8000, 9000, 9500});
  caption.SetTextStyle(TEXT_STYLE_BOLD | TEXT_STYLE_UNDERLINE);
  caption.SetShadowColor(0x112233);
  caption.SetFillColor(0x445566);
  caption.SetHorzAlign(2);
  caption.SetVertAlign(0);
  caption.SetBalloonTail(2);
  caption.m_nOpacity = 40;
  const TimeSpan times{1500, 3000};
  struct Case {
    int subKind;
    EffectEntryValues entry;
    // Put directly before the entry's data name, so it has to end with a slash.
    std::string folder;
    // expected
    std::int32_t type, fontSize, top, bottom, left, right, horz, vert;
    std::string text;
  } cases[] = {
      {TEXT_SUBKIND_BASE, Entry({{2, 1000}}), "", 1000, 48, 384, 456, 64, 576, 2, 0, "first"},
      {TEXT_SUBKIND_TITLE, Entry({{2, 2003}}), "", 2003, 48, 384, 456, 64, 576, 2, 0, "first"},
      // News: the font and the band from the entry in 1/900 of the height;
      // left and right as stored.
      {TEXT_SUBKIND_NEWS, Entry({{2, 4001}, {4, 700}, {6, 820}}, "news00.epn"), "/p/news/", 4001, 32, 373, 437, 1000,
       9000, 2, 0, "/p/news/news00.epn" + kSep + "first" + kSep + "second"},
      // Balloon: the picture of the tail's position in the entry's folder;
      // the vertical offset from the entry.
      {TEXT_SUBKIND_BALLOON, Entry({{2, 4003}, {4, -10}}, "b01"), "/p/balloon/", 4003, 48, 384, 456, 64, 576, 2, -10,
       "/p/balloon/b01/b01_2.epn" + kSep + "first"},
      // Action: both alignments from the entry.
      {TEXT_SUBKIND_ACTION, Entry({{2, 4005}, {3, 10}, {4, 20}}, "action00.epn"), "/p/action/", 4005, 48, 384, 456,
       64, 576, 10, 20, "/p/action/action00.epn" + kSep + "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subKind);
    caption.m_nSubKind = c.subKind;
    const CaptionArguments a = MakeCaptionArguments(caption, c.entry, c.folder, k640x480, times);
    EXPECT_EQ(a.start, 1500);
    EXPECT_EQ(a.end, 3000);
    EXPECT_EQ(a.type, c.type);
    EXPECT_EQ(a.font, "Arial");
    EXPECT_EQ(a.fontSize, c.fontSize);
    EXPECT_EQ(a.fontColor, 0xFF0000u);
    // Both style flags, bold and underline, travel in this one word, because the underline word
    // carries the opacity.
    EXPECT_EQ(a.bold, 0x101);
    EXPECT_EQ(a.underline, 40);  // the opacity word
    EXPECT_EQ(a.boxLineColor, 0x112233u);
    EXPECT_EQ(a.boxFillColor, 0x445566u);
    // For news this compares pixels in top and bottom with unscaled values in left and right: 700
    // * 480 / 900 gives 373, while 1000 stays 1000.
    EXPECT_EQ((ClipRect{a.left, a.top, a.right, a.bottom}), (ClipRect{c.left, c.top, c.right, c.bottom}));
    EXPECT_EQ(a.horzAlign, c.horz);
    EXPECT_EQ(a.vertAlign, c.vert);
    EXPECT_EQ(a.text, c.text);
  }
}

TEST(OverlayArguments, TitlesAndTheLogo) {
  CClipTitle title;
  title.m_nSubKind = TITLE_SUBKIND_OPENING;
  // The end is worked out from the unclamped start, -500 + 3000 = 2500, so raising the start to 0
  // shortens the title instead of shifting it.
  title.m_tmStart = -500;
  title.m_tmOut = 3000;
  title.SetText(0, "Opening");
  title.SetFontSize(1);
  title.SetPositionRect({0, 0, 10000, 10000});
  const EffectEntryValues opening = Entry({{2, 3004}});
  CaptionArguments a = MakeTitleArguments(title, &opening, k640x480);
  EXPECT_EQ(a.start, 0);  // raised to 0
  EXPECT_EQ(a.end, 2500);
  EXPECT_EQ(a.type, 3004);
  EXPECT_EQ(a.fontSize, 32);
  EXPECT_EQ(a.underline, 0);
  EXPECT_EQ((ClipRect{a.left, a.top, a.right, a.bottom}), (ClipRect{0, 0, 640, 480}));
  EXPECT_EQ(a.text, "Opening");
  // A sub-kind that names no title category passes type 0.
  title.m_nSubKind = 5;
  // The entry may be null here.
  EXPECT_EQ(MakeTitleArguments(title, nullptr, k640x480).type, 0);

  CClipLogo logo;
  logo.m_strPath = "/pictures/logo.png";
  logo.SetPositionRect({8063, 8572, 9812, 9730});
  logo.m_nOpacity = 25;
  a = MakeLogoArguments(logo, k640x480, TimeSpan{3000, 8000});
  EXPECT_EQ(a.type, 4000);
  EXPECT_EQ(a.text, "/pictures/logo.png");  // no separator: the picture alone
  EXPECT_EQ(a.font, "Zentaril LogoClip");
  EXPECT_EQ(a.fontSize, 0);  // not scaled
  EXPECT_EQ(a.boxLineColor, 255u);
  // The logo's opacity travels in the fill colour word, unlike a caption's.
  EXPECT_EQ(a.boxFillColor, 25u);
  // Truncated, not rounded: 9812 * 640 / 10000 is 627.97 and gives 627.
  EXPECT_EQ((ClipRect{a.left, a.top, a.right, a.bottom}), (ClipRect{516, 411, 627, 467}));
  EXPECT_EQ(a.start, 3000);
  EXPECT_EQ(a.end, 8000);
}

TEST(OverlayArguments, TimesAreCutToTheMainClipAndNeverNegative) {
  CClipText c;
  // Both spans are in project time, not relative to the main clip. A clip at 1500 lasting 6000
  // ends at 7500, so the main clip 6000 to 9000 keeps 6000 to 7500. One that ends before 0
  // collapses to the empty span 0 to 0.
  struct Case {
    std::int32_t start, length;
    TimeSpan main, cut, own;
  } cases[] = {
      {1500, 6000, {0, 3000}, {1500, 3000}, {1500, 7500}},
      {1500, 6000, {3000, 6000}, {3000, 6000}, {1500, 7500}},
      {1500, 6000, {6000, 9000}, {6000, 7500}, {1500, 7500}},
      {-2000, 1000, {0, 3000}, {0, 0}, {0, 0}},
      {-2000, 3000, {0, 3000}, {0, 1000}, {0, 1000}},
  };
  for (const Case& k : cases) {
    c.m_tmStart = k.start;
    c.m_tmOut = k.length;
    const TimeSpan cut = CutToSpan(c, k.main), own = OwnSpan(c);
    EXPECT_EQ(cut.start, k.cut.start) << k.start << "+" << k.length;
    EXPECT_EQ(cut.end, k.cut.end) << k.start << "+" << k.length;
    EXPECT_EQ(own.start, k.own.start);
    EXPECT_EQ(own.end, k.own.end);
  }
}

TEST(OverlayArguments, ImageEffectsOfEachKind) {
  CClipImage image;
  image.m_nOpacity = 35;
  image.m_nEffectParam = 7;
  image.SetFillColor(0xFF8040);
  image.SetPositionRect({1000, 2000, 3000, 4000});
  // The expected fields are kind, type, text, alpha and five parameters. The kind is the entry's
  // value 1 throughout, but value 2 becomes the type only for frames and animations: the base case
  // ignores its 99 and the shape its 9. The base case also passes neither a path nor the opacity.
  struct Case {
    int subKind;
    EffectEntryValues entry;
    ImageEffectArguments expected;
  } cases[] = {
      {IMAGE_SUBKIND_BASE, Entry({{1, 4}, {2, 99}, {8, 10}, {9, 3}}), {4, 0, "", 0, {10, 3, 0, 0, 0}}},
      {IMAGE_SUBKIND_FRAME, Entry({{1, 14}, {2, 1000}, {8, 10}}, "frame00.epn"),
       {14, 1000, "/data/frame00.epn", 35, {0, 0, 0, 0, 0}}},
      {IMAGE_SUBKIND_ANI, Entry({{0, 12}, {1, 14}, {2, 2000}, {7, 2}}, "anim00.epn"),
       {14, 2000, "/data/anim00.epn", 35, {12, 2, 0, 0, 0}}},
      // An animation entry without frame or render counts passes 1 and 1.
      {IMAGE_SUBKIND_ANI, Entry({{1, 14}, {2, 2000}}, "anim01.epn"), {14, 2000, "/data/anim01.epn", 35, {1, 1, 0, 0, 0}}},
      // A shape: its corners packed y * 65536 + x in a 640 x 480 frame, its
      // parameter and colour.
      {IMAGE_SUBKIND_SHAPE, Entry({{1, 14}, {2, 9}}, "heart.epn"),
       {14, 3000, "/data/heart.epn", 35, {96.0 * 65536 + 64, 192.0 * 65536 + 192, 7, double(0xFF8040), 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subKind);
    image.m_nSubKind = c.subKind;
    const ImageEffectArguments a = MakeImageEffectArguments(image, c.entry, "/data/", k640x480);
    EXPECT_EQ(a.kind, c.expected.kind);
    EXPECT_EQ(a.type, c.expected.type);
    EXPECT_EQ(a.text, c.expected.text);
    EXPECT_EQ(a.alpha, c.expected.alpha);
    // Compared exactly, which is sound because the expected values are whole numbers a double
    // holds without loss, such as 96 * 65536 + 64 = 6291520 for the shape's first corner.
    EXPECT_EQ(a.params, c.expected.params);
  }
}

}  // namespace
