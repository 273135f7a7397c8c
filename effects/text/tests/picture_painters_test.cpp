// The picture styles 4000 to 4005 with pictures made by ffmpeg: where the
// picture lands, its transparency and tint, where its captions go, and that
// a missing or damaged picture leaves the frame as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bounded_child.h"
#include "gdiplus/diagnostics.h"
#include "gdiplus/tests/refused_pictures.h"
#include "testing/aborting_svg.h"
#include "picture/picture_drawing.h"
#include "picture/picture_files.h"
#include "picture_caption_fixture.h"

using namespace caption_test;

namespace {

constexpr LONG kW = 640, kH = 360;
constexpr double kNoColor = 0xFF00FF;

bool IsRed(std::uint32_t p) { return Red(p) > 240 && Green(p) < 20 && Blue(p) < 20; }
bool IsWhite(std::uint32_t p) { return Red(p) > 240 && Green(p) > 240 && Blue(p) > 240; }

class PicturePainters : public PictureCaptionTest {
 protected:
  static Frame RunPicture(const Caption& c, FLOAT progress = 0.5f) { return RunCaption(c, progress, kW, kH); }
};

TEST_F(PicturePainters, PlainPictureFillsItsRectangleWithItsTransparency) {
  Caption c = Picture(MMFX_PICTURE, u"");
  const std::string png = Path("red.png");
  c.text.assign(png.begin(), png.end());  // the whole text is the path
  struct {
    double transparency;  // BoxFillColor, in percent
    int red;              // over the grey 0x40
  } cases[] = {{0, 255}, {50, (255 + 0x40) / 2}, {100, -1}, {-30, 255}, {250, -1}};
  for (const auto& k : cases) {
    c.box = k.transparency;
    Frame out = RunPicture(c);
    if (k.red < 0) {
      EXPECT_TRUE(AllOf(out, kGrey)) << k.transparency;
      continue;
    }
    auto covered = [](std::uint32_t p) { return p != kGrey; };
    Box box = InkBox(out, covered);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 50);
    EXPECT_EQ(box.right, 299);
    EXPECT_EQ(box.bottom, 149);
    EXPECT_NEAR(Red(out.At(200, 100)), k.red, 3) << k.transparency;
    EXPECT_NEAR(Green(out.At(200, 100)), 0x40 * (255 - (k.red - 0x40) * 255 / (255 - 0x40)) / 255, 3);
  }
  // A .epn file is not a plain picture.
  const std::string epn = Path("red.epn");
  c.text.assign(epn.begin(), epn.end());
  c.box = 0;
  EXPECT_TRUE(AllOf(RunPicture(c), kGrey));
}

