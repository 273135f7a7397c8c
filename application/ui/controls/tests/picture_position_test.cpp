// The picture caption editor and the logo position picker, both moved and
// sized with a rectangle tracker: drags with real mouse input as tables
// (kept 3 pixels inside, or free past the edge for the logo), cancelling
// with Escape and the right button, the minimum size, the 1/10000 unit,
// and the picture, caption, logo and tracker drawn as pixels.
#include <gtest/gtest.h>

#include "backend/headless_backend.h"
#include "config/app_config.h"
#include "ui/controls/tests/position_editor_fixture.h"
#include "ui/controls/zr_img_posi_ctrl.h"
#include "ui/controls/zr_text_img_posi_ctrl.h"

using namespace vs::testing;
using namespace position_editor_test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kTracker = 0x045CFB, kWhite = 0xFFFFFF;

// A 200 x 150 editor at (10, 20) of the host with a 40 x 20 picture (red
// left half, blue right half) at the start rectangle (10, 10, 100, 100).
class TextImgPosiTest : public PositionEditorTest {
 protected:
  void SetUp() override {
    PositionEditorTest::SetUp();
    ASSERT_TRUE(editor_.Create(MakeRect(10, 20, 200, 150), &host_));
    EXPECT_FALSE(editor_.IsWindowVisible()) << "the owner shows it";
    editor_.ShowWindow(SW_SHOW);
    editor_.m_strFolder = files_.Path() + "/";
    ASSERT_TRUE(editor_.SetPictureFile(HalvesPicture(files_, "deco.epn", 40, 20, kRed, kBlue)));
  }
  COLORREF Pixel(int x, int y) { return WindowPixels(&editor_).GetPixel(x, y); }
  int Count(COLORREF c, const RECT& area) { return CountNear(WindowPixels(&editor_), c, area); }
  skin_files::Folder files_;
  CZRTextImgPosiCtrl editor_;
};

