// The overlay effect's three kinds drawn over video frames, frame after
// frame: still pictures with their transparency, frame sequences advancing
// by rendered frames, and sprites placed, turned, flipped, faded and
// coloured. Pictures are made with ffmpeg and written as .epn files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/run_program.h"
#include "base/temp_folder.h"
#include "effects/common/tests/picture_fixture.h"
#include "gdiplus/diagnostics.h"
#include "overlay_fixture.h"
#include "picture/picture_drawing.h"
#include "picture/picture_files.h"

using namespace overlay_test;

namespace {

constexpr LONG kW = 160, kH = 120;

bool IsRed(std::uint32_t p) { return Red(p) > 240 && Green(p) < 20 && Blue(p) < 20; }
bool IsBlue(std::uint32_t p) { return Blue(p) > 240 && Green(p) < 20 && Red(p) < 20; }

class OverlayPainters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new vs::TempFolder("overlay");
    ASSERT_TRUE(picture_test::MakeSolidEpn(Path("blue.epn"), "blue", 64, 48));
    // The sprite: red on its left half, blue on its right.
    ASSERT_TRUE(picture_test::MakePicture(Path("sprite.png"), "color=c=red:s=20x20,pad=40:20:0:0:blue"));
    ASSERT_TRUE(picture_test::MakeEpn(Path("sprite.epn"), Path("sprite.png")));
    // Many colours and edges: any shift or other resampling shows.
    ASSERT_TRUE(picture_test::MakePicture(Path("pattern.png"), "testsrc2=s=64x48"));
    ASSERT_TRUE(picture_test::MakeEpn(Path("pattern.epn"), Path("pattern.png")));
    // 33 frames, frame n in red n * 7, green 128, blue 255 - n * 7.
    const std::string frames = Path("anim/fire");
    std::filesystem::create_directories(frames);
    const auto made = vs::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                      "color=c=black:s=16x16:r=25", "-vf",
                                      "format=gbrp,geq=r='N*7':g='128':b='255-N*7'", "-frames:v", "33",
                                      "-start_number", "0", frames + "/fire_%03d.png"});
    ASSERT_EQ(made.exit_code, 0) << made.output;
    for (int i = 0; i < 33; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/fire_%03d", i);
      ASSERT_TRUE(picture_test::MakeEpn(frames + name + ".epn", frames + name + ".png"));
    }
    ASSERT_TRUE(picture_test::MakeEpn(Path("anim/fire.epn"), frames + "/fire_000.png"));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string Path(const std::string& name) { return folder_->File(name); }
  static inline vs::TempFolder* folder_ = nullptr;
};

// Which frame of the sequence a rendered frame shows: n from its red, -1
// when it shows the video.
int FrameShown(const Frame& f) {
  const std::uint32_t p = f.At(kW / 2, kH / 2);
  if (p == kGrey) return -1;
  return Green(p) == 128 && Red(p) % 7 == 0 && Red(p) + Blue(p) == 255 ? Red(p) / 7 : -2;
}

TEST_F(OverlayPainters, StillCoversTheFrameWithItsTransparency) {
  struct {
    LONG alpha;
    int blue;  // over the grey 0x40
  } cases[] = {{0, 255}, {50, (255 + 0x40) / 2}, {100, 0x40}, {-20, 255}, {300, 0x40}};
  for (const auto& k : cases) {
    Overlay o{1000, Path("blue.epn"), k.alpha};
    OverlayRun run(o);
    for (int frame = 0; frame < 3; ++frame) {
      Frame out = run.Next();
      for (auto [x, y] : {std::pair{0, 0}, std::pair{kW - 1, kH - 1}, std::pair{kW / 2, kH / 3}}) {
        EXPECT_NEAR(Blue(out.At(x, y)), k.blue, 2) << k.alpha;
        EXPECT_NEAR(Red(out.At(x, y)), 0x40 * (255 - (k.blue - 0x40) * 255 / (255 - 0x40)) / 255, 2) << k.alpha;
      }
    }
  }
}