// A plain picture is what its bytes are, whatever its name: a JPEG named as
// a GIF is drawn, an SVG named as a PNG (one the system's SVG library aborts
// on) or a TGA draws nothing. Each runs in a child, so that a fault ends it
// alone.
TEST_F(PicturePainters, PlainPictureIsWhatItsBytesAreNotItsName) {
  ASSERT_TRUE(picture_test::MakePicture(Path("red.jpg"), "color=c=red:s=100x80"));
  ASSERT_TRUE(picture_test::MakePicture(Path("red.tga"), "color=c=red:s=100x80"));
  std::filesystem::copy_file(Path("red.jpg"), Path("jpeg.gif"), std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(Path("red.tga"), Path("tga.png"), std::filesystem::copy_options::overwrite_existing);
  const std::string svg = vs::testing::AbortingSvg();
  ASSERT_TRUE(picture_test::WriteBytes(Path("svg.png"), std::vector<std::uint8_t>(svg.begin(), svg.end())));
  struct {
    const char* name;
    bool drawn;
  } cases[] = {{"jpeg.gif", true}, {"svg.png", false}, {"tga.png", false}};
  for (const auto& k : cases) {
    Caption c = Picture(MMFX_PICTURE, u"");
    const std::string path = Path(k.name);
    c.text.assign(path.begin(), path.end());
    c.box = 0;
    const int drawn = vs::RunInBoundedChild([&] { return IsRed(RunPicture(c).At(200, 100)) ? 1 : 0; }, 20);
    EXPECT_EQ(drawn, k.drawn ? 1 : 0) << k.name;
  }
}

TEST_F(PicturePainters, TwoCaptionsOnTheMiddleLineOverAFullFramePicture) {
  Caption c = Picture(MMFX_PICTURE_TWO_CAPTIONS, Text("red.epn", u"First line", u"Second", true));
  c.top = 60;
  c.bottom = 200;
  c.box = 0x00FF00;  // caption 2 in green
  c.underline = 100;  // the picture invisible: captions over the video
  float w1, h1, w2, h2;
  Measure(c, u"First line", &w1, &h1);
  Measure(c, u"Second", &w2, &h2);
  auto green = [](std::uint32_t p) { return Green(p) > 200 && Red(p) < 60; };
  const double pad = c.font_size / 6.0;
  struct {
    LONG horz_align;
    double first_left, second_left;  // where each caption's ink starts, roughly
  } cases[] = {
      {0, kW / 2 + pad, kW / 2 + pad},                  // both start at W / 2
      {1, kW / 2 - w1 / 2 + pad, kW / 2 - w2 / 2 + pad},  // centred on it
      {2, kW / 2 - w1 + pad, kW / 2 - w2 + pad},          // both end there
      {7, kW / 2 + pad, kW / 2 + pad},                  // any other: near
  };
  for (const auto& k : cases) {
    c.horz_align = k.horz_align;
    Frame out = RunPicture(c);
    Box first = InkBox(out, IsWhite), second = InkBox(out, green);
    ASSERT_FALSE(first.Empty() || second.Empty()) << k.horz_align;
    EXPECT_NEAR(first.left, k.first_left, 6) << k.horz_align;
    EXPECT_NEAR(second.left, k.second_left, 6) << k.horz_align;
    // Anchored by their tops: the ink starts a little below.
    EXPECT_GE(first.top, c.top);
    EXPECT_LT(first.top, c.top + h1 / 2);
    EXPECT_GE(second.top, c.bottom);
    EXPECT_LT(second.top, c.bottom + h2 / 2);
    EXPECT_TRUE(InkBox(out, IsDark).Empty()) << "no shadow";
  }
  // Opaque, the picture covers the whole frame under the captions.
  c.underline = 0;
  Frame out = RunPicture(c);
  EXPECT_TRUE(IsRed(out.At(0, 0)) && IsRed(out.At(kW - 1, kH - 1)) && IsRed(out.At(kW / 2, kH - 5)));
}

TEST_F(PicturePainters, CaptionCentredOnThePictureWithOrWithoutShadow) {
  Caption c = Picture(MMFX_PICTURE_CAPTION, Text("red.epn", u"Hello"));
  c.shadow = kNoColor;
  Frame out = RunPicture(c);
  Box ink = InkBox(out, IsWhite);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.CentreX(), 200, 3);
  EXPECT_NEAR(ink.CentreY(), 100, 8);
  EXPECT_TRUE(IsRed(out.At(101, 51)));
  EXPECT_TRUE(InkBox(out, IsDark).Empty());
  c.shadow = 0;
  Box shadow = InkBox(RunPicture(c), IsDark);
  ASSERT_FALSE(shadow.Empty());
  EXPECT_GT(shadow.right, ink.right);
  // Without a separator there is nothing to draw.
  const std::string png = Path("red.epn");
  c.text.assign(png.begin(), png.end());
  EXPECT_TRUE(AllOf(RunPicture(c), kGrey));
}

TEST_F(PicturePainters, PictureCaptionTakesTheCurrentBoldOnly) {
  // The renderer's own style gathers Bold 1 then 0x10 (bold and italic);
  // this style reads the current Bold alone (italic).
  auto effect = MakeEffect();
  Caption c = Picture(MMFX_PICTURE_CAPTION, Text("red.epn", u"Style"));
  c.bold = 1;
  Apply(static_cast<IMMEffect*>(effect.Get()), c);
  caption_test::Run(effect.Get(), kW, kH, 0.5f);
  ASSERT_EQ(PutI4(static_cast<IMMEffect*>(effect.Get()), u"Bold", 0x10), S_OK);
  Frame gathered = caption_test::Run(effect.Get(), kW, kH, 0.5f);
  c.bold = 0x10;
  EXPECT_EQ(gathered.pixels, RunPicture(c).pixels);
  c.bold = 0x11;
  EXPECT_NE(gathered.pixels, RunPicture(c).pixels);
}

