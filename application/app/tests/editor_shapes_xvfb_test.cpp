// A new user puts a shape on a video with the editor on a real display (run
// under Xvfb with the SDL2 back-end), driven with xdotool: a project of one
// grey movie made here with ffmpeg is opened through the desktop's file
// chooser; on the image group's shape page the strip's thumbnail of the
// circle shows it in the colour the page then draws it in; the user picks the circle, moves
// it on the page's placement preview, enlarges it by its lower right handle, turns it
// with Shift held, picks its colour from the colour palette, sets its
// opacity and speed with their sliders, works the option boxes ("SCALE X"
// takes "SCALE HALF" off) and leaves "ROTATE" on, and drags the circle onto
// the timeline's image row. The preview, sought into the shape, shows it in
// its colour where it was placed; the MP4 exported through the save wizard
// shows it there, in its colour and about its size; the project saved
// through the chooser holds every stamped value, the angle a 15-degree
// step. A screenshot of each step is kept in the output folder.
//
// Environment: VISTREL_SHAPES_PROGRAM (the editor), VISTREL_SHAPES_OUT
// (screenshots, media, the projects and the private home).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "clips/clip_movie.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "files/project_file.h"
#include "gfx/bitmap.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "shell_command.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;
using namespace main_window;

constexpr std::int32_t kMovieMs = 4000;
constexpr int kWidth = 320, kHeight = 240;

// The image group's button and its shape page's tab; the page lies where
// the media group's pages do.
constexpr int kImageGroup[2] = {652 + 48, 45 + 16};
constexpr std::array<int, 2> kShapeTab = GroupTab(3);
constexpr int kPageX = kListPageX, kPageY = kListPageY;
// The strip's third shape (the circle, whose middle and extent stay as they
// are however it turns), the colour swatch, the sliders (a 15-pixel thumb
// on a 115-pixel channel) and the option boxes' glyphs.
constexpr int kCircle[2] = {kPageX + 3 + 19 + 45 + 2 * 90, kPageY + 11 + 31};
constexpr int kSwatch[2] = {kPageX + 17 + 10, kPageY + 136 + 10};
constexpr int kOpacityLeft = kPageX + 148, kOpacityY = kPageY + 114;
constexpr int kSpeedLeft = kPageX + 134, kSpeedY = kPageY + 233;
constexpr int kSliderRoom = 115 - 15;
constexpr int Option(int column, int row, int axis) {
  return axis == 0 ? kPageX + 22 + 74 * column + 7 : kPageY + 170 + 24 * row + 9;
}
constexpr int kRotateBox[2] = {Option(0, 0, 0), Option(0, 0, 1)};
constexpr int kScaleXBox[2] = {Option(0, 1, 0), Option(0, 1, 1)};
constexpr int kScaleHalfBox[2] = {Option(2, 1, 0), Option(2, 1, 1)};
// The placement preview (200 x 150) and the circle's fitted place in it: a
// 75-pixel square in the middle.
constexpr int kPreviewX = kPageX + 281, kPreviewY = kPageY + 99;
constexpr int kPreviewW = 200, kPreviewH = 150;
constexpr int kPlacementPreview[4] = {kPreviewX, kPreviewY, kPreviewW, kPreviewH};
// Where the user leaves it: moved 40 left and 20 up, then its lower right
// corner dragged 25 further out: (22, 17) to (122, 117).
constexpr int kPlaced[4] = {22, 17, 122, 117};
// The chosen settings (the movie is grey, 0x606060).
constexpr int kOpacity = 20, kSpeed = 5;
constexpr COLORREF kPaletteYellow = 0x00FEFE;
constexpr int kPaletteYellowCell = 2;
// The circle is drawn white until a colour is picked; the chosen yellow at
// 80 % over the grey is 0.8 x (254, 254, 0) + 0.2 x 96 each: the colour
// chosen is the colour seen.
constexpr COLORREF kCircleWhite = RGB(255, 255, 255);
constexpr COLORREF kCircleOverGrey = RGB(222, 222, 19);
// The band of the program's logo over the preview.
constexpr COLORREF kLogoBlue = RGB(35, 79, 166);
// The circle fills 56 / 64 of its picture's side.
constexpr double kCircleShare = 56.0 / 64;
// The preview's picture: 360 x 270 at (45, 90) of the main window.
constexpr int kVideo[4] = {45, 90, 360, 270};

bool Near(COLORREF c, COLORREF colour, int tolerance) {
  return std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
         std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
         std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance;
}