TEST_F(OverlayPainters, SequenceAdvancesByRenderedFrames) {
  struct {
    LONG frames, renders;
    std::vector<int> shown;
  } cases[] = {
      {3, 2, {0, 0, 1, 1, 2, 2, 0, 0}},
      {3, 0, {0, 1, 2, 0, 1}},    // renders 0 or less: a new frame every time
      {3, -4, {0, 1, 2, 0}},
      {0, 1, {0, 0, 0}},          // frames 0 or less: the first frame stays
      {-2, 3, {0, 0, 0, 0}},
      {33, 1, {}},                 // past the 30 kept frames: read as shown
  };
  for (auto& k : cases) {
    if (k.shown.empty())
      for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 33; ++i) k.shown.push_back(i);
    Overlay o{2000, Path("anim/fire.epn"), 0, k.frames, k.renders};
    OverlayRun run(o);
    for (std::size_t i = 0; i < k.shown.size(); ++i) ASSERT_EQ(FrameShown(run.Next()), k.shown[i]) << k.frames << " " << i;
  }
}

TEST_F(OverlayPainters, SequenceHoldsOnAMissingFrameAndGoesOnAfterASetUp) {
  // Frames 0 and 1 of "gap" exist, frame 2 does not.
  for (int i = 0; i < 2; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "anim/gap/gap_%03d.epn", i);
    std::filesystem::create_directories(Path("anim/gap"));
    std::filesystem::copy_file(Path(std::string("anim/fire/fire_00") + char('0' + i) + ".epn"), Path(name));
  }
  OverlayRun gap(Overlay{2000, Path("anim/gap.epn"), 0, 3, 1});
  const int expected[] = {0, 1, -1, -1, -1};
  for (int e : expected) EXPECT_EQ(FrameShown(gap.Next()), e);

  // A new set-up keeps the sequence where it was.
  Overlay o{2000, Path("anim/fire.epn"), 0, 5, 1};
  auto effect = MakeOverlay(o);
  IUnknown* unknown = static_cast<ISpaceEffect*>(effect.Get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FrameShown(RunTransform(unknown, kW, kH, 0.1f)), i);
  EXPECT_EQ(FrameShown(RunTransform(unknown, kW, kH, 0.9f)), 3);
  // Paths written with backslashes and another letter case find the frames.
  std::string windows = Path("ANIM\\Fire.epn");
  for (auto& c : windows)
    if (c == '/') c = '\\';
  OverlayRun spelled(Overlay{2000, "C:" + windows, 0, 3, 1});
  EXPECT_EQ(FrameShown(spelled.Next()), 0);
  EXPECT_EQ(FrameShown(spelled.Next()), 1);
}

TEST_F(OverlayPainters, SpriteDrawsIntoItsCornersAndFlipsOver) {
  Overlay o{3000, Path("sprite.epn"), 0, Corner(20, 30), Corner(120, 80), 0};
  Frame out = OverlayRun(o).Next();
  Box red = InkBox(out, IsRed), blue = InkBox(out, IsBlue);
  EXPECT_NEAR(red.left, 20, 1);
  EXPECT_NEAR(red.right + 1, 70, 2);
  EXPECT_NEAR(blue.left, 70, 2);
  EXPECT_NEAR(blue.right + 1, 120, 1);
  EXPECT_NEAR(red.top, 30, 1);
  EXPECT_NEAR(red.bottom + 1, 80, 1);
  EXPECT_EQ(out.At(10, 10), kGrey);

  // Flipping over with k = 1: narrower after 25 frames, a line at x = 70
  // after 50, mirrored after 100.
  o.width = 8;
  OverlayRun flip(o);
  Frame f(kW, kH);
  for (int i = 0; i < 25; ++i) f = flip.Next();
  EXPECT_NEAR(InkBox(f, IsRed).left, 45, 1);
  EXPECT_NEAR(InkBox(f, IsBlue).right + 1, 95, 1);
  for (int i = 0; i < 75; ++i) f = flip.Next();
  red = InkBox(f, IsRed);
  blue = InkBox(f, IsBlue);
  EXPECT_LT(blue.right, red.left + 2);  // blue now on the left
  EXPECT_NEAR(blue.left, 20, 1);
  EXPECT_NEAR(red.right + 1, 120, 1);
}

