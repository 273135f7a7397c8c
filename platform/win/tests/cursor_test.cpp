// Pointer shapes on the headless back-end: the class cursor of the window
// under the pointer, a parent choosing the shape over its children, the
// capture window deciding during a drag, WM_SETCURSOR's place before the
// mouse message, and the cursor functions themselves.
#include <gtest/gtest.h>

#include <ostream>

#include "backend/headless_backend.h"
#include "ctl/controls.h"
#include "win/ui_testing.h"

using namespace vs::testing;
using Shape = vs::PointerShape;

namespace vs {
// Lets a failed expectation print the shape's number. It stands in the enum's own namespace, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& o, PointerShape s) { return o << "shape " << static_cast<int>(s); }
}  // namespace vs

namespace {

// The defaulted comparison lets a test check a whole recorded sequence, order included, with one
// EXPECT_EQ.
struct Seen {
  UINT message;
  WPARAM w;
  LPARAM l;
  bool operator==(const Seen&) const = default;
};

// Records the pointer's messages; may choose the shape itself (answer) and
// hold the capture while its button is down.
class Pointed : public CWnd {
 public:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Recorded before anything is answered, so a message that the branch below ends still shows up
    // in the log.
    if (m == WM_SETCURSOR || m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) seen.push_back({m, w, l});
    if (m == WM_SETCURSOR && answer) {
      ::SetCursor(answer);
      // TRUE ends the search for a shape. When the question came up from a child, the child's
      // class cursor is then not applied.
      return TRUE;
    }
    if (m == WM_LBUTTONDOWN && capture_on_press) SetCapture();
    if (m == WM_LBUTTONUP && capture_on_press) ReleaseCapture();
    return CWnd::WindowProc(m, w, l);
  }
  // Only the cursor questions, in the order they came, for tests that don't care about the mouse
  // messages between them.
  std::vector<Seen> SetCursors() const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.message == WM_SETCURSOR) out.push_back(s);
    return out;
  }
  std::vector<Seen> seen;
  HCURSOR answer = nullptr;
  bool capture_on_press = false;
};

// A top-level with a child of each kind of class cursor, side by side.
class CursorTest : public ::testing::Test {
 protected:
  // The top-level sits at the screen's origin, so a screen point is also a point in its client
  // area. The four children stand in one row, 80 pixels wide with gaps of 20 between them, and the
  // test points rely on these rectangles.
  void SetUp() override {
    StartHeadlessUi();
    vs::RegisterStandardControls();
    vs::RegisterWindowClass("CursorTestHand", nullptr, 0, LoadCursor(nullptr, IDC_HAND));
    // A class registered with a null cursor is not the same as the empty class name used for
    // plain_: the first leaves the shape alone, the second shows the arrow.
    vs::RegisterWindowClass("CursorTestOwn", nullptr, 0, nullptr);
    screen_ = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(top_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 500, 200}, nullptr, 0));
    ASSERT_TRUE(plain_.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 90, 90}, &top_, 1));
    edit_ = vs::CreateWindowFromClass(0, "EDIT", "", WS_CHILD | WS_VISIBLE, RECT{110, 10, 190, 90}, &top_, 2);
    ASSERT_NE(edit_, nullptr);
    ASSERT_TRUE(hand_.CreateEx(0, "CursorTestHand", "", WS_CHILD | WS_VISIBLE, RECT{210, 10, 290, 90}, &top_, 3));
    ASSERT_TRUE(own_.CreateEx(0, "CursorTestOwn", "", WS_CHILD | WS_VISIBLE, RECT{310, 10, 390, 90}, &top_, 4));
    // Lets the messages of creation run out before a test starts to record or move the pointer.
    PumpUntilIdle();
  }
  void TearDown() override { StopHeadlessUi(); }
  // Moves the pointer as a user would, then asks the back-end, so the value is what reached the
  // screen and not just what the layer remembers.
  Shape ShapeAt(int x, int y) {
    MoveMouse(x, y);
    return screen_->ShownCursor();
  }
  vs::HeadlessBackend* screen_ = nullptr;
  Pointed top_, plain_, hand_, own_;
  HWND edit_ = nullptr;
};

// The steps form one path and can't be reordered: a window without a class cursor keeps the shape
// of the step before. At (350, 50) that is the hand from (250, 50), and at (360, 40) the I-beam
// from (160, 40).
TEST_F(CursorTest, ThePointerShowsTheClassCursorOfTheWindowUnderIt) {
  struct Step {
    const char* what;
    POINT at;
    Shape shape;
  } steps[] = {
      {"a window of a class without a cursor of its own shows the arrow", {50, 50}, Shape::kArrow},
      {"an edit shows the I-beam", {150, 50}, Shape::kIBeam},
      {"a class with the hand", {250, 50}, Shape::kHand},
      {"a class without a cursor leaves the shape as it was", {350, 50}, Shape::kHand},
      {"the top-level's own area", {450, 150}, Shape::kArrow},
      {"again the edit", {160, 40}, Shape::kIBeam},
      {"and the class without a cursor keeps the I-beam", {360, 40}, Shape::kIBeam},
  };
  for (const Step& s : steps) EXPECT_EQ(ShapeAt(s.at.x, s.at.y), s.shape) << s.what;
}