// Where pixels of a colour lie in a picture: their count, middle and extent.
struct Spot {
  int count = 0;
  double x = 0, y = 0;
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  double red = 0, green = 0, blue = 0;  // the mean colour
  void Add(int px, int py, COLORREF c) {
    ++count;
    red += GetRValue(c), green += GetGValue(c), blue += GetBValue(c);
    x += px, y += py;
    left = std::min(left, px), right = std::max(right, px);
    top = std::min(top, py), bottom = std::max(bottom, py);
  }
  void Finish() {
    if (count) x /= count, y /= count, red /= count, green /= count, blue /= count;
  }
  // The mean colour is the chosen one through the chosen opacity (an
  // opaque shape is 10 to 20 levels off in each channel).
  void ExpectColour(COLORREF colour, double tolerance) const {
    EXPECT_NEAR(red, GetRValue(colour), tolerance);
    EXPECT_NEAR(green, GetGValue(colour), tolerance);
    EXPECT_NEAR(blue, GetBValue(colour), tolerance);
  }
};

// One picture of the exported file, decoded by ffmpeg.
std::vector<unsigned char> DecodeAt(const fs::path& file, double seconds) {
  const fs::path raw = file.parent_path() / "shape-frame.rgb";
  if (!RunCommand("ffmpeg -loglevel error -y -ss " + std::to_string(seconds) + " -i '" + file.string() +
                  "' -frames:v 1 -s " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                  " -f rawvideo -pix_fmt rgb24 '" + raw.string() + "'"))
    return {};
  std::ifstream in(raw, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Session : EditorSession {
  bool projectOpen = false, shapeDropped = false;

  // A slider's thumb put with a click on its channel; again when the click
  // was lost (the thumb did not move), as a user would.
  bool PutThumb(int x, int y) const {
    const auto channel = [&] { return ScreenArea(X(x - 60), Y(y - 6), 120, 12); };
    for (int i = 0; i < 3; ++i) {
      const auto before = channel();
      Click({x, y});
      if (WaitFor([&] { return channel() != before; }, 3)) return true;
    }
    return false;
  }
  // A drag on the placement preview, from and to its own pixels.
  void DragOnPreview(int x0, int y0, int x1, int y1) const {
    const auto& p = kPlacementPreview;
    DoAndWaitRepaint(
        [&] {
          Drag({kPreviewX + x0, kPreviewY + y0}, {kPreviewX + x1, kPreviewY + y1});
        },
        X(p[0]), Y(p[1]), p[2], p[3]);
  }
  // A colour in the main window's rectangle r, outside the rows of the
  // program's logo (its white letters on a blue band) that the preview shows.
  Spot Find(const vs::Bitmap& shot, const int (&r)[4], COLORREF colour = kCircleOverGrey) const {
    Spot spot;
    const std::vector<COLORREF> pixels = Area(shot, X(r[0]), Y(r[1]), r[2], r[3]);
    std::vector<bool> logo_row(r[3], false);
    for (int y = 0; y < r[3]; ++y) {
      int blue = 0;
      for (int x = 0; x < r[2]; ++x) blue += Near(pixels[y * r[2] + x], kLogoBlue, 40);
      logo_row[y] = blue > r[2] / 4;
    }
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i)
      if (!logo_row[i / r[2]] && Near(pixels[i], colour, 30)) spot.Add(i % r[2], i / r[2], pixels[i]);
    spot.Finish();
    return spot;
  }
};

Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_SHAPES_PROGRAM", "VISTREL_SHAPES_OUT"))
        << "VISTREL_SHAPES_PROGRAM and VISTREL_SHAPES_OUT are needed";
    const std::string movie = (s.media / "grey.mp4").string();
    ASSERT_TRUE(MakeColourMovie(movie, "0x606060", kMovieMs / 1000));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, movie, kMovieMs);
    ASSERT_TRUE(WriteProject(clips, s.out / "grey.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(EditorShapes, Step1_TheEditorStartsAndOpensAMovie) {
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.OpenProject(s.out / "grey.vpj")) << "no clip on the main row";
  s.WaitUntilStill(kVideo, 150);
  s.Shot("project-opened");
  s.projectOpen = true;
}

