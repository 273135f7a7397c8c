// The sprite's motion frame by frame: turning, colour cycling, the fading
// pulse, flipping over, the zoom pulse and their bounds.
#include <memory>

#include <gtest/gtest.h>

#include "overlay/sprite_motion.h"

using namespace overlay;

namespace {

LONG Corner(LONG x, LONG y) { return static_cast<LONG>((static_cast<ULONG>(y & 0xFFFF) << 16) | (x & 0xFFFF)); }

OverlayProperties Sprite(LONG flags, LONG step, LONG x0, LONG y0, LONG x1, LONG y1) {
  OverlayProperties p;
  p.type = kSprite;
  p.width = static_cast<LONG>((static_cast<ULONG>(step) << 16) | static_cast<ULONG>(flags));
  p.point_x = Corner(x0, y0);
  p.point_y = Corner(x1, y1);
  p.height = 0xFFFFFF;
  return p;
}

TEST(SpriteMotion, CornersAreSignedHalves) {
  EXPECT_EQ(LowHalf(Corner(-5, 7)), -5);
  EXPECT_EQ(HighHalf(Corner(-5, 7)), 7);
  EXPECT_EQ(HighHalf(Corner(3, -300)), -300);
  OverlayProperties p = Sprite(0, 0, -20, 10, 300, -40);
  SpriteMotion m;
  m.Reset(p);
  SpritePose pose = m.Step(p);
  EXPECT_EQ(pose.left, -20);
  EXPECT_EQ(pose.top, 10);
  EXPECT_EQ(pose.right, 300);
  EXPECT_EQ(pose.bottom, -40);
  EXPECT_EQ(pose.centre_x, 140);
  EXPECT_EQ(pose.centre_y, -15);
  EXPECT_EQ(pose.angle, 0);
  EXPECT_EQ(pose.alpha, 1);
}

TEST(SpriteMotion, TurnsByTheStepFromTheStartAngle) {
  OverlayProperties p = Sprite(kSpriteTurn, 10, 0, 0, 100, 100);
  p.alpha_value = static_cast<LONG>(30u << 16);  // start at 30 degrees, opaque
  SpriteMotion m;
  m.Reset(p);
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(m.Step(p).angle, 30.0f + 10 * i) << i;
  // Without the flag the start angle stays.
  p.width = 0;
  m.Reset(p);
  EXPECT_FLOAT_EQ(m.Step(p).angle, 30.0f);
  EXPECT_FLOAT_EQ(m.Step(p).angle, 30.0f);
}

TEST(SpriteMotion, FadePulsesBetweenOpaqueAndInvisible) {
  OverlayProperties p = Sprite(kSpriteFadePulse, 0, 0, 0, 10, 10);  // k = 1
  SpriteMotion m;
  m.Reset(p);
  for (int i = 1; i <= 100; ++i) ASSERT_NEAR(m.Step(p).alpha, 1.0f - i * 0.01f, 1e-5) << i;
  EXPECT_NEAR(m.Step(p).alpha, 0.01f, 1e-5);  // 99: back up
  EXPECT_NEAR(m.Step(p).alpha, 0.02f, 1e-5);
  // Step 12 gives k = 12 / 5 + 1 = 3.
  p = Sprite(kSpriteFadePulse, 12, 0, 0, 10, 10);
  m.Reset(p);
  EXPECT_NEAR(m.Step(p).alpha, 0.97f, 1e-5);
  // Without the pulse: the transparency of the low half.
  p = Sprite(0, 0, 0, 0, 10, 10);
  p.alpha_value = 25;
  m.Reset(p);
  EXPECT_NEAR(m.Step(p).alpha, 0.75f, 1e-5);
}

TEST(SpriteMotion, HorizontalFlipNarrowsToALineAndTurnsOver) {
  OverlayProperties p = Sprite(kSpriteFlipHorizontal, 0, 100, 20, 300, 80);
  SpriteMotion m;
  m.Reset(p);
  SpritePose pose;
  for (int i = 0; i < 100; ++i) pose = m.Step(p);
  EXPECT_EQ(pose.left, 200);  // a vertical line at x = 200
  EXPECT_EQ(pose.right, 200);
  for (int i = 0; i < 100; ++i) pose = m.Step(p);
  EXPECT_EQ(pose.left, 300);  // mirrored
  EXPECT_EQ(pose.right, 100);
  pose = m.Step(p);
  EXPECT_EQ(pose.left, 299);  // and back
  EXPECT_EQ(pose.top, 20);
  EXPECT_EQ(pose.bottom, 80);
  // Corners given right to left draw the picture mirrored; it narrows the
  // same way once the swing has turned at 0.
  p = Sprite(kSpriteFlipHorizontal, 0, 300, 20, 100, 80);
  m.Reset(p);
  m.Step(p);  // the first step turns the swing round at 0
  pose = m.Step(p);
  EXPECT_EQ(pose.left, 299);
  EXPECT_EQ(pose.right, 101);
}

TEST(SpriteMotion, VerticalFlipMovesTopAndBottom) {
  OverlayProperties p = Sprite(kSpriteFlipVertical, 0, 0, 0, 50, 60);
  SpriteMotion m;
  m.Reset(p);
  SpritePose pose;
  for (int i = 0; i < 30; ++i) pose = m.Step(p);
  EXPECT_EQ(pose.top, 30);
  EXPECT_EQ(pose.bottom, 30);
  EXPECT_EQ(pose.left, 0);
  EXPECT_EQ(pose.right, 50);
}

TEST(SpriteMotion, ZoomPulseKeepsTheProportions) {
  // After 10 steps d = 10 (9 for reversed corners, whose swing turns at 0
  // first) and the longer side moves by D = d * 2.
  struct {
    LONG x0, y0, x1, y1;
    LONG left, top, right, bottom;
  } cases[] = {
      {0, 0, 200, 100, 20, 10, 180, 90},   // wide, shrinking about the centre
      {0, 0, 100, 200, 10, 20, 90, 180},   // tall
      {200, 100, 0, 0, 182, 91, 18, 9},    // given right to left: R + D, L - D, T - d, B + d
      {100, 200, 0, 0, 91, 182, 9, 18},    // tall and reversed: R + d, L - d, T - D, B + D
  };
  for (const auto& k : cases) {
    OverlayProperties p = Sprite(kSpriteZoomPulse, 0, k.x0, k.y0, k.x1, k.y1);
    SpriteMotion m;
    m.Reset(p);
    SpritePose pose;
    for (int i = 0; i < 10; ++i) pose = m.Step(p);
    EXPECT_EQ(pose.left, k.left) << k.x0 << " " << k.y0;
    EXPECT_EQ(pose.top, k.top) << k.x0 << " " << k.y0;
    EXPECT_EQ(pose.right, k.right) << k.x0 << " " << k.y0;
    EXPECT_EQ(pose.bottom, k.bottom) << k.x0 << " " << k.y0;
  }
  // A rectangle without height has no ratio: nothing moves, nothing divides.
  OverlayProperties flat = Sprite(kSpriteZoomPulse | kSpriteFlipHorizontal, 0, 0, 50, 100, 50);
  SpriteMotion m;
  m.Reset(flat);
  for (int i = 0; i < 5; ++i) {
    SpritePose pose = m.Step(flat);
    EXPECT_EQ(pose.top, 50);
    EXPECT_EQ(pose.bottom, 50);
  }
}

TEST(SpriteMotion, ColoursFromHeightOrCycling) {
  OverlayProperties p = Sprite(0, 0, 0, 0, 10, 10);
  p.height = 0x00FF8000;  // red 0, green 0x80, blue 0xFF
  SpriteMotion m;
  m.Reset(p);
  SpritePose pose = m.Step(p);
  EXPECT_FLOAT_EQ(pose.red, 0.0f);
  EXPECT_FLOAT_EQ(pose.green, 128.0f / 255);
  EXPECT_FLOAT_EQ(pose.blue, 1.0f);
  // Cycling by 100 a frame: red 0 -> 100 -> 200 -> 255 (turns) -> 155;
  // blue 255 -> 255 (turns at once) -> 155.
  p.width = kSpriteColourCycle | (100 << 16);
  m.Reset(p);
  const int red[] = {100, 200, 255, 155, 55, 0, 100};
  const int blue[] = {255, 155, 55, 0, 100, 200, 255};
  for (int i = 0; i < 7; ++i) {
    pose = m.Step(p);
    EXPECT_NEAR(pose.red * 255, red[i], 1e-3) << i;
    EXPECT_NEAR(pose.blue * 255, blue[i], 1e-3) << i;
  }
}

}  // namespace