TEST_F(PicturePainters, TintedPictureWithItsCaptionOnAShiftedRow) {
  Caption c = Picture(MMFX_PICTURE_CAPTION_ROW, Text("white.epn", u"Row"));
  c.box = 0x0000FF;  // keep the red channel only
  c.font_color = 0x00FF00;
  auto green = [](std::uint32_t p) { return Green(p) > 200 && Red(p) < 60; };
  for (LONG shift : {0, 20, -40}) {
    c.vert_align = shift;
    Frame out = RunPicture(c);
    EXPECT_TRUE(IsRed(out.At(105, 55))) << shift;
    EXPECT_TRUE(IsRed(out.At(295, 145))) << shift;
    Box ink = InkBox(out, green);
    ASSERT_FALSE(ink.Empty()) << shift;
    EXPECT_NEAR(ink.CentreX(), 200, 3) << shift;
    // Centre (50 + 150 + 100 * shift / 100) / 2: shift / 2 below the middle.
    EXPECT_NEAR(ink.CentreY(), 100 + shift / 2, 8) << shift;
  }
  // White keeps the picture's colours; the transparency is Underline.
  c.box = 0xFFFFFF;
  c.underline = 50;
  Frame out = RunPicture(c);
  EXPECT_NEAR(Red(out.At(105, 55)), (255 + 0x40) / 2, 3);
  EXPECT_NEAR(Blue(out.At(105, 55)), (255 + 0x40) / 2, 3);
  // The same text with the second separator keeps it in the caption.
  Caption two = Picture(MMFX_PICTURE_CAPTION_ROW, Text("white.epn", u"A", u"B", true));
  Caption one = Picture(MMFX_PICTURE_CAPTION_ROW, Text("white.epn", std::u16string(u"A") +
                                                                         std::u16string(TEXT_PARAM_SEPARATOR) + u"B"));
  EXPECT_EQ(RunPicture(two).pixels, RunPicture(one).pixels);
}

TEST_F(PicturePainters, CaptionBesideThePicture) {
  Caption c = Picture(MMFX_PICTURE_CAPTION_AT, Text("red.epn", u"Beside"));
  c.bottom = 130;  // 80 pixels high
  float w, h;
  Measure(c, u"Beside", &w, &h);
  const double pad = c.font_size / 6.0;
  struct {
    LONG horz, vert;
    double left, middle;  // of the caption rectangle
  } cases[] = {{0, 0, 300, 90}, {10, 0, 308, 90}, {0, 50, 300, 110}, {-25, -100, 280, 50}};
  int first_left = 0;
  for (const auto& k : cases) {
    c.horz_align = k.horz;
    c.vert_align = k.vert;
    Frame out = RunPicture(c);
    Box ink = InkBox(out, IsWhite);
    ASSERT_FALSE(ink.Empty()) << k.horz << " " << k.vert;
    if (&k == &cases[0]) first_left = ink.left;
    EXPECT_NEAR(ink.left, k.left + pad, 6) << k.horz << " " << k.vert;  // padding and the B's bearing
    EXPECT_EQ(ink.left - first_left, k.left - 300) << k.horz << " " << k.vert;
    EXPECT_NEAR(ink.CentreX(), k.left + w / 2, 4) << k.horz << " " << k.vert;
    EXPECT_GE(ink.top, k.middle - h / 2) << k.horz << " " << k.vert;
    EXPECT_LE(ink.bottom, k.middle + h / 2) << k.horz << " " << k.vert;
  }
}

TEST_F(PicturePainters, NothingDrawnWithoutAReadablePicture) {
  // 4004 draws nothing even with a picture; a missing or damaged .epn file
  // leaves the frame unchanged, captions included, on every frame.
  struct {
    LONG type;
    std::string picture;
  } cases[] = {
      {MMFX_NONE, "red.epn"},
      {MMFX_PICTURE, "missing.png"},
      {MMFX_PICTURE_TWO_CAPTIONS, "missing.epn"},  {MMFX_PICTURE_TWO_CAPTIONS, "damaged.epn"},
      {MMFX_PICTURE_CAPTION, "missing.epn"},       {MMFX_PICTURE_CAPTION, "damaged.epn"},
      {MMFX_PICTURE_CAPTION_ROW, "missing.epn"},   {MMFX_PICTURE_CAPTION_ROW, "damaged.epn"},
      {MMFX_PICTURE_CAPTION_AT, "missing.epn"},    {MMFX_PICTURE_CAPTION_AT, "damaged.epn"},
      {MMFX_PICTURE_CAPTION_AT, "red.png"},  // a plain picture where a .epn belongs
  };
  for (const auto& k : cases) {
    auto effect = MakeEffect();
    Caption c = Picture(k.type, Text(k.picture, u"Caption", u"Two", true));
    c.shadow = 0;
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    for (FLOAT progress : {0.0f, 0.5f, 1.0f})
      EXPECT_TRUE(AllOf(caption_test::Run(effect.Get(), kW, kH, progress), kGrey)) << k.type << " " << k.picture;
  }
}