TEST_F(TextImgPosiTest, DragsAreKeptThreePixelsInsideOrCancelled) {
  enum End { kRelease, kEscape, kRightButton };
  struct Case {
    const char* what;
    RECT start;         // pixels
    POINT press;        // client
    POINT to;           // client, may be outside
    End end;
    RECT expected;
  } cases[] = {
      {"top-right handle past the top-right corner", {10, 10, 100, 100}, {96, 13}, {250, -30}, kRelease, {10, 3, 197, 100}},
      {"moved past the left edge", {40, 40, 90, 90}, {65, 65}, {-35, 65}, kRelease, {3, 40, 53, 90}},
      {"moved past the bottom-right corner", {40, 40, 90, 90}, {65, 65}, {300, 300}, kRelease, {147, 97, 197, 147}},
      {"bottom-left handle past the bottom-left corner", {40, 40, 90, 90}, {43, 86}, {-20, 200}, kRelease, {3, 40, 90, 147}},
      {"left handle onto the right edge: the minimum size", {40, 40, 90, 90}, {43, 65}, {180, 65}, kRelease, {76, 40, 90, 90}},
      {"top handle inside", {40, 40, 90, 90}, {65, 43}, {65, 20}, kRelease, {40, 17, 90, 90}},
      {"Escape puts it back", {40, 40, 90, 90}, {65, 65}, {120, 100}, kEscape, {40, 40, 90, 90}},
      {"the right button puts it back", {40, 40, 90, 90}, {65, 65}, {120, 100}, kRightButton, {40, 40, 90, 90}},
      {"a press outside moves nothing", {40, 40, 90, 90}, {150, 20}, {0, 0}, kRelease, {40, 40, 90, 90}},
  };
  for (const Case& c : cases) {
    // Units that come back as these pixels (the unit truncates).
    auto units = [](LONG pixels, LONG size) { return static_cast<LONG>((pixels * 10000 + size - 1) / size); };
    editor_.SetPosRect(RECT{units(c.start.left, 200), units(c.start.top, 150), units(c.start.right, 200),
                            units(c.start.bottom, 150)});
    ASSERT_EQ(editor_.PictureRect(), c.start) << c.what;
    const bool tracked = PressAndTrack(&editor_, c.press.x, c.press.y, [&] {
      MoveToWindow(&editor_, (c.press.x + c.to.x) / 2, (c.press.y + c.to.y) / 2);
      MoveToWindow(&editor_, c.to.x, c.to.y);
      if (c.end == kEscape) PressKey(VK_ESCAPE);
      if (c.end == kRightButton) MouseDown(1);
      if (c.end != kRelease) MouseUp();
      else MouseUp();
      if (c.end == kRightButton) MouseUp(1);
    });
    EXPECT_EQ(tracked, c.press.x != 150) << c.what;
    EXPECT_EQ(editor_.PictureRect(), c.expected) << c.what;
    EXPECT_EQ(editor_.Tracker().m_rect, c.expected) << c.what << ": the tracker follows";
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
  editor_.SetPosRect(RECT{5000, 5000, 10000, 10000});
  EXPECT_EQ(editor_.PictureRect(), (RECT{100, 75, 200, 150}));
  EXPECT_EQ(editor_.GetPosRect(), (RECT{5000, 5000, 10000, 10000}));
}

TEST_F(TextImgPosiTest, ThePictureAndItsCaptionAreDrawnOverTheFrame) {
  editor_.CaptureBackground();
  editor_.SetPosRect(RECT{2500, 2000, 7500, 6000});  // (50, 30, 150, 90)
  ASSERT_EQ(editor_.PictureRect(), (RECT{50, 30, 150, 90}));
  struct Probe {
    int x, y;
    COLORREF colour;
  } probes[] = {{10, 10, kQuarters[0]}, {190, 140, kQuarters[3]}, {70, 60, kRed},   {130, 60, kBlue},
                {49, 60, kTracker},     {150, 60, kTracker},     {100, 29, kTracker}, {53, 33, kTracker},  // a handle
                {0, 0, 0x646464}};
  for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  editor_.m_nTint = RGB(255, 0, 0);
  editor_.m_nTransparency = 50;
  editor_.Invalidate();
  const COLORREF frame = kQuarters[0];
  EXPECT_TRUE(Near(Pixel(70, 60), RGB((255 + GetRValue(frame)) / 2, GetGValue(frame) / 2, GetBValue(frame) / 2), 3))
      << std::hex << Pixel(70, 60);
  EXPECT_TRUE(Near(Pixel(130, 60), RGB(GetRValue(kQuarters[1]) / 2, GetGValue(kQuarters[1]) / 2, GetBValue(kQuarters[1]) / 2), 3))
      << "blue tinted away, half over the frame: " << std::hex << Pixel(130, 60);
  editor_.m_nTint = -1;
  editor_.m_nTransparency = 0;
  // The caption by type: on the picture's middle, beside it, or none.
  editor_.SetCaption("WW");
  editor_.m_font.size = 20;
  editor_.m_clrShadow = kNoCaptionColour;
  const RECT on_picture{50, 30, 150, 90}, beside{150, 30, 200, 90};
  struct Type {
    int type;
    int h_offset;
    bool on, aside;
  } types[] = {{4003, 0, true, false}, {4005, 0, false, true}, {4001, 0, false, false}, {4000, 0, false, false}};
  for (const Type& t : types) {
    editor_.m_nCaptionType = t.type;
    editor_.m_nHOffset = t.h_offset;
    editor_.Invalidate();
    EXPECT_EQ(Count(kWhite, on_picture) > 20, t.on) << t.type;
    EXPECT_EQ(Count(kWhite, beside) > 20, t.aside) << t.type;
  }
  // A caption offset down by half the picture's height sits lower.
  editor_.m_nCaptionType = 4003;
  editor_.m_nVOffset = 100;
  editor_.Invalidate();
  EXPECT_EQ(Count(kWhite, RECT{50, 30, 150, 60}), 0);
  EXPECT_GT(Count(kWhite, RECT{50, 60, 150, 100}), 20);
  editor_.SetCaption("");
  EXPECT_EQ(Count(kWhite, RECT{0, 0, 200, 150}), 0) << "no caption, no text";
}

constexpr COLORREF kFramePicture = RGB(40, 90, 140), kLogo = RGB(230, 120, 20);

// A 280 x 210 picker at (10, 20) of the host, over a configuration whose
// export size index the test sets, with a 64 x 48 logo.
class LogoPosiTest : public PositionEditorTest {
 protected:
  void SetUp() override {
    PositionEditorTest::SetUp();
    config_.m_strProgramFolder = files_.Path() + "/";
    config_.m_nExportSize = 3;
    InstallAppContext(&logo_context_);
    ASSERT_TRUE(picker_.Create(MakeRect(10, 20, 280, 210), &host_));
    ASSERT_TRUE(picker_.SetSkinImage(files_.Buttons("frame.kub", {kFramePicture}, 40, 30)));
    logo_ = files_.Path() + "/logo.png";
    ASSERT_TRUE(skin_files::Solid(64, 48, kLogo).SavePng(logo_));
  }
  COLORREF Pixel(int x, int y) { return WindowPixels(&picker_).GetPixel(x, y); }
  skin_files::Folder files_;
  CAppConfig config_{std::string("Vistrel")};
  AppContext logo_context_{config_};
  CZRImgPosiCtrl picker_;
  std::string logo_;
};

TEST_F(LogoPosiTest, TheLogoTakesItsExportedSizeAndTenThousandths) {
  EXPECT_EQ(picker_.GetDlgCtrlID(), 553);
  EXPECT_FALSE(picker_.LogoShown());
  struct Case {
    int export_index;
    RECT natural;
  } cases[] = {{3, {0, 0, 56, 42}}, {7, {0, 0, 28, 21}}, {0, {0, 0, 112, 84}}, {99, {0, 0, 28, 21}}, {-4, {0, 0, 112, 84}}};
  for (const Case& c : cases) {
    config_.m_nExportSize = c.export_index;
    ASSERT_TRUE(picker_.SetImageFile(logo_));
    EXPECT_TRUE(picker_.LogoShown());
    EXPECT_EQ(picker_.LogoRect(), c.natural) << c.export_index;
    EXPECT_EQ(picker_.Tracker().m_rect, c.natural);
  }
  picker_.SetPosRect(RECT{5000, 5000, 10000, 10000});
  EXPECT_EQ(picker_.LogoRect(), (RECT{140, 105, 280, 210}));
  EXPECT_EQ(picker_.GetPosRect(), (RECT{5000, 5000, 10000, 10000}));
  files_.WriteText("broken.png", "no picture");
  EXPECT_FALSE(picker_.SetImageFile(files_.Path() + "/broken.png"));
  // A picture is what its bytes are: an SVG named as a PNG is none.
  files_.WriteText("drawing.png", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>");
  EXPECT_FALSE(picker_.SetImageFile(files_.Path() + "/drawing.png"));
  EXPECT_FALSE(picker_.LogoShown());
  EXPECT_EQ(picker_.LogoRect(), (RECT{140, 105, 280, 210})) << "the rectangle stays";
  EXPECT_FALSE(PressAndTrack(&picker_, 200, 150, [] {})) << "no logo, nothing to drag";
}

TEST_F(LogoPosiTest, TheLogoIsDraggedFreelyAndDrawnWithItsTransparency) {
  ASSERT_TRUE(picker_.SetImageFile(logo_));
  picker_.SetPixelRect(RECT{100, 80, 156, 122});
  picker_.Invalidate();
  struct Probe {
    int x, y;
    COLORREF colour;
  } probes[] = {{20, 20, kFramePicture}, {0, 0, 0} /* the frame's key colour left out */, {128, 100, kLogo}, {99, 100, 0},  // a handle outside
                {128, 79, 0}};  // the top handle
  for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  picker_.m_nTransparency = 100;
  picker_.Invalidate();
  EXPECT_EQ(Pixel(128, 100), kFramePicture) << "not drawn";
  EXPECT_EQ(Pixel(99, 100), 0) << "the tracker stays";
  picker_.m_nTransparency = 50;
  picker_.Invalidate();
  EXPECT_TRUE(Near(Pixel(128, 100), RGB((230 + 40) / 2, (120 + 90) / 2, (20 + 140) / 2), 3)) << std::hex << Pixel(128, 100);
  picker_.m_nTransparency = 0;
  // Dragged past the right edge: nothing holds it inside.
  ASSERT_TRUE(PressAndTrack(&picker_, 128, 100, [&] {
    MoveToWindow(&picker_, 200, 100);
    MoveToWindow(&picker_, 300, 110);
    MouseUp();
  }));
  EXPECT_EQ(picker_.LogoRect(), (RECT{272, 90, 328, 132}));
  EXPECT_GT(picker_.GetPosRect().right, 10000);
  EXPECT_EQ(Pixel(275, 100), kLogo);
  // Resized by the bottom-right handle (outside the corner).
  ASSERT_TRUE(PressAndTrack(&picker_, 268, 100, [&] { MouseUp(); })) << "the hatched border moves it too";
  picker_.SetPixelRect(RECT{100, 80, 156, 122});
  ASSERT_TRUE(PressAndTrack(&picker_, 158, 124, [&] {
    MoveToWindow(&picker_, 180, 150);
    MouseUp();
  }));
  EXPECT_EQ(picker_.LogoRect(), (RECT{100, 80, 178, 148}));
  // A disabled picker shows no tracker.
  EXPECT_EQ(Pixel(96, 113), 0) << "the left handle";
  picker_.EnableWindow(FALSE);
  picker_.Invalidate();
  EXPECT_EQ(Pixel(96, 113), kFramePicture);
  picker_.DropLogo();
  EXPECT_FALSE(picker_.LogoShown());
  EXPECT_EQ(Pixel(128, 100), kFramePicture);
}

}  // namespace

namespace {
// The pointer over the tracker shows the part under it (the sizing arrow of
// a handle, the four-way arrow inside, the class's arrow elsewhere) and
// keeps the dragged part's shape while the drag leaves the handle behind.
TEST_F(LogoPosiTest, ThePointerShowsTheTrackersParts) {
  using Shape = vs::PointerShape;
  auto* screen = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(picker_.SetImageFile(logo_));
  picker_.SetPixelRect(RECT{100, 80, 156, 122});
  auto centre = [&](int hit) {
    const RECT r = picker_.Tracker().GetHandleRect(hit);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  struct Case {
    POINT at;
    Shape shape;
  } cases[] = {
      {{20, 20}, Shape::kArrow},
      {{128, 100}, Shape::kSizeAll},
      {centre(CRectTracker::hitTopLeft), Shape::kSizeNWSE},
      {centre(CRectTracker::hitTop), Shape::kSizeNS},
      {centre(CRectTracker::hitTopRight), Shape::kSizeNESW},
      {centre(CRectTracker::hitRight), Shape::kSizeWE},
      {centre(CRectTracker::hitBottomRight), Shape::kSizeNWSE},
      {centre(CRectTracker::hitBottom), Shape::kSizeNS},
      {centre(CRectTracker::hitBottomLeft), Shape::kSizeNESW},
      {centre(CRectTracker::hitLeft), Shape::kSizeWE},
      {{260, 200}, Shape::kArrow},
  };
  for (const Case& c : cases) {
    MoveToWindow(&picker_, c.at.x, c.at.y);
    EXPECT_EQ(screen->ShownCursor(), c.shape) << c.at.x << "," << c.at.y;
  }
  const POINT right = centre(CRectTracker::hitRight);
  Shape during = Shape::kHidden;
  ASSERT_TRUE(PressAndTrack(&picker_, right.x, right.y, [&] {
    MoveToWindow(&picker_, 20, 20);  // far left: the edge stops at the minimum width
    during = screen->ShownCursor();
    MouseUp();
  }));
  EXPECT_EQ(during, Shape::kSizeWE) << "the dragged handle's shape, not the arrow of the place under the pointer";
  MoveToWindow(&picker_, 21, 21);
  EXPECT_EQ(screen->ShownCursor(), Shape::kArrow);
}
}  // namespace