TEST_F(OverlayPainters, SpriteTurnsAboutItsCentre) {
  // A start angle of 90 degrees: the red half on top, the box 50 wide and
  // 100 high about the centre (70, 55).
  Overlay o{3000, Path("sprite.epn"), static_cast<LONG>(90u << 16), Corner(20, 30), Corner(120, 80), 0};
  Frame out = OverlayRun(o).Next();
  Box red = InkBox(out, IsRed), blue = InkBox(out, IsBlue);
  EXPECT_LT(red.bottom, blue.top + 2);
  EXPECT_NEAR(red.left, 45, 1);
  EXPECT_NEAR(red.right + 1, 95, 1);
  EXPECT_NEAR(red.top, 5, 1);
  EXPECT_NEAR(blue.bottom + 1, 105, 1);
  // Turning 10 degrees a frame from 0: after 9 frames the same picture.
  o.alpha = 0;
  o.width = 1 | (10 << 16);
  OverlayRun turning(o);
  Frame f(kW, kH);
  for (int i = 0; i < 8; ++i) {
    f = turning.Next();
    EXPECT_NE(f.pixels, out.pixels) << i;
  }
  EXPECT_EQ(turning.Next().pixels, out.pixels);
}

TEST_F(OverlayPainters, SpriteColourAndFade) {
  Overlay o{3000, Path("sprite.epn"), 0, Corner(20, 30), Corner(120, 80), 0, 0};
  // Height 0: black; 0x0000FF keeps the red half red and the blue half black.
  Frame black = OverlayRun(o).Next();
  EXPECT_EQ(black.At(40, 55), 0xFF000000u);
  EXPECT_EQ(black.At(100, 55), 0xFF000000u);
  o.height = 0x0000FF;
  Frame reds = OverlayRun(o).Next();
  EXPECT_TRUE(IsRed(reds.At(40, 55)));
  EXPECT_EQ(reds.At(100, 55), 0xFF000000u);
  // The fading pulse: alpha 0.99, 0.98, ... over the grey.
  o.height = 0xFFFFFF;
  const int red = Red(OverlayRun(o).Next().At(40, 55));  // the picture's own red
  o.width = 4;
  OverlayRun fading(o);
  for (int i = 1; i <= 50; ++i) {
    Frame f = fading.Next();
    const double alpha = 1.0 - i * 0.01;
    ASSERT_NEAR(Red(f.At(40, 55)), red * alpha + 0x40 * (1 - alpha), 1.5) << i;
  }
  // The transparency of the low half without the pulse.
  o.width = 0;
  o.alpha = 100;
  EXPECT_TRUE(AllOf(OverlayRun(o).Next(), kGrey));
}

TEST_F(OverlayPainters, NothingToDrawLeavesTheFrame) {
  struct {
    LONG type;
    std::string path;
  } cases[] = {{0, Path("blue.epn")},      {5000, Path("blue.epn")}, {1000, Path("missing.epn")},
               {3000, Path("missing.epn")}, {2000, Path("missing.epn")}, {1000, Path("sprite.png")},
               {1000, ""}};
  for (const auto& k : cases) {
    OverlayRun run(Overlay{k.type, k.path, 0, Corner(0, 0), Corner(50, 50), 0});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(AllOf(run.Next(), kGrey)) << k.type << " " << k.path;
  }
}

