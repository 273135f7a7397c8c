// The shape editor: placement and its 1/10000 rectangle, rotated bounds and
// the eight handles as tables, the picture drawn (tinted, translucent,
// mirrored) over the captured frame as pixels, and drags that move, resize
// past the opposite edge and rotate with Shift snapping to 15 degrees.
#include <gtest/gtest.h>

#include "backend/headless_backend.h"
#include "ui/controls/tests/position_editor_fixture.h"
#include "ui/controls/zr_image_tracker.h"

using namespace vs::testing;
using namespace position_editor_test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kFill = 0x1E1E1E, kHandle = 0x045CFB;

// A 200 x 150 static at (10, 20) of the host, taken over by the tracker,
// with a 40 x 20 picture (red left half, blue right half) placed at
// (50, 50, 150, 100).
class ImageTrackerTest : public PositionEditorTest {
 protected:
  void SetUp() override {
    PositionEditorTest::SetUp();
    ASSERT_TRUE(stat_.Create("", WS_CHILD | WS_VISIBLE, MakeRect(10, 20, 200, 150), &host_, 1234));
    HWND handle = stat_.m_hWnd;
    stat_.m_hWnd = nullptr;  // the page's static, as the dialog made it
    ASSERT_TRUE(tracker_.SubclassWindow(handle));
    tracker_.m_strFolder = files_.Path() + "/";
    ASSERT_TRUE(tracker_.SetPictureFile(HalvesPicture(files_, "shape.epn", 40, 20, kRed, kBlue)));
    tracker_.ResetPlacement();
  }
  COLORREF Pixel(int x, int y) { return WindowPixels(&tracker_).GetPixel(x, y); }
  void Drag(POINT from, std::initializer_list<POINT> to) {
    MoveToWindow(&tracker_, from.x, from.y);
    PumpUntilIdle();
    MouseDown();
    PumpUntilIdle();
    for (POINT p : to) {
      MoveToWindow(&tracker_, p.x, p.y);
      PumpUntilIdle();
    }
    MouseUp();
    PumpUntilIdle();
  }
  skin_files::Folder files_;
  CStatic stat_;
  CZRImageTracker tracker_;
};

TEST_F(ImageTrackerTest, PlacementKeepsTheProportionsAndGivesTenThousandths) {
  EXPECT_TRUE(tracker_.GetStyle() & SS_NOTIFY);
  EXPECT_TRUE(tracker_.GetExStyle() & WS_EX_TRANSPARENT);
  struct Case {
    int w, h;
    RECT placed, units;
  } cases[] = {
      {400, 300, {50, 37, 150, 112}, {2500, 2466, 7500, 7466}},
      {100, 200, {81, 37, 118, 112}, {4050, 2466, 5900, 7466}},  // taller: half the height, 37 wide
      {40, 40, {62, 37, 137, 112}, {3100, 2466, 6850, 7466}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tracker_.SetPictureFile(HalvesPicture(files_, "p.epn", c.w, c.h, kRed, kBlue)));
    tracker_.SetAngle(30);
    tracker_.ResetPlacement();
    EXPECT_EQ(tracker_.PictureRect(), c.placed) << c.w << "x" << c.h;
    EXPECT_EQ(tracker_.GetPosRect(), c.units) << c.w << "x" << c.h;
    EXPECT_EQ(tracker_.Angle(), 0);
  }
  EXPECT_FALSE(tracker_.SetPictureFile("missing.epn"));
  files_.WriteText("broken.epn", "not a picture at all");
  EXPECT_FALSE(tracker_.SetPictureFile("broken.epn"));
  EXPECT_EQ(tracker_.PictureSize(), (SIZE{40, 40})) << "the size stays";
}

TEST_F(ImageTrackerTest, RotatedBoundsAndHandles) {
  struct Case {
    int angle;
    RECT bounds;
  } cases[] = {
      {0, {50, 50, 150, 100}}, {90, {75, 25, 125, 125}}, {180, {50, 50, 150, 100}}, {45, {47, 22, 153, 128}},
      {-90, {75, 25, 125, 125}},
  };
  for (const Case& c : cases) {
    tracker_.SetAngle(c.angle);
    EXPECT_EQ(tracker_.Bounds(), c.bounds) << c.angle;
  }
  tracker_.SetAngle(0);
  struct Hit {
    POINT point;
    int mode;
  } hits[] = {{{50, 50}, 1},   {{47, 47}, 1},  {{100, 50}, 2}, {{149, 50}, 3}, {{152, 47}, 3}, {{50, 75}, 4},
              {{149, 75}, 5},  {{50, 99}, 6},  {{100, 99}, 7}, {{149, 99}, 8}, {{152, 102}, 8}, {{100, 75}, 9},
              {{60, 60}, 9},   {{10, 10}, 0},  {{46, 75}, 0},  {{100, 103}, 0}};
  for (const Hit& h : hits) EXPECT_EQ(tracker_.HitTest(h.point), h.mode) << h.point.x << "," << h.point.y;
  using P = CZRImageTracker::Pointer;
  const P pointers[10] = {P::kHand,     P::kSizeNWSE, P::kSizeNS, P::kSizeNESW, P::kSizeWE,
                          P::kSizeWE,   P::kSizeNESW, P::kSizeNS, P::kSizeNWSE, P::kSizeAll};
  for (int mode = 0; mode < 10; ++mode) EXPECT_EQ(CZRImageTracker::PointerOf(mode), pointers[mode]) << mode;
}