TEST(EditorShapes, Step2_ACircleIsPlacedStyledAndDraggedOntoTheImageRow) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  s.ClickAndWaitRepaint(kImageGroup, kRightPanel);
  s.ClickAndWaitRepaint({kShapeTab[0], kShapeTab[1]}, kRightPanel);
  // The middle of the circle's thumbnail on the strip.
  const vs::Bitmap strip = s.Shot("shape-strip");
  Spot thumbnail;
  const std::vector<COLORREF> middle = Area(strip, s.X(kCircle[0] - 4), s.Y(kCircle[1] - 4), 8, 8);
  for (int i = 0; i < static_cast<int>(middle.size()); ++i) thumbnail.Add(i % 8, i / 8, middle[i]);
  thumbnail.Finish();
  s.Click(kCircle);
  // The placement preview shows the circle white, fitted in the middle,
  // in the colour its thumbnail shows.
  const auto& preview = kPlacementPreview;
  WaitFor([&] { return s.Find(GrabScreen(), preview, kCircleWhite).count > 1500; }, 10);
  s.WaitUntilStill(preview, 150);
  const Spot fitted = s.Find(s.Shot("shape-page"), preview, kCircleWhite);
  ASSERT_GT(fitted.count, 1500) << "no white circle on the placement preview";
  std::printf("the circle's thumbnail %.0f,%.0f,%.0f, its drawing %.0f,%.0f,%.0f\n", thumbnail.red, thumbnail.green,
              thumbnail.blue, fitted.red, fitted.green, fitted.blue);
  EXPECT_NEAR(thumbnail.red, fitted.red, 12) << "the thumbnail does not show the circle as it is drawn";
  EXPECT_NEAR(thumbnail.green, fitted.green, 12) << "the thumbnail does not show the circle as it is drawn";
  EXPECT_NEAR(thumbnail.blue, fitted.blue, 12) << "the thumbnail does not show the circle as it is drawn";
  EXPECT_NEAR(fitted.x, kPreviewW / 2, 3);
  EXPECT_NEAR(fitted.y, kPreviewH / 2, 3);
  // Moved by its inside, then enlarged by its lower right handle.
  s.DragOnPreview(kPreviewW / 2, kPreviewH / 2, kPreviewW / 2 - 40, kPreviewH / 2 - 20);
  s.DragOnPreview(137 - 40, 112 - 20, kPlaced[2], kPlaced[3]);
  const Spot placed = s.Find(s.Shot("moved-and-enlarged"), preview, kCircleWhite);
  EXPECT_NEAR(placed.x, (kPlaced[0] + kPlaced[2]) / 2.0, 3);
  EXPECT_NEAR(placed.y, (kPlaced[1] + kPlaced[3]) / 2.0, 3);
  EXPECT_NEAR(placed.right - placed.left + 1, kCircleShare * (kPlaced[2] - kPlaced[0]), 4) << "not enlarged";
  // Turned clockwise with Shift held, from right of the picture to below
  // its right: about 20 degrees, which Shift makes 30. The keys go to the
  // main window.
  Xdotool({"windowfocus", "--sync", s.window});
  Sleep(300);
  const int mx = (kPlaced[0] + kPlaced[2]) / 2, my = (kPlaced[1] + kPlaced[3]) / 2;
  Xdotool({"keydown", "shift"});
  s.DragOnPreview(mx + 75, my, mx + 70, my + 25);
  Xdotool({"keyup", "shift"});
  EXPECT_EQ(KeysHeld(), 0);
  s.Shot("turned-with-shift");

  // The colour from the palette the swatch opens.
  ASSERT_TRUE(s.PickPaletteColour(kSwatch, kPaletteYellowCell, "colour-palette"));
  Xdotool({"windowfocus", "--sync", s.window});
  s.WaitUntilStill(kRightPanel, 150);
  // Opacity and speed: each slider's thumb put with a click.
  EXPECT_TRUE(s.PutThumb(kOpacityLeft + 7 + kSliderRoom * kOpacity / 100, kOpacityY));
  EXPECT_TRUE(s.PutThumb(kSpeedLeft + 7 + kSliderRoom * (kSpeed - 1) / 49, kSpeedY));
  s.WaitUntilStill(kRightPanel, 150);
  // "SCALE HALF", then "SCALE X", which takes it off, then "SCALE X" off
  // again and "ROTATE" on.
  for (const auto* box : {&kScaleHalfBox, &kScaleXBox}) s.ClickAndWaitRepaint(*box, kRightPanel);
  s.Shot("scale-x-took-scale-half-off");
  for (const auto* box : {&kScaleXBox, &kRotateBox}) s.ClickAndWaitRepaint(*box, kRightPanel);
  s.Shot("shape-styled");

  // The circle picked and dragged onto the image row (it lands at the play
  // cursor, the project's start).
  const int imageY = kTimelineY + 86, drop_x = kTimelineX + 30;
  const auto row = [&] { return ScreenArea(s.X(kTimelineX), s.Y(imageY), 300, 1); };
  const auto before = row();
  s.Drag(kCircle, {drop_x, imageY});
  ASSERT_TRUE(WaitFor([&] { return row() != before; }, 20)) << "nothing landed on the image row";
  s.WaitUntilStill(kTimelinePage, 150);
  s.Shot("shape-dropped");
  s.shapeDropped = true;
}

