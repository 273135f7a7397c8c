/*
 * Checks filled rectangles, transforms, picture loading, picture drawing, bitmaps and drawing
 * through a device context by reading back pixels. The canvas tests start from opaque black, draw
 * through a Graphics, then compare single pixels or the box of pixels that differ from black,
 * whose right and bottom edges are inclusive. The picture tests share a fixture that writes one
 * small PNG into its own temporary directory before each test and removes the directory
 * afterwards. Colours are chosen so that expected channel values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "canvas.h"
#include "gfx/dc.h"

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

TEST(GdiplusShapes, RectanglesCoverPixelCentresWithAlpha) {
  Canvas canvas(20, 20, kBlack);
  Graphics g = canvas.Draw();
  SolidBrush half_red(Color(128, 255, 0, 0));
  // The rectangle spans y 10.4 to 15.4. Row 10 has its centre at 10.5 and is filled, while row 15
  // has its centre at 15.5 and is not, so the ink runs from row 10 to row 14.
  ASSERT_EQ(g.FillRectangle(&half_red, 2.0f, 10.4f, 5.0f, 5.0f), Ok);
  auto ink = canvas.Ink(kBlack);
  EXPECT_EQ(ink.left, 2);
  EXPECT_EQ(ink.right, 6);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.bottom, 14);
  std::uint32_t p = canvas.At(4, 12);
  EXPECT_EQ(p >> 24, 255u);
  // Red at alpha 128 over black gives 255 * 128 / 255 = 128. One step either way is allowed for
  // rounding, while the canvas itself must stay fully opaque.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
  EXPECT_EQ(p & 0xFFFF, 0u);
  // Fully transparent and empty rectangles leave the canvas alone.
  SolidBrush clear(Color(0, 255, 255, 255));
  g.FillRectangle(&clear, 0, 0, 20, 20);
  g.FillRectangle(&half_red, 0, 0, -5, 20);
  g.FillRectangle(&half_red, 0, 0, 5, 0);
  // The first rectangle's top row is still the topmost ink: had one of the three fills above
  // painted anything, ink would start at row 0.
  EXPECT_EQ(canvas.Ink(kBlack).top, 10);
  EXPECT_EQ(g.FillRectangle(&half_red, NAN, 0, 5, 5), InvalidParameter);
}

TEST(GdiplusShapes, RotationTurnsAboutThePoint) {
  Canvas canvas(40, 40, kBlack);
  Graphics g = canvas.Draw();
  SolidBrush white(Color(255, 255, 255));
  // Each call applies ahead of the earlier ones, so a point is first moved by -20, then turned,
  // then moved back. The bar covering x 10..30 and y 19..21 becomes x 19..21 and y 10..30.
  g.TranslateTransform(20, 20);
  g.RotateTransform(90);
  g.TranslateTransform(-20, -20);
  g.FillRectangle(&white, 10, 19, 20, 2);  // horizontal bar through the centre
  auto ink = canvas.Ink(kBlack);
  EXPECT_EQ(ink.Width(), 2);
  EXPECT_EQ(ink.Height(), 20);
  EXPECT_EQ(ink.top, 10);
  g.ResetTransform();
  // With the transform gone, the unit square lands on the corner pixel. Under the rotation it
  // would have landed at the opposite side of the canvas.
  g.FillRectangle(&white, 0, 0, 1, 1);
  EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFFFu);
}

TEST(GdiplusShapes, ScalingStretchesFromTheOrigin) {
  Canvas canvas(40, 40, kBlack);
  Graphics g = canvas.Draw();
  SolidBrush white(Color(255, 255, 255));
  EXPECT_EQ(g.ScaleTransform(0, 2), InvalidParameter);  // no inverse: refused, the graphics stays usable
  EXPECT_EQ(g.ScaleTransform(2, 3), Ok);
  // Position and size are both scaled: x 5 becomes 10 and y 5 becomes 15, width 10 becomes 20 and
  // height 4 becomes 12. The refused call before must have left no trace, or these numbers would
  // differ.
  g.FillRectangle(&white, 5, 5, 10, 4);
  auto ink = canvas.Ink(kBlack);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 15);
  EXPECT_EQ(ink.Width(), 20);
  EXPECT_EQ(ink.Height(), 12);
}

class GdiplusImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/gdiplus_images_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // A 4 x 2 picture: left half opaque red, right half half-transparent blue.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_fill(cr);
    // The two halves do not overlap, so the right one keeps alpha 0.5 in the file. The colour
    // matrix test relies on that value.
    cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
    cairo_rectangle(cr, 2, 0, 2, 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    png_ = dir_ + "/picture.png";
    // The assertion ends SetUp early if the file can't be written, and the test body is then
    // skipped.
    ASSERT_EQ(cairo_surface_write_to_png(s, png_.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_, png_;
};

TEST_F(GdiplusImages, LoadFromFileAndMemory) {
  auto image = Image::FromFile(png_);
  ASSERT_EQ(image->GetLastStatus(), Ok);
  EXPECT_EQ(image->GetWidth(), 4u);
  EXPECT_EQ(image->GetHeight(), 2u);

  std::ifstream in(png_, std::ios::binary);
  // The empty braces make a default iterator, which marks the end of the stream, so the whole file
  // is read.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto from_memory = Image::FromMemory(bytes.data(), bytes.size());
  EXPECT_EQ(from_memory->GetLastStatus(), Ok);
  EXPECT_EQ(from_memory->GetWidth(), 4u);

  EXPECT_EQ(Image::FromFile(dir_ + "/missing.png")->GetLastStatus(), FileNotFound);
  // A directory exists but is no file to read, and is reported like a missing path.
  EXPECT_EQ(Image::FromFile(dir_)->GetLastStatus(), FileNotFound);
  std::ofstream(dir_ + "/junk.png") << "not a picture at all";
  EXPECT_EQ(Image::FromFile(dir_ + "/junk.png")->GetLastStatus(), UnknownImageFormat);
  // Half of the bytes still begin with a valid PNG signature, so recognising the format alone is
  // not enough to pass as a loaded image.
  EXPECT_EQ(Image::FromMemory(bytes.data(), bytes.size() / 2)->GetLastStatus(), UnknownImageFormat);
  EXPECT_EQ(Image::FromMemory(nullptr, 0)->GetLastStatus(), UnknownImageFormat);

  // A failed image draws nothing.
  Canvas canvas(8, 8, kBlack);
  Graphics g = canvas.Draw();
  auto junk = Image::FromFile(dir_ + "/junk.png");
  // Only failure is required here, not a particular status. The ink check that follows shows that
  // the canvas stayed black.
  EXPECT_NE(g.DrawImage(junk.get(), 0, 0, 8, 8), Ok);
  EXPECT_TRUE(canvas.Ink(kBlack).Empty());
}

// The size from the picture's header only: a camera photo cut off after its
// first kilobytes still tells it; what is no picture tells nothing.
TEST_F(GdiplusImages, SizesReadFromTheHeader) {
  const std::string photo = dir_ + "/camera.jpg", cut = dir_ + "/cut.jpg";
  // Needs ffmpeg on the path. It renders a single 4000 x 3000 test frame, and the quotes keep the
  // path in one shell argument.
  ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=4000x3000 -frames:v 1 '" + photo +
                         "'").c_str()),
            0);
  std::ifstream in(photo, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Without this the cut file could be the complete photo, and its case would prove nothing about
  // reading from a header.
  ASSERT_GT(bytes.size(), 4096u);
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, 4096);
  std::ofstream(dir_ + "/junk.png") << "not a picture at all";
  struct Case {
    std::string path;
    bool read;
    UINT width, height;
  } cases[] = {{png_, true, 4, 2},
               {photo, true, 4000, 3000},
               {cut, true, 4000, 3000},
               {dir_ + "/junk.png", false, 0, 0},
               {dir_ + "/missing.jpg", false, 0, 0},
               {dir_, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Both start at zero, so the refused cases also check that no stray size is reported with the
    // failure.
    UINT w = 0, h = 0;
    EXPECT_EQ(Image::ReadFileSize(c.path, &w, &h), c.read);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

TEST_F(GdiplusImages, StretchWithColourMatrix) {
  auto image = Image::FromFile(png_);
  Canvas canvas(40, 20, kBlack);
  Graphics g = canvas.Draw();
  ColorMatrix half{};
  // An identity matrix whose alpha entry is then halved: colours stay as they are and only opacity
  // changes.
  for (int i = 0; i < 5; ++i) half.m[i][i] = 1;
  half.m[3][3] = 0.5f;
  ImageAttributes attributes;
  ASSERT_EQ(attributes.SetColorMatrix(&half), Ok);
  ASSERT_EQ(g.DrawImage(image.get(), RectF(0, 0, 40, 20), 0, 0, 4, 2, UnitPixel, &attributes), Ok);
  // The picture is stretched tenfold, so red fills columns 0..19 and blue 20..39. Both samples lie
  // well away from the seam, where smoothing could mix the colours.
  std::uint32_t red = canvas.At(5, 10), blue = canvas.At(35, 10);
  EXPECT_NEAR(static_cast<int>((red >> 16) & 0xFF), 128, 2);
  EXPECT_EQ(red & 0xFF, 0u);
  // The blue half is already at alpha 0.5 and the matrix halves it again: 0.25 * 255 is about 64.
  // The opaque red half ends at 128.
  EXPECT_NEAR(static_cast<int>(blue & 0xFF), 64, 2);
  EXPECT_EQ(canvas.Ink(kBlack).Width(), 40);

  // A tint keeps only the red channel at full opacity: blue disappears.
  ColorMatrix tint{};
  tint.m[0][0] = 1;
  tint.m[3][3] = 1;
  tint.m[4][4] = 1;
  // Setting a matrix replaces the one held by the same attributes object, so the halved opacity no
  // longer applies.
  attributes.SetColorMatrix(&tint);
  Canvas tinted(4, 2, kBlack);
  Graphics tg = tinted.Draw();
  tg.DrawImage(image.get(), RectF(0, 0, 4, 2), 0, 0, 4, 2, UnitPixel, &attributes);
  EXPECT_EQ(tinted.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(tinted.At(3, 0), kBlack);
  // A general matrix (colour from alpha) goes through the slow path.
  ColorMatrix swap{};
  // Rows are input channels and columns are output channels. Opaque red (1, 0, 0, 1) gives green 1
  // and alpha 1, which fully covers the red left by the tint draw.
  swap.m[3][1] = 1;  // green = alpha
  swap.m[3][3] = 1;
  attributes.SetColorMatrix(&swap);
  tg.DrawImage(image.get(), RectF(0, 0, 4, 2), 0, 0, 4, 2, UnitPixel, &attributes);
  EXPECT_EQ(tinted.At(0, 0), 0xFF00FF00u);
}

TEST_F(GdiplusImages, MirroredAndDegenerateParallelograms) {
  auto image = Image::FromFile(png_);
  Canvas canvas(40, 20, kBlack);
  Graphics g = canvas.Draw();
  // Mirrored horizontally: red ends up on the right.
  PointF mirrored[3] = {{40, 0}, {0, 0}, {40, 20}};
  ASSERT_EQ(g.DrawImage(image.get(), mirrored, 3, 0, 0, 4, 2, UnitPixel), Ok);
  EXPECT_EQ(canvas.At(35, 10), 0xFFFF0000u);
  // A flat parallelogram draws nothing and leaves the canvas usable.
  PointF flat[3] = {{10, 10}, {10, 10}, {10, 20}};
  EXPECT_EQ(g.DrawImage(image.get(), flat, 3, 0, 0, 4, 2, UnitPixel), Ok);
  SolidBrush white(Color(255, 255, 255));
  // This fill would not show if the flat draw had left the graphics in a failed state.
  g.FillRectangle(&white, 0, 0, 1, 1);
  EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFFFu);
}

TEST(GdiplusBitmap, PixelsRoundTripAndGraphicsDrawsIntoIt) {
  Bitmap bitmap(3, 3);
  ASSERT_EQ(bitmap.GetLastStatus(), Ok);
  EXPECT_EQ(Bitmap(0, 3).GetLastStatus(), InvalidParameter);
  bitmap.SetPixel(1, 1, Color(255, 10, 20, 30));
  Color c;
  bitmap.GetPixel(1, 1, &c);
  EXPECT_EQ(c.GetValue(), Color(255, 10, 20, 30).GetValue());
  {
    // The inner scope ends the Graphics before the bitmap's pixel is read back.
    Graphics g(&bitmap);
    SolidBrush green(Color(0, 255, 0));
    g.FillRectangle(&green, 0, 0, 1, 1);
  }
  bitmap.GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), Color(0, 255, 0).GetValue());
  // Valid columns are 0 to 2, so 3 is the first one outside.
  EXPECT_EQ(bitmap.GetPixel(3, 0, &c), InvalidParameter);
}



// On a device context, drawing starts at its origin, stays inside its clip,
// and what is drawn is seen by the context's own pixel operations.
TEST(GdiplusOnDeviceContext, OriginClipAndPixelsOfTheContext) {
  vs::Bitmap target = vs::Bitmap::Create(40, 30);
  ASSERT_FALSE(target.IsNull());
  // The origin and the region are both in target pixels: logical (0, 0) is target (10, 5), and the
  // region ends before column 30 and row 25.
  vs::DC dc(target, POINT{10, 5}, vs::Region::FromRect(RECT{10, 5, 30, 25}));
  const RECT clip{0, 0, 8, 20};  // logical: target x 10..17
  dc.IntersectClipRect(clip);
  {
    Graphics g(dc);
    ASSERT_EQ(g.GetLastStatus(), Ok);
    SolidBrush red(Color(255, 255, 0, 0));
    // Unclipped, this would reach target column 29. The clip stops it after column 17, and the
    // probes at columns 9 and 18 and row 25 sit just outside the allowed area.
    ASSERT_EQ(g.FillRectangle(&red, 0.0f, 0.0f, 20.0f, 20.0f), Ok);
    // A transform reset returns to the context's origin, not the target's.
    g.TranslateTransform(100, 100);
    g.ResetTransform();
    SolidBrush blue(Color(255, 0, 0, 255));
    // Logical (2, 2) is target (12, 7). Had the reset dropped the context's origin, blue would
    // land on target (2, 2) instead.
    ASSERT_EQ(g.FillRectangle(&blue, 2.0f, 2.0f, 1.0f, 1.0f), Ok);
  }
  EXPECT_EQ(target.GetPixel(10, 5), 0x0000FFu);   // COLORREF red
  EXPECT_EQ(target.GetPixel(17, 24), 0x0000FFu);
  EXPECT_EQ(target.GetPixel(12, 7), 0xFF0000u);   // COLORREF blue
  EXPECT_EQ(target.GetPixel(18, 10), 0u);         // outside the clip
  EXPECT_EQ(target.GetPixel(9, 5), 0u);
  EXPECT_EQ(target.GetPixel(10, 25), 0u);
  EXPECT_EQ(dc.GetPixel(0, 0), 0x0000FFu);
  // The context's own operations work on what was drawn.
  dc.FillSolidRect(RECT{1, 1, 2, 2}, 0x00FF00);
  EXPECT_EQ(target.GetPixel(11, 6), 0x00FF00u);
  EXPECT_EQ(target.GetPixel(10, 5), 0x0000FFu);
}

}  // namespace