TEST_F(PicturePainters, PictureReadOnceAndAgainWhenItsPathChanges) {
  vs::TempFolder own("picture-cache");
  const std::string copy = own.File("copy.epn");
  std::filesystem::copy_file(Path("red.epn"), copy);
  auto effect = MakeEffect();
  Caption c = Picture(MMFX_PICTURE_CAPTION_ROW, u"");
  c.text.assign(copy.begin(), copy.end());
  c.text += TEXT_PARAM_SEPARATOR;
  Apply(static_cast<IMMEffect*>(effect.Get()), c);
  EXPECT_TRUE(IsRed(caption_test::Run(effect.Get(), kW, kH, 0.0f).At(150, 100)));
  // Kept: later frames draw it though the file has gone.
  std::filesystem::remove(copy);
  EXPECT_TRUE(IsRed(caption_test::Run(effect.Get(), kW, kH, 0.5f).At(150, 100)));
  // Another picture named at a later set-up is the one drawn.
  ASSERT_EQ(PutText(static_cast<IMMEffect*>(effect.Get()), u"Text", Text("white.epn")), S_OK);
  EXPECT_TRUE(IsWhite(caption_test::Run(effect.Get(), kW, kH, 1.0f).At(150, 100)));
}

// The picture is scaled to its rectangle at the first frame and that copy
// shown on every later one; what shows is what drawing the picture itself
// onto the frame gives, within a rounding step.
TEST_F(PicturePainters, PictureIsScaledOncePerClipAndDrawsAsItself) {
  struct {
    LONG type;
    const char* file;
    bool full_frame;
    double box;                  // 4000: transparency; 4003: tint
    LONG underline;              // transparency of the others
    pictures::ColorScale scale;  // the drawing's colour scale
  } cases[] = {
      {MMFX_PICTURE, "pattern.png", false, 30, 0, {1, 1, 1, 0.7f}},
      {MMFX_PICTURE_TWO_CAPTIONS, "pattern.epn", true, 0xFFFFFF, 40, {1, 1, 1, 0.6f}},
      {MMFX_PICTURE_CAPTION_ROW, "pattern.epn", false, 0x40FF80, 0, pictures::TintOf(0x40FF80, 1)},
      {MMFX_PICTURE_CAPTION_AT, "pattern.epn", false, 0xFFFFFF, 25, {1, 1, 1, 0.75f}},
  };
  for (const auto& k : cases) {
    Caption c = Picture(k.type, Text(k.file));
    if (k.type == MMFX_PICTURE) c.text = c.text.substr(0, c.text.find(TEXT_PARAM_SEPARATOR));  // the path alone
    c.box = k.box;
    c.underline = k.underline;
    auto effect = MakeEffect();
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    const std::uint64_t before = Gdiplus::ImageResamplings();
    Frame out(kW, kH);
    for (int frame = 0; frame < 8; ++frame) out = caption_test::Run(effect.Get(), kW, kH, 0.1f * frame);
    EXPECT_EQ(Gdiplus::ImageResamplings() - before, 1u) << k.type;

    const std::unique_ptr<Gdiplus::Image> picture = k.type == MMFX_PICTURE
                                                        ? pictures::LoadPlainPicture(Path(k.file))
                                                        : pictures::LoadScrambledPicture(Path(k.file));
    ASSERT_TRUE(picture);
    Frame expected(kW, kH);
    {
      Gdiplus::Graphics g(expected.frame.data, kW, kH, kW * 4);
      const Gdiplus::RectF target = k.full_frame ? Gdiplus::RectF(0, 0, kW, kH) : Gdiplus::RectF(100, 50, 200, 100);
      pictures::DrawPicture(g, *picture, target, k.scale);
    }
    EXPECT_LE(picture_test::LargestDifference(out.pixels, expected.pixels), 1) << k.type;
    EXPECT_NE(out.pixels, Frame(kW, kH).pixels) << k.type << ": the picture shows";
  }
}

}  // namespace