// Where the next frame draws, as the compositor asks before each frame:
// every pixel the frame changes lies inside it, a sprite's is a band of the
// frame, nothing drawn answers all zero, and asking moves nothing (the
// frames equal those of a run that never asks).
TEST_F(OverlayPainters, DrawnAreaHoldsWhatTheNextFrameChanges) {
  struct {
    const char* what;
    Overlay overlay;
    bool band;  // fewer rows than the frame's
  } cases[] = {
      {"still", {1000, Path("blue.epn"), 0}, false},
      {"sequence", {2000, Path("anim/fire.epn"), 0, 33, 1}, false},
      {"sprite", {3000, Path("sprite.epn"), 0, Corner(20, 30), Corner(120, 80), 0}, true},
      {"turning sprite", {3000, Path("sprite.epn"), 0, Corner(20, 30), Corner(120, 80), 1 | (10 << 16)}, false},
      {"flipping sprite", {3000, Path("sprite.epn"), 0, Corner(20, 30), Corner(120, 80), 8}, true},
      {"zooming sprite", {3000, Path("sprite.epn"), 0, Corner(20, 30), Corner(120, 60), 0x20 | (3 << 16)}, true},
      {"missing picture", {3000, Path("missing.epn"), 0, Corner(20, 30), Corner(120, 80), 0}, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    OverlayRun asked(k.overlay), plain(k.overlay);
    asked.Next();
    plain.Next();
    LONG fewest_rows = kH;
    for (int i = 0; i < 12; ++i) {
      LONG l = -1, t = -1, r = -1, b = -1;
      ASSERT_EQ(asked.Effect()->GetDrawnArea(&l, &t, &r, &b), S_OK);
      const Frame f = asked.Next();
      ASSERT_EQ(f.pixels, plain.Next().pixels) << "frame " << i;
      for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) {
          const bool inside = x >= l && x < r && y >= t && y < b;
          ASSERT_TRUE(inside || f.At(x, y) == kGrey) << x << "," << y << " frame " << i;
        }
      fewest_rows = std::min(fewest_rows, b - t);
      if (k.overlay.path == Path("missing.epn")) {
        EXPECT_TRUE(l == 0 && t == 0 && r == 0 && b == 0);
      }
    }
    if (k.band) {
      EXPECT_LT(fewest_rows, kH * 3 / 4);
    }
  }
}

// Every overlay the effect data offers (frames, animations, shapes), as the
// engine client sets them, drawn over the video at several frames.
TEST_F(OverlayPainters, EveryGeneratedOverlayDraws) {
  const std::string data = std::string(VISTREL_PROGRAM_DIR) + "/effect_data/image_data/";
  struct {
    LONG type;
    std::string name;
    LONG point_x, point_y, width;
    bool moves;
  } cases[] = {
      {1000, "image_frame_data/frame00.epn", 0, 0, 0, false},
      {1000, "image_frame_data/frame01.epn", 0, 0, 0, false},
      {2000, "image_ani_data/anim00.epn", 12, 2, 0, true},
      {2000, "image_ani_data/anim01.epn", 8, 3, 0, true},
      {3000, "image_shape_data/heart.epn", Corner(30, 20), Corner(110, 100), 1 | (15 << 16), true},
      {3000, "image_shape_data/star.epn", Corner(10, 10), Corner(90, 90), 0x24, true},
      {3000, "image_shape_data/circle.epn", Corner(60, 40), Corner(140, 110), 0x18, true},
  };
  for (const auto& k : cases) {
    OverlayRun run(Overlay{k.type, data + k.name, 0, k.point_x, k.point_y, k.width});
    Frame first = run.Next();
    EXPECT_FALSE(AllOf(first, kGrey)) << k.name;
    Frame later = first;
    for (int i = 0; i < 6; ++i) later = run.Next();
    EXPECT_EQ(later.pixels != first.pixels, k.moves) << k.name;
    if (k.type == 1000) {
      EXPECT_EQ(first.At(kW / 2, kH / 2), kGrey) << k.name;  // a border: the middle is clear
    }
  }
}