TEST_F(CursorTest, WindowsAreAskedBeforeTheMouseMessageWithTheHitAndTheMessage) {
  MoveMouse(250, 50);
  // The first move has already brought the pointer into the window, so the log starts clean with
  // the pointer inside.
  hand_.seen.clear();
  MoveMouse(255, 55);
  MouseDown();
  MouseUp();
  // Mouse messages carry client coordinates: the screen point (255, 55) less the window's corner
  // at (210, 10) gives (45, 45).
  const LPARAM at = MAKELPARAM(45, 45);
  const WPARAM self = reinterpret_cast<WPARAM>(hand_.m_hWnd);
  // Each mouse message is preceded by its own question, whose high word names that message. The
  // button flag is set on the press and already gone on the release.
  EXPECT_EQ(hand_.seen, (std::vector<Seen>{{WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
                                          {WM_MOUSEMOVE, 0, at},
                                          {WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
                                          {WM_LBUTTONDOWN, MK_LBUTTON, at},
                                          {WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
                                          {WM_LBUTTONUP, 0, at}}));
  // The default handling asked the parent on behalf of the child.
  const std::vector<Seen> asked = top_.SetCursors();
  ASSERT_FALSE(asked.empty());
  // The first parameter is still the child's handle, not the parent's, so a parent can tell whose
  // area the pointer is over.
  EXPECT_EQ(asked.back(), (Seen{WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_LBUTTONUP)}));
}

TEST_F(CursorTest, AParentAnsweringTrueChoosesTheShapeOverItsChildren) {
  top_.answer = LoadCursor(nullptr, IDC_SIZEALL);
  EXPECT_EQ(ShapeAt(150, 50), Shape::kSizeAll) << "not the edit's I-beam";
  EXPECT_EQ(ShapeAt(250, 50), Shape::kSizeAll) << "not the hand";
  // With no answer set, the parent falls through to its default handling, and the same two points
  // show the children's cursors again.
  top_.answer = nullptr;
  EXPECT_EQ(ShapeAt(150, 50), Shape::kIBeam) << "a parent leaving it to the default: the child's class cursor";
  EXPECT_EQ(ShapeAt(250, 50), Shape::kHand);
}

TEST_F(CursorTest, TheCaptureWindowChoosesTheShapeDuringADrag) {
  plain_.capture_on_press = true;
  MoveMouse(50, 50);
  MouseDown();
  // Cleared after the press, so that the logs hold just what the move during the drag causes.
  plain_.seen.clear();
  hand_.seen.clear();
  MoveMouse(250, 50);  // over the hand's window, the button still down
  EXPECT_EQ(GetCapture(), plain_.m_hWnd);
  EXPECT_EQ(plain_.SetCursors(), (std::vector<Seen>{{WM_SETCURSOR, reinterpret_cast<WPARAM>(plain_.m_hWnd),
                                                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)}}));
  EXPECT_TRUE(hand_.SetCursors().empty());
  EXPECT_EQ(screen_->ShownCursor(), Shape::kArrow) << "the capture window's class cursor, not the hand";
  MouseUp();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(ShapeAt(252, 52), Shape::kHand) << "after the release the window under the pointer decides again";
}

TEST_F(CursorTest, BehindAModalDialogThePointerIsTheArrow) {
  Pointed other;
  // Lies at y 300 to 400, below top_, which ends at 200, so the two top-levels never compete for a
  // point.
  ASSERT_TRUE(other.CreateEx(0, "CursorTestHand", "", WS_POPUP | WS_VISIBLE, RECT{0, 300, 100, 400}, nullptr, 0));
  EXPECT_EQ(ShapeAt(50, 350), Shape::kHand);
  // A modal dialog disables its owner; disabling the window directly gives the same state without
  // running a dialog.
  other.EnableWindow(FALSE);
  // A detour over the edit changes the shape to the I-beam. The arrow expected next can then be
  // neither the earlier hand nor a leftover.
  EXPECT_EQ(ShapeAt(150, 50), Shape::kIBeam);
  other.seen.clear();
  EXPECT_EQ(ShapeAt(50, 350), Shape::kArrow);
  EXPECT_TRUE(other.seen.empty());
}

TEST_F(CursorTest, TheCursorFunctions) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow) << "one handle per standard cursor";
  EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr) << "the program has no cursors of its own";
  // The IDC_ names compare directly with the shape shown, so one loop checks the handle, the
  // back-end and GetCursor for each.
  for (auto id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_APPSTARTING, IDC_HAND, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE,
                  IDC_SIZENESW, IDC_SIZEALL, IDC_NO, IDC_CROSS}) {
    HCURSOR c = LoadCursor(nullptr, id);
    ASSERT_NE(c, nullptr);
    ::SetCursor(c);
    EXPECT_EQ(screen_->ShownCursor(), id);
    EXPECT_EQ(GetCursor(), c);
  }
  ::SetCursor(arrow);
  EXPECT_EQ(::SetCursor(wait), arrow) << "the previous one comes back";
  // A null cursor hides the pointer and, like any other, returns the one it replaces.
  EXPECT_EQ(::SetCursor(nullptr), wait);
  EXPECT_EQ(screen_->ShownCursor(), Shape::kHidden);
  EXPECT_EQ(GetCursor(), nullptr);
  // The back-end hears only of changes, however often the pointer moves.
  ShapeAt(250, 50);
  // Counted after the pointer has reached the hand, because going from hidden to hand is a change
  // itself. The twenty moves that follow, x 220 to 239, stay inside that window.
  const std::size_t changes = screen_->CursorChanges();
  for (int i = 0; i < 20; ++i) ShapeAt(220 + i, 50);
  EXPECT_EQ(screen_->CursorChanges(), changes);
  EXPECT_EQ(screen_->ShownCursor(), Shape::kHand);
}

}  // namespace
