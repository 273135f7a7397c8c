// The caption position editor and the 1/10000 unit its owners store
// positions in: the unit conversions as a table, the captured frame, the
// caption with its band and shadow as pixels, and the position cursor's
// looks and drag, held so that the centre cannot leave the control.
#include <gtest/gtest.h>

#include "backend/headless_backend.h"
#include "ui/controls/position_units.h"
#include "ui/controls/tests/position_editor_fixture.h"
#include "ui/controls/zr_text_posi_ctrl.h"
#include "ui/toolkit/tests/skin_files.h"

using namespace vs::testing;
using namespace position_editor_test;

namespace {

TEST(PositionUnits, PixelsAndTenThousandthsBothWays) {
  struct Case {
    int size, pixels, units, pixels_back;
  } cases[] = {
      {200, 50, 2500, 50},     {150, 37, 2466, 36},  // the unit truncates: 37 px come back as 36
      {150, 112, 7466, 111},   {280, 140, 5000, 140}, {210, 105, 5000, 105},
      {244, 243, 9959, 242},   {184, 0, 0, 0},        {280, 300, 10714, 299},  // past the edge: above 10000
      {200, -10, -500, -10},   {0, 50, 0, 0},         {1, 1, 10000, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(position_units::ToUnits(c.pixels, c.size), c.units) << c.pixels << " px of " << c.size;
    EXPECT_EQ(position_units::ToPixels(c.units, c.size), c.pixels_back) << c.units << " units of " << c.size;
  }
  // Units to pixels and back keep their value for whole-pixel positions.
  RECT units{5000, 5000, 10000, 10000};
  RECT pixels = position_units::RectToPixels(units, SIZE{280, 210});
  EXPECT_EQ(pixels, (RECT{140, 105, 280, 210}));
  EXPECT_EQ(position_units::RectToUnits(pixels, SIZE{280, 210}), units);
  EXPECT_EQ(position_units::RectToUnits(RECT{50, 37, 150, 112}, SIZE{200, 150}), (RECT{2500, 2466, 7500, 7466}));
}

constexpr COLORREF kCursorLooks[3] = {RGB(250, 250, 250), RGB(250, 150, 0), RGB(250, 0, 150)};
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kBand = RGB(0, 255, 0);

// A 200 x 150 editor at (10, 20) of the host, with a 20 x 20 cursor whose
// corner pixel is keyed out.
class TextPosiTest : public PositionEditorTest {
 protected:
  void SetUp() override {
    PositionEditorTest::SetUp();
    ASSERT_TRUE(editor_.Create(WS_CHILD | WS_VISIBLE, MakeRect(10, 20, 200, 150), &host_));
    ASSERT_TRUE(editor_.SetCursorImage(files_.Buttons("cursor.kub", {kCursorLooks[0], kCursorLooks[1], kCursorLooks[2]}, 20, 20)));
  }
  skin_files::Folder files_;
  CZRTextPosiCtrl editor_;
};

TEST_F(TextPosiTest, TheCapturedFrameIsStretchedUnderTheCursorAndBorder) {
  EXPECT_EQ(editor_.GetDlgCtrlID(), 111113);
  EXPECT_EQ(editor_.m_ptCenter, (POINT{100, 75})) << "starts at the centre";
  EXPECT_EQ(editor_.m_sizeCursor, (SIZE{20, 20}));
  EXPECT_EQ(editor_.CaptureBackground(), 1);
  ASSERT_EQ(editor_.CapturedFrame().Width(), 360);
  EXPECT_EQ(editor_.CapturedFrame().GetPixel(0, 0), kQuarters[0]);
  EXPECT_EQ(editor_.CapturedFrame().GetPixel(359, 269), kQuarters[3]);
  vs::Bitmap pixels = WindowPixels(&editor_);
  struct Probe {
    int x, y;
    COLORREF colour;
  } probes[] = {{10, 10, kQuarters[0]}, {190, 10, kQuarters[1]}, {10, 140, kQuarters[2]}, {190, 140, kQuarters[3]},
                {98, 20, kQuarters[0]}, {102, 20, kQuarters[1]},  // the quarters meet at x 100
                {0, 0, 0x646464},       {199, 149, 0x646464},      {100, 75, kCursorLooks[0]},
                {90, 65, kQuarters[0]}};  // the cursor's keyed-out corner
  for (const Probe& p : probes) EXPECT_EQ(pixels.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(TextPosiTest, TheBandFollowsTheBoxColourAndTransparency) {
  editor_.m_nFrameMode = 0;
  editor_.m_strText = "Hi";
  editor_.m_font.size = 30;
  editor_.m_clrText = kRed;
  editor_.m_clrShadow = kNoCaptionColour;
  editor_.m_ptCenter = POINT{100, 40};
  struct Case {
    COLORREF box;
    int transparency;
    COLORREF band;  // at the left end of the band
    COLORREF below; // under the band
  } cases[] = {
      {kBand, 0, kBand, kBand},        // opaque band over the box colour fill
      {kBand, 255, kBand, kBand},      // no band: the fill shows
      {RGB(0, 0, 100), 128, RGB(0, 0, 100), RGB(0, 0, 100)},
  };
  for (const Case& c : cases) {
    editor_.m_clrBox = c.box;
    editor_.m_nBoxTrans = c.transparency;
    editor_.Invalidate();
    vs::Bitmap pixels = WindowPixels(&editor_);
    EXPECT_EQ(pixels.GetPixel(3, 40), c.band) << c.transparency;
    EXPECT_EQ(pixels.GetPixel(3, 120), c.below) << c.transparency;
  }
  // Over a frame the band's transparency shows: opaque, half, none.
  editor_.m_nFrameMode = 1;
  editor_.CaptureBackground();
  editor_.m_clrBox = kBand;
  const COLORREF frame = kQuarters[0];
  struct Over {
    int transparency;
    COLORREF box;
    COLORREF expected;
  } over[] = {
      {0, kBand, kBand},
      {128, kBand, RGB(GetRValue(frame) * 128 / 255, (255 * 127 + GetGValue(frame) * 128) / 255, GetBValue(frame) * 128 / 255)},
      {255, kBand, frame},
      {0, kNoCaptionColour, frame},
  };
  for (const Over& o : over) {
    editor_.m_nBoxTrans = o.transparency;
    editor_.m_clrBox = o.box;
    editor_.Invalidate();
    vs::Bitmap pixels = WindowPixels(&editor_);
    EXPECT_TRUE(Near(pixels.GetPixel(3, 40), o.expected, 4))
        << "transparency " << o.transparency << ": " << std::hex << pixels.GetPixel(3, 40) << " not " << o.expected;
    EXPECT_EQ(pixels.GetPixel(3, 120), kQuarters[2]) << "outside the band";
  }
}

TEST_F(TextPosiTest, TheCaptionAndItsShadowAreDrawnAtTheCentreInAnyFamily) {
  editor_.m_nFrameMode = 0;
  editor_.m_clrBox = RGB(0, 0, 0);
  editor_.m_nBoxTrans = 255;
  editor_.m_strText = "HH";
  editor_.m_font.size = 40;
  editor_.m_clrText = kRed;
  editor_.m_clrShadow = kBlue;
  editor_.m_ptCenter = POINT{60, 50};
  vs::Bitmap pixels = WindowPixels(&editor_);
  const RECT left_part{0, 0, 110, 110}, right_part{110, 0, 200, 150};
  EXPECT_GT(CountNear(pixels, kRed, left_part), 50) << "the text around its centre";
  EXPECT_GT(CountNear(pixels, kBlue, left_part), 10) << "its shadow shows beside it";
  EXPECT_EQ(CountNear(pixels, kRed, right_part), 0);
  // The shadow lies right of and below the text.
  auto centroid = [&](COLORREF c) {
    int sx = 0, sy = 0, n = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (Near(pixels.GetPixel(x, y), c, 40)) sx += x, sy += y, ++n;
    return POINT{n ? sx / n : -1, n ? sy / n : -1};
  };
  POINT text = centroid(kRed), shadow = centroid(kBlue);
  EXPECT_NEAR(text.x, 60, 6);
  EXPECT_NEAR(text.y, 50, 6);
  EXPECT_GT(shadow.x, text.x);
  EXPECT_GT(shadow.y, text.y);
  // A family that is not installed draws in the generic sans-serif family.
  editor_.m_clrShadow = kNoCaptionColour;
  editor_.m_font.family = "Microsoft Sans Serif";
  editor_.Invalidate();
  vs::Bitmap generic = WindowPixels(&editor_);
  editor_.m_font.family = "No Such Family 42";
  editor_.Invalidate();
  vs::Bitmap missing = WindowPixels(&editor_);
  EXPECT_GT(CountNear(missing, kRed, left_part), 50);
  int differ = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) differ += generic.GetPixel(x, y) != missing.GetPixel(x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(TextPosiTest, TheCursorIsDraggedAndHeldInsideTheControl) {
  auto* headless = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(headless, nullptr);
  auto cursor_pixel = [&] { return WindowPixels(&editor_).GetPixel(editor_.m_ptCenter.x, editor_.m_ptCenter.y); };
  MoveToWindow(&editor_, 30, 30);
  PumpUntilIdle();
  EXPECT_EQ(editor_.GetCursorState(), CZRTextPosiCtrl::kNormal);
  MoveToWindow(&editor_, 105, 78);
  PumpUntilIdle();
  EXPECT_EQ(editor_.GetCursorState(), CZRTextPosiCtrl::kHover);
  EXPECT_EQ(cursor_pixel(), kCursorLooks[1]);
  MouseDown();
  PumpUntilIdle();
  EXPECT_TRUE(editor_.IsDragging());
  EXPECT_EQ(cursor_pixel(), kCursorLooks[2]);
  ASSERT_TRUE(headless->Confinement());
  // The client area shifted by the grab (5, 3), on the screen.
  EXPECT_EQ(*headless->Confinement(), MakeRect(520 + 10 + 5, 100 + 20 + 3, 200, 150));
  struct Step {
    int screen_x, screen_y;
    POINT centre;
  } steps[] = {
      {520 + 10 + 5 + 40, 100 + 20 + 3 + 30, {40, 30}},
      {0, 0, {0, 0}},          // far past the top-left corner: exactly the corner
      {2000, 2000, {199, 149}}, // and the bottom-right
      {520 + 10 + 5 + 150, 100 + 20 + 3 + 100, {150, 100}},
  };
  for (const Step& s : steps) {
    MoveMouse(s.screen_x, s.screen_y);
    PumpUntilIdle();
    EXPECT_EQ(editor_.m_ptCenter, s.centre) << s.screen_x << "," << s.screen_y;
  }
  MouseUp();
  PumpUntilIdle();
  EXPECT_FALSE(editor_.IsDragging());
  EXPECT_FALSE(headless->Confinement()) << "the pointer is free again";
  EXPECT_EQ(editor_.GetCursorState(), CZRTextPosiCtrl::kHover);
  MoveMouse(100, 100);  // onto the main window: the leave notice
  PumpUntilIdle();
  EXPECT_EQ(editor_.GetCursorState(), CZRTextPosiCtrl::kNormal);
  EXPECT_EQ(cursor_pixel(), kCursorLooks[0]);
  // A drag whose capture is taken away ends there and frees the pointer.
  MoveToWindow(&editor_, 150, 100);
  MouseDown();
  PumpUntilIdle();
  ASSERT_TRUE(editor_.IsDragging());
  host_.SetCapture();
  PumpUntilIdle();
  EXPECT_FALSE(editor_.IsDragging());
  EXPECT_FALSE(headless->Confinement());
  ReleaseCapture();
  MouseUp();
  PumpUntilIdle();
  // A press away from the cursor moves nothing.
  ClickWindow(&editor_, 10, 10);
  EXPECT_EQ(editor_.m_ptCenter, (POINT{150, 100}));
  EXPECT_FALSE(headless->Confinement());
}

}  // namespace