// A shape of the effect data drawn in the colour the user picked shows that
// colour, not that colour multiplied with a colour of its own picture.
TEST_F(OverlayPainters, EveryGeneratedShapeShowsTheColourPicked) {
  const std::string data = std::string(VISTREL_PROGRAM_DIR) + "/effect_data/image_data/image_shape_data/";
  const struct {
    const char* name;
    LONG colour;  // red in the low byte
    int red, green, blue;
  } colours[] = {{"yellow", 0x00FFFF, 255, 255, 0}, {"blue", 0xFF0000, 0, 0, 255},
                 {"white", 0xFFFFFF, 255, 255, 255}, {"teal", 0x8F9D2A, 0x2A, 0x9D, 0x8F}};
  for (const char* shape : {"heart.epn", "star.epn", "circle.epn"}) {
    for (const auto& c : colours) {
      SCOPED_TRACE(std::string(shape) + " in " + c.name);
      Frame f = OverlayRun(Overlay{3000, data + shape, 0, Corner(20, 0), Corner(140, 120), 0, c.colour}).Next();
      const std::uint32_t middle = f.At(80, 62);
      EXPECT_NEAR(Red(middle), c.red, 2);
      EXPECT_NEAR(Green(middle), c.green, 2);
      EXPECT_NEAR(Blue(middle), c.blue, 2);
    }
  }
}

// A still picture and an unturned sprite of a fixed size are scaled once to
// where they are drawn, and that copy is shown on every later frame. The
// pictures of an animation are drawn straight: a frame-sized copy of each
// would hold many frames of memory and read more than the small picture.
TEST_F(OverlayPainters, StillPicturesAreScaledOncePerClip) {
  struct {
    const char* what;
    Overlay overlay;
    int frames;
    int resamplings;
  } cases[] = {
      {"still", {1000, "pattern.epn", 30}, 10, 1},
      {"sequence of 3, each shown twice", {2000, "anim/fire.epn", 0, 3, 2}, 12, 12},
      {"sprite", {3000, "pattern.epn", 0, Corner(20, 30), Corner(120, 80), 0}, 10, 1},
  };
  for (auto& k : cases) {
    k.overlay.path = Path(k.overlay.path);
    OverlayRun run(k.overlay);
    const std::uint64_t before = Gdiplus::ImageResamplings();
    for (int i = 0; i < k.frames; ++i) run.Next();
    EXPECT_EQ(Gdiplus::ImageResamplings() - before, std::uint64_t(k.resamplings)) << k.what;
  }
}

// What shows is what drawing the picture itself onto the frame gives, within
// a rounding step, on the first frame and on those that show the copy.
TEST_F(OverlayPainters, ScaledStillsDrawAsThePictureItself) {
  const auto picture = pictures::LoadScrambledPicture(Path("pattern.epn"));
  ASSERT_TRUE(picture);
  struct {
    const char* what;
    Overlay overlay;
    Gdiplus::RectF target;
    pictures::ColorScale scale;
  } cases[] = {
      {"still", {1000, Path("pattern.epn"), 30}, {0, 0, kW, kH}, {1, 1, 1, 0.7f}},
      {"sprite", {3000, Path("pattern.epn"), 0, Corner(20, 30), Corner(120, 80), 0}, {20, 30, 100, 50}, {}},
  };
  for (const auto& k : cases) {
    Frame expected(kW, kH);
    {
      Gdiplus::Graphics g(expected.frame.data, kW, kH, kW * 4);
      pictures::DrawPicture(g, *picture, k.target, k.scale);
    }
    OverlayRun run(k.overlay);
    for (int frame = 0; frame < 3; ++frame) {
      const Frame out = run.Next();
      EXPECT_LE(picture_test::LargestDifference(out.pixels, expected.pixels), 1) << k.what << " frame " << frame;
    }
  }
}

}  // namespace
