// The detailed timeline on a real X display (the SDL2 back-end under Xvfb),
// worked with xdotool as a user would: the cursor image the X server shows
// (read back with XFixes) is the hand while a clip is dragged, the double
// arrow while its start is trimmed, and the arrow again after each release.
#include "base/run_program.h"
#include "timeline_fixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <compare>
#include <functional>
#include <string>
#include <vector>

using namespace timeline_test;

namespace {

constexpr int kTextY = 110;  // the caption row's middle, in view coordinates

struct CursorImage {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;
  bool operator==(const CursorImage&) const = default;
};

class TimelineCursorOnX : public TimelineTest {
 protected:
  TimelineCursorOnX() { real_display_ = true; }
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "run under xvfb-run";
    int event_base = 0, error_base = 0;
    ASSERT_TRUE(XFixesQueryExtension(display_, &event_base, &error_base));
    TimelineTest::SetUp();
    ASSERT_EQ(vs::CurrentBackend()->Name(), "sdl2");
    Zoom(10);  // 1 pixel = 100 ms
  }
  void TearDown() override {
    TimelineTest::TearDown();
    if (display_) XCloseDisplay(display_);
  }

  CursorImage Shown() {
    CursorImage out;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display_)) {
      out.width = image->width;
      out.height = image->height;
      out.pixels.assign(image->pixels, image->pixels + image->width * image->height);
      XFree(image);
    }
    return out;
  }
  // Pumps the program's messages until `done`, within a wide bound.
  bool PumpUntil(const std::function<bool()>& done) {
    return vs::testing::PumpUntil(done, std::chrono::seconds(15));
  }
  // The image once the server shows what the program asked for (the shape
  // goes through SDL and the server, the image through another connection).
  CursorImage ShownWhen(const std::function<bool(const CursorImage&)>& wanted) {
    CursorImage image;
    PumpUntil([&] { return wanted(image = Shown()); });
    return image;
  }
  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(vs::RunProgram(args).exit_code, 0) << args[1];
  }
  void MoveTo(int x, int y) {
    POINT p{x, y};
    View().ClientToScreen(&p);
    Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)});
    // On until the program has seen the pointer there.
    ASSERT_TRUE(PumpUntil([&] {
      POINT at{};
      return GetCursorPos(&at) && at.x == p.x && at.y == p.y;
    })) << "the pointer at " << x << ", " << y;
  }

  Display* display_ = nullptr;
};

TEST_F(TimelineCursorOnX, TheXCursorFollowsTheDragModes) {
  Add<CClipText>(2000, 4000);  // 20 to 60 on the caption row
  vs::testing::PumpUntilIdle();
  // Idle over the view: the arrow. Pumped until the program saw the pointer.
  MoveTo(150, kTextY);
  const CursorImage arrow = ShownWhen([](const CursorImage& i) { return i.width > 0; });
  ASSERT_GT(arrow.width, 0);

  // A clip pressed and dragged: the hand.
  MoveTo(40, kTextY);
  Xdotool({"mousedown", "1"});
  ASSERT_TRUE(PumpUntil([&] { return View().DragMode() == DRAG_CLIP_PRESSED; }));
  const CursorImage hand = ShownWhen([&](const CursorImage& i) { return !(i == arrow); });
  EXPECT_NE(hand, arrow) << "the pressed clip shows another shape than the arrow";
  MoveTo(55, kTextY);
  ASSERT_TRUE(PumpUntil([&] { return View().DragMode() == DRAG_CLIP_MOVING; }));
  EXPECT_EQ(Shown(), hand) << "the hand stays during the drag";
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(PumpUntil([&] { return View().DragMode() == DRAG_IDLE; }));
  EXPECT_EQ(ShownWhen([&](const CursorImage& i) { return i == arrow; }), arrow) << "the release shows the arrow";

  // The clip's start edge (now at 35) pressed: the horizontal double arrow.
  MoveTo(36, kTextY);
  Xdotool({"mousedown", "1"});
  ASSERT_TRUE(PumpUntil([&] { return View().DragMode() == DRAG_START_PRESSED; }));
  const CursorImage sizing = ShownWhen([&](const CursorImage& i) { return !(i == arrow); });
  EXPECT_NE(sizing, arrow);
  EXPECT_NE(sizing, hand);
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(PumpUntil([&] { return View().DragMode() == DRAG_IDLE; }));
  EXPECT_EQ(ShownWhen([&](const CursorImage& i) { return i == arrow; }), arrow);
}

}  // namespace
