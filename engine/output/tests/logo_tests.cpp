/*
 * Checks the logo overlay from picture bytes to blended frame. MakeLogoPlanes turns a 32-bit
 * bottom-up BMP into Y, Cb, Cr and alpha planes at the requested size, and BlendLogo mixes these
 * into a YV12 frame whose plane offsets come from LocateYv12Planes. The BMP images are built in
 * memory by MakeBmp, so each test knows its exact pixels. The last tests drive CLogoFilter, which
 * keeps a loaded logo, an opacity and a mode set by media type checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/utf.h"
#include "dshow/guids.h"
#include "output/logo_blend.h"
#include "output/logo_filter.h"
#include "output/logo_picture.h"

using namespace vidrune;

namespace {
struct Rgba {
  std::uint8_t r, g, b, a;
};

// A BMP file image: 14-byte file header, 40-byte info header, rows bottom-up.
std::vector<std::uint8_t> MakeBmp(int width, int height, int bit_count, const std::vector<Rgba>& top_down) {
  const int bytes_per_pixel = bit_count / 8;
  const std::size_t row = std::size_t(std::abs(width)) * bytes_per_pixel;
  const std::size_t pixels = row * std::abs(height);
  std::vector<std::uint8_t> image(54 + pixels, 0);
  // Copying the bytes avoids misaligned writes at offsets such as 2 and 10. The fields come out
  // right on a little-endian host.
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&image[at], &v, 4); };
  image[0] = 'B';
  image[1] = 'M';
  put32(2, static_cast<std::uint32_t>(image.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  image[26] = 1;
  image[28] = static_cast<std::uint8_t>(bit_count);
  for (int y = 0; y < std::abs(height) && !top_down.empty(); ++y)
    for (int x = 0; x < std::abs(width); ++x) {
      const Rgba& c = top_down[std::size_t(y) * std::abs(width) + x];
      // The vertical flip: in a 4x2 32-bit picture, top row 0 lands at 54 + 1 * 16 = 70, after the
      // bottom row.
      std::uint8_t* px = &image[54 + std::size_t(std::abs(height) - 1 - y) * row + std::size_t(x) * bytes_per_pixel];
      px[0] = c.b;
      px[1] = c.g;
      px[2] = c.r;
      if (bytes_per_pixel == 4) px[3] = c.a;
    }
  return image;
}

std::vector<Rgba> Solid(int w, int h, Rgba c) { return std::vector<Rgba>(std::size_t(w) * h, c); }
}  // namespace

TEST(LogoPicture, ColourConversion) {
  struct Case { int r, g, b, y, cb, cr; };
  const Case cases[] = {
      {255, 255, 255, 255, 128, 128},
      {255, 0, 0, 76, 85, 255},  // Cr 258 held at 255
      {0, 0, 255, 29, 255, 107},
      {100, 150, 200, 140, 162, 99},
      {0, 0, 0, 0, 128, 128},
  };
  for (const auto& c : cases) {
    std::uint8_t y, cb, cr;
    // The arguments run blue, green, red, as the bytes lie in the BMP, while the case table lists
    // red first.
    ConvertLogoPixel(c.b, c.g, c.r, &y, &cb, &cr);
    EXPECT_EQ(y, c.y) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(cb, c.cb) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(cr, c.cr) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(LogoPicture, BlendSample) {
  EXPECT_EQ(BlendLogoSample(0, 200, 255, 255), 200);
  for (int opacity : {0, 128, 255})
    for (int frame : {0, 17, 200, 255}) EXPECT_EQ(BlendLogoSample(frame, 99, 0, opacity), frame) << "transparent logo";
  // Alpha and opacity multiply: about half of a half is a quarter, so the sample moves a quarter
  // of the way from 100 to 50, giving 87 once the fraction is dropped.
  EXPECT_EQ(BlendLogoSample(100, 50, 128, 128), 87);
  EXPECT_EQ(BlendLogoSample(100, 50, 255, 0), 100) << "opacity 0 hides the logo";
}

TEST(LogoPicture, PlanesAtTheRequestedSize) {
  // Top row red, bottom row blue: the planes must come out top row first.
  std::vector<Rgba> pixels = Solid(4, 2, {0, 0, 255, 255});
  for (int x = 0; x < 4; ++x) pixels[x] = {255, 0, 0, 200};
  auto bmp = MakeBmp(4, 2, 32, pixels);
  LogoPlanes planes;
  ASSERT_TRUE(MakeLogoPlanes(bmp.data(), bmp.size(), 5, 6, 4, 2, &planes));
  EXPECT_EQ(planes.placement.x, 5);
  EXPECT_EQ(planes.placement.width, 4);
  EXPECT_EQ(planes.Y()[0], 76);
  EXPECT_EQ(planes.Alpha()[0], 200);
  // Index 4 is the start of the second row in a plane 4 samples wide. Seeing blue's 29 there, and
  // red's 76 at index 0, proves that the bottom-up rows were flipped.
  EXPECT_EQ(planes.Y()[4], 29);
  EXPECT_EQ(planes.Alpha()[4], 255);
}

TEST(LogoPicture, ScaledWithLanczosWhenSizesDiffer) {
  auto bmp = MakeBmp(20, 10, 32, Solid(20, 10, {100, 150, 200, 255}));
  LogoPlanes planes;
  ASSERT_TRUE(MakeLogoPlanes(bmp.data(), bmp.size(), 0, 0, 40, 20, &planes));
  EXPECT_EQ(planes.placement.width, 40);
  EXPECT_EQ(planes.placement.height, 20);
  // Four planes of equal size share one buffer. Chroma is kept at full logo resolution here and
  // thinned out when blending.
  ASSERT_EQ(planes.planes.size(), 40u * 20 * 4);
  for (std::size_t i = 0; i < planes.Plane(); ++i) {
    ASSERT_NEAR(planes.Y()[i], 140, 1);
    ASSERT_NEAR(planes.Alpha()[i], 255, 1);
  }
}

TEST(LogoPicture, RefusedPictures) {
  struct Case { const char* what; std::vector<std::uint8_t> image; };
  // One byte short is enough for refusal, because the size in the header is checked against the
  // bytes supplied.
  auto truncated = MakeBmp(8, 8, 32, Solid(8, 8, {1, 2, 3, 4}));
  truncated.resize(truncated.size() - 1);
  const Case cases[] = {
      {"24-bit picture", MakeBmp(8, 8, 24, Solid(8, 8, {1, 2, 3, 4}))},
      {"top-down picture", MakeBmp(8, -8, 32, {})},
      {"5 MiB of pixels", MakeBmp(1280, 1024, 32, {})},
      {"shorter than its header promises", truncated},
      {"headers cut short", std::vector<std::uint8_t>(30, 0)},
  };
  for (const auto& c : cases) {
    LogoPlanes planes;
    // A marker value: if a refused load wrote to the output, 42 would be gone.
    planes.placement.x = 42;
    EXPECT_FALSE(MakeLogoPlanes(c.image.data(), c.image.size(), 0, 0, 8, 8, &planes)) << c.what;
    EXPECT_EQ(planes.placement.x, 42) << "untouched on refusal: " << c.what;
  }
  // One row fewer than the refused 1280x1024 picture gives 1280 * 1023 * 4 = 5237760 bytes, just
  // under 5 MiB, which pins the limit from both sides.
  auto largest = MakeBmp(1280, 1023, 32, {});
  LogoPlanes planes;
  EXPECT_TRUE(MakeLogoPlanes(largest.data(), largest.size(), 0, 0, 16, 16, &planes));
  EXPECT_FALSE(MakeLogoPlanes(nullptr, 100, 0, 0, 8, 8, &planes));
  auto small = MakeBmp(8, 8, 32, Solid(8, 8, {1, 2, 3, 4}));
  EXPECT_TRUE(MakeLogoPlanes(small.data(), small.size(), 0, 0, 8, 0, &planes)) << "height 0 loads, draws nothing";
  EXPECT_TRUE(planes.planes.empty());
}

// YV12 stores V before U. In the padded case a width of 318 becomes 320, so V starts at 76800 and
// U at 76800 + 19200 = 96000. Offsets taken from the unpadded width would shear the picture.
TEST(LogoBlend, PlaneLayout) {
  auto plain = LocateYv12Planes(320, 240, 1, 0, 12, 0);
  EXPECT_EQ(plain.v_offset, 320u * 240);
  EXPECT_EQ(plain.u_offset, 320u * 240 + 160u * 240 / 2);
  // Planes field not 1 and a length that disagrees: rows rounded up.
  auto padded = LocateYv12Planes(318, 240, 3, 0, 12, 318 * 240 * 12 / 8);
  EXPECT_EQ(padded.v_offset, 320u * 240);
  EXPECT_EQ(padded.u_offset, 320u * 240 + 160u * 240 / 2);
}

namespace {
// A black YV12 frame: luma 16, neutral chroma 128. V and U take chroma coordinates, half the luma
// ones, and both sides must be even for the plane arithmetic to hold.
struct Frame {
  int w, h;
  std::vector<std::uint8_t> bytes;
  Frame(int w_, int h_) : w(w_), h(h_), bytes(std::size_t(w_) * h_ * 3 / 2, 0) {
    std::fill(bytes.begin(), bytes.begin() + std::size_t(w) * h, 16);
    std::fill(bytes.begin() + std::size_t(w) * h, bytes.end(), 128);
  }
  std::uint8_t& Y(int x, int y) { return bytes[std::size_t(y) * w + x]; }
  std::uint8_t& V(int x, int y) { return bytes[std::size_t(w) * h + std::size_t(y) * (w / 2) + x]; }
  std::uint8_t& U(int x, int y) { return bytes[std::size_t(w) * h + std::size_t(w / 2) * (h / 2) + std::size_t(y) * (w / 2) + x]; }
  Yv12Layout Layout() const { return LocateYv12Planes(w, h, 1, 0, 12, 0); }
};
}  // namespace

TEST(LogoBlend, PlacedAndClippedAtTheFrameEdges) {
  auto bmp = MakeBmp(50, 4, 32, Solid(50, 4, {255, 255, 255, 255}));
  LogoPlanes logo;
  // The logo starts at column 54 and is 50 wide, so 40 columns hang over the right edge.
  ASSERT_TRUE(MakeLogoPlanes(bmp.data(), bmp.size(), 64 - 10, 2, 50, 4, &logo));
  Frame f(64, 16);
  BlendLogo(f.bytes.data(), f.bytes.size(), f.Layout(), logo, 255);
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(f.Y(x, 1), 16) << "row above the logo";
    EXPECT_EQ(f.Y(x, 2), x >= 54 ? 255 : 16) << "only the last 10 columns, x=" << x;
    // This also catches missing clipping: the overhang of the logo's last row, 5, would spill into
    // columns 0 to 39 of row 6.
    EXPECT_EQ(f.Y(x, 6), 16) << "row below the logo";
  }
  // Chroma sample (27, 1) lies under the logo's top-left corner at luma (54, 2).
  EXPECT_EQ(f.V(27, 1), 128);  // white has neutral chroma
}

TEST(LogoBlend, ChromaFromEvenLogoSamples) {
  std::vector<Rgba> pixels = Solid(4, 4, {0, 0, 0, 255});
  pixels[0] = {255, 0, 0, 255};   // (0,0): red, used for chroma
  pixels[1] = {0, 0, 255, 255};   // (0,1): odd column, ignored for chroma
  auto bmp = MakeBmp(4, 4, 32, pixels);
  LogoPlanes logo;
  ASSERT_TRUE(MakeLogoPlanes(bmp.data(), bmp.size(), 2, 2, 4, 4, &logo));
  Frame f(16, 8);
  BlendLogo(f.bytes.data(), f.bytes.size(), f.Layout(), logo, 255);
  // Chroma sample (1, 1) covers luma (2, 2) to (3, 3), where the logo's own (0, 0) lands.
  // Averaging the block would mix in blue and black, so an exact 255 shows that one sample is
  // taken.
  EXPECT_EQ(f.V(1, 1), 255) << "red's Cr in the V plane";
  EXPECT_EQ(f.U(1, 1), 85) << "red's Cb in the U plane";
  EXPECT_EQ(f.Y(2, 2), 76);
  EXPECT_EQ(f.Y(3, 2), 29);
}

TEST(LogoBlend, NegativePlacementAndShortBuffersAreSafe) {
  auto bmp = MakeBmp(8, 8, 32, Solid(8, 8, {255, 255, 255, 255}));
  LogoPlanes logo;
  ASSERT_TRUE(MakeLogoPlanes(bmp.data(), bmp.size(), -4, -4, 8, 8, &logo));
  Frame f(16, 16);
  BlendLogo(f.bytes.data(), f.bytes.size(), f.Layout(), logo, 255);
  // At -4, -4 just the logo's lower right quarter shows, covering frame pixels 0 to 3 each way.
  // Pixel (4, 4) is the first one beyond it.
  EXPECT_EQ(f.Y(0, 0), 255);
  EXPECT_EQ(f.Y(4, 4), 16);
  Frame g(16, 16);
  BlendLogo(g.bytes.data(), g.bytes.size() - 1, g.Layout(), logo, 255);
  EXPECT_EQ(g.Y(0, 0), 16) << "a buffer shorter than the frame is left alone";
}

// CheckInputType changes state as well as answering, so the order of these checks matters. RGB24
// is tried right after YV12 because the mode is then on, and a reset would show.
TEST(LogoFilter, TypeChecksSwitchBlending) {
  HRESULT hr = S_OK;
  CLogoFilter filter(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  CMediaType yv12 = MakeVideoType(MEDIASUBTYPE_YV12, 32, 32, 400000);
  CMediaType rgb24 = MakeVideoType(MEDIASUBTYPE_RGB24, 32, 32, 400000);
  CMediaType rgb32 = MakeVideoType(MEDIASUBTYPE_RGB32, 32, 32, 400000);
  CMediaType audio = MakePcmType(44100, 2, 16);
  EXPECT_EQ(filter.CheckInputType(&audio), S_FALSE);
  EXPECT_FALSE(filter.Yv12Mode());
  EXPECT_EQ(filter.CheckInputType(&yv12), S_OK);
  EXPECT_TRUE(filter.Yv12Mode());
  EXPECT_EQ(filter.CheckInputType(&rgb24), S_OK);
  EXPECT_TRUE(filter.Yv12Mode()) << "RGB24 leaves the mode as it was";
  EXPECT_EQ(filter.CheckInputType(&rgb32), S_OK);
  EXPECT_FALSE(filter.Yv12Mode());
}

TEST(LogoFilter, LoadsFromFileAndMemory) {
  HRESULT hr = S_OK;
  CLogoFilter filter(nullptr, &hr);
  auto bmp = MakeBmp(8, 8, 32, Solid(8, 8, {255, 255, 255, 255}));
  ASSERT_EQ(filter.LoadLogoBuffer(1, 3, 4, 8, 8, bmp.data(), bmp.size()), S_OK);
  EXPECT_EQ(filter.Logo().placement.y, 4);

  auto folder = std::filesystem::temp_directory_path() / ("logo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto path = folder / "Logo.bmp";
  auto blue = MakeBmp(8, 8, 32, Solid(8, 8, {0, 0, 255, 255}));
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before the filter opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(blue.data()), blue.size());
  ASSERT_EQ(filter.LoadLogoFile(1, 0, 0, 8, 8, vs::Utf8ToUtf16(path.string()).c_str()), S_OK);
  EXPECT_EQ(filter.Logo().Y()[0], 29);
  // The position 9, 9 differs from the loaded logo's 0, 0, so a placement stored before the file
  // was read would be noticed.
  EXPECT_EQ(filter.LoadLogoFile(1, 9, 9, 8, 8, u"/no/such/logo.bmp"), E_FAIL);
  EXPECT_EQ(filter.Logo().placement.x, 0) << "a failed load keeps the previous logo";
  std::filesystem::remove_all(folder);
  EXPECT_EQ(filter.SetAlpha(300), S_OK);
  // The setter stores 300 as given and does not cut it to 255.
  EXPECT_EQ(filter.Opacity(), 300);
}
