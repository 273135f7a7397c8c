#include "des/compositor.h"
#include "des/group_frame_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace vs::des {
namespace {

TEST(PlaceSource, StretchModes) {
  struct Case {
    int mode;
    LONG sw, sh, dw, dh;
    PixelRect source, dest;
  } cases[] = {
      {RESIZEF_STRETCH, 100, 50, 320, 240, {0, 0, 100, 50}, {0, 0, 320, 240}},
      // 2:1 into 4:3 with letterbox: 320 x 160, bars of 40 above and below.
      {RESIZEF_PRESERVEASPECTRATIO, 200, 100, 320, 240, {0, 0, 200, 100}, {0, 40, 320, 200}},
      // 1:2 pillarbox: 120 x 240 centred.
      {RESIZEF_PRESERVEASPECTRATIO, 100, 200, 320, 240, {0, 0, 100, 200}, {100, 0, 220, 240}},
      // Fill and cut: 2:1 source shows its middle 4:3 part (133 of 200 wide).
      {RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX, 200, 100, 320, 240, {33, 0, 166, 100}, {0, 0, 320, 240}},
      {RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX, 100, 200, 320, 240, {0, 62, 100, 137}, {0, 0, 320, 240}},
      // Crop: natural size, centred; a larger source is cut, a smaller one framed.
      {RESIZEF_CROP, 400, 100, 320, 240, {40, 0, 360, 100}, {0, 70, 320, 170}},
      {RESIZEF_CROP, 100, 50, 320, 240, {0, 0, 100, 50}, {110, 95, 210, 145}},
  };
  for (const auto& c : cases) {
    Placement p = PlaceSource(c.sw, c.sh, c.dw, c.dh, c.mode);
    EXPECT_EQ(p.source, c.source) << "mode " << c.mode << " " << c.sw << "x" << c.sh;
    EXPECT_EQ(p.dest, c.dest) << "mode " << c.mode << " " << c.sw << "x" << c.sh;
  }
}

TEST(PlaceSource, PixelAspectRatioWidensTheSource) {
  // 4:3 storage with 4:3 pixels shows as 16:9: letterboxed in a 4:3 frame.
  Placement p = PlaceSource(240, 180, 320, 240, RESIZEF_PRESERVEASPECTRATIO, 4.0 / 3.0);
  EXPECT_EQ(p.dest, (PixelRect{0, 30, 320, 210}));
}

TEST(PictureScaler, LetterboxesWithBlackAndKeepsColours) {
  // A solid 2:1 picture in YUV as a decoder gives it: white.
  const int w = 64, h = 32;
  std::vector<std::uint8_t> y(w * h, 235), u(w * h / 4, 128), v(w * h / 4, 128);
  Picture pic;
  pic.format = AV_PIX_FMT_YUV420P;
  pic.width = w;
  pic.height = h;
  pic.data[0] = y.data();
  pic.data[1] = u.data();
  pic.data[2] = v.data();
  pic.linesize[0] = w;
  pic.linesize[1] = pic.linesize[2] = w / 2;
  FrameBuffer out(40, 40);
  PictureScaler scaler;
  ASSERT_TRUE(scaler.Draw(pic, RESIZEF_PRESERVEASPECTRATIO, out.Frame()));
  EXPECT_EQ(out.Pixel(20, 2), kOpaqueBlack);   // bar above (rows 0..9)
  EXPECT_EQ(out.Pixel(20, 37), kOpaqueBlack);  // bar below (rows 30..39)
  std::uint32_t mid = out.Pixel(20, 20);
  for (int shift : {0, 8, 16}) EXPECT_GE((mid >> shift) & 0xFF, 253u);
  EXPECT_EQ(mid >> 24, 0xFFu);
}

TEST(PictureScaler, SameSizeArgbIsCopiedExactly) {
  FrameBuffer src(8, 4), out(8, 4);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) src.Frame().Row(y)[x] = 0xFF000000u | std::uint32_t(x * 30 + y);
  PictureScaler scaler;
  ASSERT_TRUE(scaler.Draw(PictureOf(src.Frame()), RESIZEF_STRETCH, out.Frame()));
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(out.Pixel(x, y), src.Pixel(x, y));
}

TEST(GroupOutput, Rgb24IsBottomUpBgrWithPaddedRows) {
  FrameBuffer f(3, 2);
  f.Frame().Row(0)[0] = 0xFF102030u;  // top-left
  f.Frame().Row(1)[2] = 0xFFA0B0C0u;  // bottom-right
  GroupFormat fmt;
  fmt.kind = GroupFormat::Kind::kVideo;
  fmt.width = 3;
  fmt.height = 2;
  fmt.pixel = GroupFormat::Pixel::kRgb24;
  ASSERT_EQ(GroupFrameBytes(fmt), 24u);  // rows of 9 bytes padded to 12
  std::vector<std::uint8_t> out(24, 0xEE);
  ConvertToGroupFormat(f.Frame(), fmt, out.data());
  // The first stored row is the bottom one.
  EXPECT_EQ(out[6], 0xC0);
  EXPECT_EQ(out[7], 0xB0);
  EXPECT_EQ(out[8], 0xA0);
  EXPECT_EQ(out[9], 0);  // padding
  EXPECT_EQ(out[12], 0x30);
  EXPECT_EQ(out[13], 0x20);
  EXPECT_EQ(out[14], 0x10);
}

TEST(GroupOutput, Yv12PlanesAndSizes) {
  FrameBuffer f(4, 2);
  FillSolid(f.Frame(), 0xFFFFFFFFu);
  GroupFormat fmt;
  fmt.kind = GroupFormat::Kind::kVideo;
  fmt.width = 4;
  fmt.height = 2;
  fmt.pixel = GroupFormat::Pixel::kYv12;
  ASSERT_EQ(GroupFrameBytes(fmt), 12u);
  std::vector<std::uint8_t> out(12);
  ConvertToGroupFormat(f.Frame(), fmt, out.data());
  EXPECT_NEAR(out[0], 235, 1);   // Y of white
  EXPECT_NEAR(out[8], 128, 1);   // V
  EXPECT_NEAR(out[10], 128, 1);  // U
  fmt.pixel = GroupFormat::Pixel::kRgb555;
  EXPECT_EQ(GroupFrameBytes(fmt), 16u);
  fmt.pixel = GroupFormat::Pixel::kRgb32;
  EXPECT_EQ(GroupFrameBytes(fmt), 32u);
}

}  // namespace
}  // namespace vs::des