// The pointer shows what a press would do where it is (hand to rotate, the
// handles' arrows, the four-way arrow to move), and the drag's own shape
// while one runs.
TEST_F(ImageTrackerTest, ThePointerShowsTheModeUnderIt) {
  using Shape = vs::PointerShape;
  auto* screen = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(screen, nullptr);
  struct Case {
    POINT at;
    Shape shape;
  } cases[] = {{{10, 10}, Shape::kHand},     {{50, 50}, Shape::kSizeNWSE},  {{100, 50}, Shape::kSizeNS},
               {{149, 50}, Shape::kSizeNESW}, {{50, 75}, Shape::kSizeWE},    {{149, 75}, Shape::kSizeWE},
               {{50, 99}, Shape::kSizeNESW},  {{100, 99}, Shape::kSizeNS},   {{149, 99}, Shape::kSizeNWSE},
               {{100, 75}, Shape::kSizeAll},  {{190, 140}, Shape::kHand}};
  for (const Case& c : cases) {
    MoveToWindow(&tracker_, c.at.x, c.at.y);
    EXPECT_EQ(screen->ShownCursor(), c.shape) << c.at.x << "," << c.at.y;
  }
  // Rotating from outside: the hand stays while the pointer crosses the picture.
  MoveToWindow(&tracker_, 10, 75);
  MouseDown();
  MoveToWindow(&tracker_, 100, 75);
  EXPECT_EQ(screen->ShownCursor(), Shape::kHand);
  MouseUp();
  PumpUntilIdle();
  EXPECT_EQ(screen->ShownCursor(), Shape::kSizeAll) << "released over the picture: the shape of a move";
}

TEST_F(ImageTrackerTest, ThePictureIsDrawnTintedAndTranslucentOverTheFrame) {
  struct Probe {
    int x, y;
    COLORREF colour;
  } probes[] = {{70, 75, kRed},     {130, 75, kBlue},   {10, 10, kFill},   {0, 0, 0x646464},
                {199, 149, 0x646464}, {47, 47, kHandle}, {53, 53, kHandle}, {120, 50, kHandle},  // bounding box line
                {152, 102, kHandle}, {100, 47, kHandle}, {50, 50, kRed}};  // inside a handle: the picture
  for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  tracker_.SetShapeColor(RGB(255, 0, 0));
  EXPECT_EQ(Pixel(70, 75), kRed);
  EXPECT_EQ(Pixel(130, 75), RGB(0, 0, 0)) << "blue times no blue";
  tracker_.SetShapeColor(RGB(255, 255, 255));
  tracker_.m_fAlpha = 0.5f;
  tracker_.Invalidate();
  EXPECT_TRUE(Near(Pixel(70, 75), RGB(143, 15, 15), 3)) << std::hex << Pixel(70, 75);
  // Over the captured frame, stretched to the control.
  tracker_.m_fAlpha = 1;
  EXPECT_EQ(tracker_.CaptureBackground(), 1);
  probes[2] = {10, 10, kQuarters[0]};
  for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_EQ(Pixel(190, 10), kQuarters[1]);
  EXPECT_EQ(Pixel(10, 140), kQuarters[2]);
  EXPECT_EQ(Pixel(190, 140), kQuarters[3]);
  // Turned a quarter: the red half stands above the blue one.
  tracker_.SetAngle(90);
  EXPECT_EQ(Pixel(100, 40), kRed);
  EXPECT_EQ(Pixel(100, 110), kBlue);
}