// The circle's middle and extent in a picture of the project, as shares of
// its size.
constexpr double kMiddleX = (kPlaced[0] + kPlaced[2]) / 2.0 / kPreviewW;
constexpr double kMiddleY = (kPlaced[1] + kPlaced[3]) / 2.0 / kPreviewH;
constexpr double kAcross = kCircleShare * (kPlaced[2] - kPlaced[0]) / kPreviewW;
constexpr double kDown = kCircleShare * (kPlaced[3] - kPlaced[1]) / kPreviewH;

TEST(EditorShapes, Step3_ThePreviewSoughtIntoTheShapeShowsItInItsColourAndPlace) {
  if (!s.shapeDropped) GTEST_SKIP() << "no shape on the timeline";
  // The ruler clicked 2 s in (5 pixels a second).
  s.Click({kTimelineX + 10, kRulerY});
  WaitFor([&] { return s.Find(GrabScreen(), kVideo).count > 500; }, 20);
  s.WaitUntilStill(kVideo, 150);
  const Spot spot = s.Find(s.Shot("preview-at-shape"), kVideo);
  ASSERT_GT(spot.count, 500) << "no shape in the chosen colour";
  spot.ExpectColour(kCircleOverGrey, 4);
  EXPECT_NEAR(spot.x / kVideo[2], kMiddleX, 0.02);
  EXPECT_NEAR(spot.y / kVideo[3], kMiddleY, 0.02);
  EXPECT_NEAR((spot.right - spot.left + 1.0) / kVideo[2], kAcross, 0.03);
}

TEST(EditorShapes, Step4_TheExportedMp4ShowsTheShapeWhereAndAsChosen) {
  if (!s.shapeDropped) GTEST_SKIP() << "no shape on the timeline";
  ASSERT_TRUE(s.ExportMp4("wizard-mp4")) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file)) << file;
  s.Shot("exported");
  const std::vector<unsigned char> rgb = DecodeAt(file, 2.0);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kWidth) * kHeight * 3) << "no picture decoded";
  Spot spot;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char* c = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      if (Near(RGB(c[0], c[1], c[2]), kCircleOverGrey, 40)) spot.Add(x, y, RGB(c[0], c[1], c[2]));
    }
  spot.Finish();
  ASSERT_GT(spot.count, 1000) << "no shape in the chosen colour";
  spot.ExpectColour(kCircleOverGrey, 6);
  EXPECT_NEAR(spot.x / kWidth, kMiddleX, 0.02);
  EXPECT_NEAR(spot.y / kHeight, kMiddleY, 0.02);
  EXPECT_NEAR((spot.right - spot.left + 1.0) / kWidth, kAcross, 0.03);
  EXPECT_NEAR((spot.bottom - spot.top + 1.0) / kHeight, kDown, 0.03);
}

TEST(EditorShapes, Step5_TheSavedProjectHoldsEveryStampedValue) {
  if (!s.shapeDropped) GTEST_SKIP() << "no shape on the timeline";
  const fs::path saved = s.home / "shaped.vpj";
  ASSERT_TRUE(s.SaveProject(saved));
  EXPECT_TRUE(s.Quit()) << "the program did not end with 0";

  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(saved.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE), 1);
  const CClipBase* shape = clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE, 0);
  EXPECT_EQ(shape->m_nSubKind, 3);
  EXPECT_EQ(shape->m_nEffectIndex, 2);
  const auto opacity = static_cast<std::uint32_t>(shape->m_nOpacity);
  const auto parameter = static_cast<std::uint32_t>(shape->m_nEffectParam);
  // A click lands on a pixel: a step of a slider either side.
  EXPECT_NEAR(static_cast<int>(opacity & 0xFFFF), kOpacity, 1);
  const int angle = static_cast<std::int16_t>(opacity >> 16);
  std::printf("stamped angle %d\n", angle);
  EXPECT_GE(angle, 15);
  EXPECT_LE(angle, 45);
  EXPECT_EQ(angle % 15, 0) << angle << " is no Shift step";
  EXPECT_EQ(parameter & 0xFFFF, 0x01u) << "only ROTATE";
  EXPECT_NEAR(static_cast<int>(parameter >> 16), kSpeed, 1);
  EXPECT_EQ(shape->GetFillColor(), kPaletteYellow);
  const ClipRect r = shape->GetPositionRect();
  const int expected[4] = {kPlaced[0] * 10000 / kPreviewW, kPlaced[1] * 10000 / kPreviewH,
                           kPlaced[2] * 10000 / kPreviewW, kPlaced[3] * 10000 / kPreviewH};
  const int got[4] = {r.left, r.top, r.right, r.bottom};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 150) << "side " << i;
}

}  // namespace