TEST_F(ImageTrackerTest, DragsMoveAndResizePastTheOppositeEdgeWhichMirrors) {
  auto* headless = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  MoveToWindow(&tracker_, 100, 75);
  PumpUntilIdle();
  EXPECT_EQ(tracker_.DragMode(), CZRImageTracker::kMove);
  MouseDown();
  PumpUntilIdle();
  ASSERT_TRUE(headless->Confinement());
  EXPECT_EQ(*headless->Confinement(), MakeRect(530, 120, 200, 150)) << "held to the control";
  MoveToWindow(&tracker_, 110, 80);
  PumpUntilIdle();
  MouseUp();
  PumpUntilIdle();
  EXPECT_FALSE(headless->Confinement());
  EXPECT_EQ(tracker_.PictureRect(), (RECT{60, 55, 160, 105}));
  // The left handle dragged past the right edge.
  Drag({60, 80}, {{120, 80}, {180, 80}});
  EXPECT_EQ(tracker_.PictureRect(), (RECT{180, 55, 160, 105}));
  EXPECT_TRUE(tracker_.MirroredX());
  EXPECT_FALSE(tracker_.MirroredY());
  EXPECT_EQ(tracker_.GetPosRect().left, 9000);
  EXPECT_EQ(tracker_.GetPosRect().right, 8000) << "left stays above right";
  EXPECT_EQ(Pixel(163, 65), kBlue) << "mirrored: the right half on the left";
  EXPECT_EQ(Pixel(177, 65), kRed);
  // The handle now on the left moves the right field.
  EXPECT_EQ(tracker_.Bounds(), (RECT{160, 55, 180, 105}));
  Drag({160, 80}, {{140, 80}});
  EXPECT_EQ(tracker_.PictureRect(), (RECT{180, 55, 140, 105}));
  // Corner handles move both of their edges; the bottom one past the top.
  Drag({179, 104}, {{185, 40}});
  EXPECT_EQ(tracker_.PictureRect(), (RECT{186, 55, 140, 41}));
  EXPECT_TRUE(tracker_.MirroredY());
}

TEST_F(ImageTrackerTest, RotationFollowsThePointerAndShiftSnapsTo15Degrees) {
  struct Snap {
    int in, out;
  } snaps[] = {{20, 30}, {40, 45}, {30, 45}, {0, 15}, {1, 15}, {-20, 0}, {-30, -15}, {-44, -15}, {359, 360}};
  for (const Snap& s : snaps) EXPECT_EQ(CZRImageTracker::SnapAngle(s.in), s.out) << s.in;
  // Around the centre (100, 75): a step through 0 degrees counts, then 20
  // and 40 degrees clockwise.
  const POINT at0{176, 75}, at20{170, 101}, at40{157, 123};
  struct Case {
    bool shift;
    int after20, after40;
  } cases[] = {{false, 20, 40}, {true, 30, 45}};
  for (const Case& c : cases) {
    tracker_.SetAngle(0);
    MoveToWindow(&tracker_, 175, 75);
    PumpUntilIdle();
    ASSERT_EQ(tracker_.DragMode(), CZRImageTracker::kRotate);
    if (c.shift) KeyDown(VK_SHIFT);
    MouseDown();
    PumpUntilIdle();
    MoveToWindow(&tracker_, at0.x, at0.y);
    PumpUntilIdle();
    EXPECT_EQ(tracker_.Angle(), c.shift ? 15 : 0);
    MoveToWindow(&tracker_, at20.x, at20.y);
    PumpUntilIdle();
    EXPECT_EQ(tracker_.Angle(), c.after20) << "shift " << c.shift;
    MoveToWindow(&tracker_, at40.x, at40.y);
    PumpUntilIdle();
    EXPECT_EQ(tracker_.Angle(), c.after40) << "shift " << c.shift;
    MouseUp();
    if (c.shift) KeyUp(VK_SHIFT);
    PumpUntilIdle();
  }
  EXPECT_EQ(tracker_.PictureRect(), (RECT{50, 50, 150, 100})) << "rotating leaves the rectangle";
  EXPECT_EQ(tracker_.Bounds(), (RECT{47, 22, 153, 128})) << "45 degrees";
  // A new drag goes on from the angle there is.
  MoveToWindow(&tracker_, at40.x, at40.y);
  PumpUntilIdle();
  ASSERT_EQ(tracker_.DragMode(), CZRImageTracker::kRotate);
  MouseDown();
  PumpUntilIdle();
  MoveToWindow(&tracker_, at40.x + 1, at40.y);
  PumpUntilIdle();
  MoveToWindow(&tracker_, at20.x, at20.y);
  PumpUntilIdle();
  MouseUp();
  PumpUntilIdle();
  EXPECT_NEAR(tracker_.Angle(), 45 - 20, 2);
}

}  // namespace
