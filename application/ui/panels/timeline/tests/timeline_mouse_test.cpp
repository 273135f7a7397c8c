// Editing the project with the mouse on the detailed timeline, as a user
// does: presses, drags and releases through the window layer's input, each
// drag mode as a table of mouse paths and the clip's place and length
// afterwards; the play cursor on the ruler; drops from the lists; following
// the preview's play position.
#include "backend/headless_backend.h"
#include "timeline_fixture.h"
#include "ui/controls/list_edit.h"
#include "ui/controls/list_item.h"
#include "ui/controls/list_messages.h"

using namespace timeline_test;
using vs::testing::PumpUntilIdle;

namespace {

// Rows' middles in view coordinates.
constexpr int kMainY = 38, kTransY = 62, kImageY = 86, kTextY = 110, kMusicY = 134, kRulerY = 10;

// Builds on the headless page of TimelineTest and needs clock_, which the base sets only when
// real_display_ is false. At the zoom set here a view x equals the time in ms divided by 100 while
// the origin is 0, so the paths and expected times below can be checked by eye: a clip from 2000
// to 6000 ms covers x 20 to 60.
class TimelineMouse : public TimelineTest {
 protected:
  void SetUp() override {
    // The base has to run first: Zoom writes to config_ and rescales the view of page_, and both
    // are created there.
    TimelineTest::SetUp();
    Zoom(10);  // 1 pixel = 100 ms
  }
  // Presses at the first point, moves through the others and releases at the last.
  void Drag(const std::vector<POINT>& path, bool ctrl = false, std::vector<int>* modes = nullptr) {
    // Ctrl goes down before the press and comes up after the release has been handled, so the view
    // sees it held for the whole gesture.
    if (ctrl) vs::testing::KeyDown(VK_CONTROL);
    vs::testing::MoveToWindow(&View(), path.front().x, path.front().y);
    vs::testing::MouseDown();
    PumpUntilIdle();
    // The mode is read after the queue has been emptied, once for the press and once for each
    // later point, so the list ends up as long as the path. The release adds no entry.
    if (modes) modes->push_back(View().DragMode());
    for (std::size_t i = 1; i < path.size(); ++i) {
      vs::testing::MoveToWindow(&View(), path[i].x, path[i].y);
      PumpUntilIdle();
      if (modes) modes->push_back(View().DragMode());
    }
    vs::testing::MouseUp();
    PumpUntilIdle();
    if (ctrl) vs::testing::KeyUp(VK_CONTROL);
    clock_->Advance(600);  // apart from the next press: no double click
  }
  // A path of one point presses and releases in the same place, with no mouse move in between.
  void Click(int x, int y) { Drag({{x, y}}); }
};

// A drag adds up steps from one mouse point to the next, and a step that would break a limit is
// dropped whole while the mouse point still advances. In "move back after the stop follows again"
// the clip starts at 1000: x 30 to 10 would give -1000 and is dropped, 10 to 5 gives 500, and 5 to
// 15 gives 1500. Measured from the press point, the last position would be 0 instead.
TEST_F(TimelineMouse, EveryDragModeAsMousePaths) {
  struct Case {
    const char* what;
    int type;                  // the dragged clip's type
    // The source value overwrites m_tmLength after the clip is added. It bounds how far an end can
    // be pulled out: the movie with 5000 of 6000 ms in use takes the step to 6000 and drops the
    // one to 6500.
    std::int32_t start, length, source;
    std::vector<POINT> path;
    bool ctrl;
    // 0 means no clip was hit, 4 and 5 a clip pressed and then moving, 6 and 7 the same for its
    // start, 8 and 9 for its end, and 10 a press with Ctrl. The odd code appears only once a step
    // has taken effect, so a refused first step still reads 4.
    std::vector<int> modes;    // after the press and after each move
    // The shortened end shows where the minimum lies: from 3000 ms the steps give 700, then 500,
    // then a refused 400, and 4 pixels back to the right give 900. The trimmed start behaves
    // alike: 5300 leaves 700 ms, 5700 would leave 300 and is refused, and 2 pixels back give 5100.
    std::int32_t newStart, newLength;
  } cases[] = {
      {"move a caption right", CLIP_TYPE_TEXT, 2000, 4000, 4000, {{40, kTextY}, {55, kTextY}, {70, kTextY}}, false,
       {4, 5, 5}, 5000, 4000},
      {"move a caption left stops at 0", CLIP_TYPE_TEXT, 2000, 4000, 4000,
       {{40, kTextY}, {30, kTextY}, {20, kTextY}, {10, kTextY}, {0, kTextY}}, false, {4, 5, 5, 5, 5}, 0, 4000},
      {"move back after the stop follows again", CLIP_TYPE_IMAGE, 1000, 4000, 4000,
       {{30, kImageY}, {10, kImageY}, {5, kImageY}, {15, kImageY}}, false, {4, 4, 5, 5}, 1500, 4000},
      {"trim a picture's start", CLIP_TYPE_IMAGE, 2000, 4000, 4000, {{25, kImageY}, {45, kImageY}}, false, {6, 7},
       4000, 2000},
      {"trim a start to the minimum and back", CLIP_TYPE_IMAGE, 2000, 4000, 4000,
       {{25, kImageY}, {58, kImageY}, {62, kImageY}, {60, kImageY}}, false, {6, 7, 7, 7}, 5100, 900},
      {"lengthen a caption's end", CLIP_TYPE_TEXT, 2000, 4000, 4000, {{55, kTextY}, {75, kTextY}}, false, {8, 9}, 2000,
       6000},
      {"shorten an end under the minimum", CLIP_TYPE_IMAGE, 5000, 3000, 3000,
       {{75, kImageY}, {52, kImageY}, {50, kImageY}, {49, kImageY}, {53, kImageY}}, false, {8, 9, 9, 9, 9}, 5000,
       900},
      {"a movie's end stops at its source length", CLIP_TYPE_MOVIE, 0, 5000, 6000,
       {{45, kMainY}, {55, kMainY}, {60, kMainY}}, false, {8, 9, 9}, 0, 6000},
      {"trim music's start", CLIP_TYPE_BGM, 0, 10000, 30000, {{5, kMusicY}, {25, kMusicY}}, false, {6, 7}, 2000, 8000},
      {"a press without a move changes nothing", CLIP_TYPE_TEXT, 2000, 4000, 4000, {{40, kTextY}, {40, kTextY}},
       false, {4, 4}, 2000, 4000},
      {"a start handle pressed and not moved", CLIP_TYPE_TEXT, 2000, 4000, 4000, {{21, kTextY}}, false, {6}, 2000,
       4000},
      {"Ctrl marks the clip and drags nothing", CLIP_TYPE_TEXT, 2000, 4000, 4000, {{40, kTextY}, {70, kTextY}}, true,
       {10, 10}, 2000, 4000},
      {"a press on another row finds nothing", CLIP_TYPE_TEXT, 2000, 4000, 4000, {{40, kImageY}, {70, kImageY}},
       false, {0, 0}, 2000, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one view, so each starts from an empty project. TimelinePresses() is state
    // held outside the fixture's own objects and is set back along with it, or one case's presses
    // could influence which clip the next one picks.
    clips_->ClearProject();
    TimelinePresses() = {};
    // The casts give the branches of the conditional a common type, since pointers to sibling
    // classes do not convert to each other. A type not named here falls through to a movie, so a
    // case for a further type needs its own branch.
    CClipBase* clip = c.type == CLIP_TYPE_TEXT    ? static_cast<CClipBase*>(Add<CClipText>(c.start, c.length))
                      : c.type == CLIP_TYPE_IMAGE ? static_cast<CClipBase*>(Add<CClipImage>(c.start, c.length))
                      : c.type == CLIP_TYPE_BGM   ? static_cast<CClipBase*>(Add<CClipBgm>(c.start, c.length))
                                                  : static_cast<CClipBase*>(Add<CClipMovie>(c.start, c.length));
    // Add never leaves m_tmLength below the played length and may keep a larger default, so the
    // case's exact value is set afterwards.
    clip->m_tmLength = c.source;
    std::vector<int> modes;
    Drag(c.path, c.ctrl, &modes);
    EXPECT_EQ(modes, c.modes);
    EXPECT_EQ(clip->m_tmStart.m_nTime, c.newStart);
    EXPECT_EQ(clip->GetPlayLength().m_nTime, c.newLength);
    // Whatever the gesture was, even one that hit nothing or only marked a clip, the release has
    // to bring the mode back to idle.
    EXPECT_EQ(View().DragMode(), DRAG_IDLE);
    if (c.ctrl) {
      EXPECT_EQ(clips_->PickedClip(), clip);
    }
  }
}

// Clips on the main track stay packed end to end, so a drop changes their order and not just one
// start. The half of the target clip under the mouse decides the side: C covers x 100 to 150, so
// 140 is past its middle at 125 and B goes after it, while 20 is before A's middle at 25 and B
// goes in front.
TEST_F(TimelineMouse, MainClipsSnapToTheClipUnderTheMouse) {
  auto* a = Add<CClipMovie>(0, 5000);
  auto* b = Add<CClipMovie>(5000, 5000);
  auto* c = Add<CClipMovie>(10000, 5000);
  main_.sent.clear();
  // B into the second half of C: it lands after C.
  Drag({{75, kMainY}, {140, kMainY}});
  EXPECT_EQ(a->m_tmStart.m_nTime, 0);
  EXPECT_EQ(c->m_tmStart.m_nTime, 5000);
  EXPECT_EQ(b->m_tmStart.m_nTime, 10000);
  EXPECT_EQ(clips_->IsModified(), 1);
  // The whole drag yields a single notice with the clip's new start. Neither the press nor the
  // moves report anything of their own.
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 10000, 0}}));
  EXPECT_EQ(View().CursorPosition(), 100) << "the cursor goes to the moved clip's start";
  // B (now last) into the first half of A: it lands first.
  Drag({{125, kMainY}, {60, kMainY}, {20, kMainY}});
  EXPECT_EQ(b->m_tmStart.m_nTime, 0);
  EXPECT_EQ(a->m_tmStart.m_nTime, 5000);
  EXPECT_EQ(c->m_tmStart.m_nTime, 10000);
}

// The gesture is written out instead of using Drag, because the pixels have to be read while the
// button is still down. The clip covers x 20 to 60 and its copy, 30 pixels further, 50 to 90: so
// 75 lies only in the copy and 45 only in the clip.
TEST_F(TimelineMouse, TheGhostShowsOnlyOnceTheDragCopyMoved) {
  Add<CClipText>(2000, 4000);
  const COLORREF cyanOverBackground = RGB(56, 235, 235);  // alpha 180 over grey 200
  auto ghostAt = [&](int x) {
    // A COLORREF keeps red in its lowest byte, then green, then blue. Red tells the ghost from the
    // bare background: it must be within 40 of 56, and the grey's 200 is far off. The tolerance
    // leaves room for rounding in the blending.
    const COLORREF p = Pixels().GetPixel(x, kTextY - 6);
    return std::abs(static_cast<int>(p & 0xFF) - static_cast<int>(cyanOverBackground & 0xFF)) < 40 &&
           (p >> 8 & 0xFF) > 200 && (p >> 16 & 0xFF) > 200;
  };
  vs::testing::MoveToWindow(&View(), 40, kTextY);
  vs::testing::MouseDown();
  PumpUntilIdle();
  EXPECT_EQ(View().DragMode(), DRAG_CLIP_PRESSED);
  EXPECT_FALSE(ghostAt(75));
  vs::testing::MoveToWindow(&View(), 70, kTextY);
  PumpUntilIdle();
  EXPECT_EQ(View().DragMode(), DRAG_CLIP_MOVING);
  // The drag works on a copy, and the clip in the project takes over the new start only at the
  // release.
  EXPECT_EQ(View().DragCopy().m_tmStart.m_nTime, 5000);
  EXPECT_TRUE(ghostAt(75)) << "the ghost at the drag copy's place (50 to 90)";
  EXPECT_FALSE(ghostAt(45)) << "the clip itself is not moved during the drag";
  vs::testing::MouseUp();
  PumpUntilIdle();
  EXPECT_FALSE(ghostAt(75)) << "the moved clip itself is drawn there now";
}

TEST_F(TimelineMouse, PressesConfineThePointerToTheRowUntilRelease) {
  Add<CClipText>(2000, 4000);
  vs::testing::MoveToWindow(&View(), 40, kTextY);
  vs::testing::MouseDown();
  PumpUntilIdle();
  // Row 4 is the caption row, y 99 to 121, with kTextY in its middle. GetClipCursor answers in
  // screen coordinates, so the row is converted before the two are compared.
  RECT confined{}, row = View().RowRectangle(4);
  View().ClientToScreen(&row);
  ASSERT_TRUE(GetClipCursor(&confined));
  EXPECT_EQ(confined.top, row.top);
  EXPECT_EQ(confined.bottom, row.bottom);
  EXPECT_EQ(GetCapture(), View().m_hWnd);
  EXPECT_EQ(View().CurrentCursor(), DetailCursor::kHand);
  vs::testing::MouseUp();
  PumpUntilIdle();
  ASSERT_TRUE(GetClipCursor(&confined));
  EXPECT_NE(confined.top, row.top) << "released with the button";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(View().CurrentCursor(), DetailCursor::kArrow);
}

// The array index is the drag mode itself, so the order of the entries matters, and a new mode
// needs both an entry here and a higher loop limit.
TEST_F(TimelineMouse, CursorShapesOfTheDragModes) {
  const DetailCursor shapes[] = {DetailCursor::kArrow,     DetailCursor::kUnchanged, DetailCursor::kUnchanged,
                                 DetailCursor::kUnchanged, DetailCursor::kHand,      DetailCursor::kHand,
                                 DetailCursor::kSizeWE,    DetailCursor::kSizeWE,    DetailCursor::kSizeWE,
                                 DetailCursor::kSizeWE,    DetailCursor::kAppStarting};
  for (int mode = 0; mode <= 10; ++mode) EXPECT_EQ(CursorOfDragMode(mode), shapes[mode]) << mode;
}

// The shape the pointer really shows (the headless back-end's), along mouse
// paths: after the press, after each move and after the release. After the
// press another shape is put up, so that modes which leave the shape alone
// (the ruler, the play cursor's handle) show it still.
TEST_F(TimelineMouse, PointerShapesAlongMousePaths) {
  using Shape = vs::PointerShape;
  // ShownCursor belongs to the headless back-end alone, so the test stops here if another back-end
  // is running.
  auto* screen = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(screen, nullptr);
  struct Case {
    const char* what;
    std::vector<POINT> path;
    bool ctrl;
    std::vector<Shape> shapes;  // after the press, then after each move
  } cases[] = {
      {"a clip pressed and moved shows the hand", {{40, kTextY}, {40, kTextY}, {55, kTextY}}, false,
       {Shape::kHand, Shape::kHand, Shape::kHand}},
      {"a start trimmed shows the double arrow", {{21, kTextY}, {30, kTextY}}, false, {Shape::kSizeWE, Shape::kSizeWE}},
      {"an end trimmed shows the double arrow", {{59, kTextY}, {75, kTextY}}, false, {Shape::kSizeWE, Shape::kSizeWE}},
      {"Ctrl on a clip shows the arrow with the hourglass", {{40, kTextY}, {50, kTextY}}, true,
       {Shape::kAppStarting, Shape::kAppStarting}},
      {"a press beside the clips keeps the arrow", {{150, kTextY}, {160, kTextY}}, false, {Shape::kArrow, Shape::kArrow}},
      {"the ruler leaves the shape alone", {{200, kRulerY}, {210, kRulerY}}, false, {Shape::kArrow, Shape::kNo}},
      {"the play cursor's handle leaves the shape alone", {{3, 15}, {3, 15}, {60, 15}}, false,
       {Shape::kArrow, Shape::kNo, Shape::kNo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clips_->ClearProject();
    TimelinePresses() = {};
    // The last case grabs the play cursor's handle at x 3, but the ruler case before it leaves the
    // cursor at about x 200. Resetting the view puts the handle back at the left edge.
    View().ResetView();
    Add<CClipText>(2000, 4000);
    PumpUntilIdle();
    std::vector<Shape> shapes;
    if (c.ctrl) vs::testing::KeyDown(VK_CONTROL);
    vs::testing::MoveToWindow(&View(), c.path.front().x, c.path.front().y);
    vs::testing::MouseDown();
    PumpUntilIdle();
    // Read before the other shape is put up, so this entry is what the press itself left. For the
    // ruler that is the arrow from the previous release, and the next entry is kNo because the
    // move did not touch it either.
    shapes.push_back(screen->ShownCursor());
    ::SetCursor(LoadCursor(nullptr, IDC_NO));
    for (std::size_t i = 1; i < c.path.size(); ++i) {
      vs::testing::MoveToWindow(&View(), c.path[i].x, c.path[i].y);
      PumpUntilIdle();
      shapes.push_back(screen->ShownCursor());
    }
    vs::testing::MouseUp();
    PumpUntilIdle();
    if (c.ctrl) vs::testing::KeyUp(VK_CONTROL);
    EXPECT_EQ(shapes, c.shapes);
    EXPECT_EQ(screen->ShownCursor(), Shape::kArrow) << "every release goes back to the arrow";
    clock_->Advance(600);
  }
}

// The notice carries the clip's start, 2000, and not the time under the mouse, which is 4000 at x
// 40. The play cursor goes to the same place, x 20.
TEST_F(TimelineMouse, ClickingAClipReportsItsStartOnce) {
  auto* text = Add<CClipText>(2000, 4000);
  main_.sent.clear();
  Click(40, kTextY);
  EXPECT_EQ(clips_->SelectedClip(), text);
  EXPECT_EQ(text->m_nClipState, CLIP_STATE_SELECTED);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_SELECTION_CHANGED, 2000, 1}}));
  EXPECT_EQ(View().CursorPosition(), 20);
  main_.sent.clear();
  Click(45, kTextY);
  EXPECT_TRUE(main_.sent.empty()) << "the same clip again reports nothing";
  // Empty space deselects.
  Click(300, kTextY);
  EXPECT_EQ(clips_->SelectedClip(), nullptr);
  EXPECT_EQ(text->m_nClipState, CLIP_STATE_NORMAL);
}

// x 45 is 4500 ms, which lies in both clips (2000 to 6000 and 3000 to 7000). Repeated presses at
// one spot move on to the next clip there and wrap round after the last. Each newly picked clip
// also puts the previous one back to its normal look.
TEST_F(TimelineMouse, PressesCycleThroughOverlappingClips) {
  auto* first = Add<CClipText>(2000, 4000);
  auto* second = Add<CClipText>(3000, 4000);
  std::vector<CClipBase*> picked;
  for (int i = 0; i < 3; ++i) {
    Click(45, kTextY);
    picked.push_back(clips_->SelectedClip());
  }
  EXPECT_EQ(picked, (std::vector<CClipBase*>{first, second, first}));
  EXPECT_EQ(first->m_nClipState, CLIP_STATE_SELECTED);
  EXPECT_EQ(second->m_nClipState, CLIP_STATE_NORMAL);
}

// Selection and look are kept apart: SelectedClip() changes, but the marked state, which the track
// header's eye buttons give to hidden clips, survives both picking and deselecting. Otherwise a
// click would make a clip look visible while its track is still hidden.
TEST_F(TimelineMouse, HiddenClipsKeepTheirLookWhenPicked) {
  auto* image = Add<CClipImage>(2000, 4000);
  image->m_nClipState = CLIP_STATE_MARKED;
  Click(40, kImageY);
  EXPECT_EQ(clips_->SelectedClip(), image);
  EXPECT_EQ(image->m_nClipState, CLIP_STATE_MARKED);
  Click(300, kImageY);
  EXPECT_EQ(image->m_nClipState, CLIP_STATE_MARKED);
}

// The handle is the cursor's image, 10 pixels wide from the cursor's x, so with the cursor at 200
// a press at 203 grabs it. While dragged, the cursor goes to the mouse's own x and the 3 pixels of
// the grab are not subtracted: x 250 reports 25000.
TEST_F(TimelineMouse, ThePlayCursorOnTheRuler) {
  main_.sent.clear();
  // A click away from the handle puts the cursor there.
  Click(200, kRulerY);
  EXPECT_EQ(View().CursorPosition(), 200);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_SELECTION_CHANGED, 20000, 1}}));
  // Dragging the handle reports each move, then the place at release.
  main_.sent.clear();
  std::vector<int> modes;
  vs::testing::MoveToWindow(&View(), 203, 15);
  vs::testing::MouseDown();
  PumpUntilIdle();
  modes.push_back(View().DragMode());
  vs::testing::MoveToWindow(&View(), 250, 15);
  PumpUntilIdle();
  modes.push_back(View().DragMode());
  EXPECT_EQ(View().CursorImageIndex(), 1);
  vs::testing::MoveToWindow(&View(), 80, 15);
  PumpUntilIdle();
  vs::testing::MouseUp();
  PumpUntilIdle();
  EXPECT_EQ(modes, (std::vector<int>{2, 3}));
  EXPECT_EQ(View().CursorImageIndex(), 0);
  EXPECT_EQ(View().CursorPosition(), 80);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CURSOR_MOVED, 25000, 0},
                                           {WM_TIMELINE_CURSOR_MOVED, 8000, 0},
                                           {WM_TIMELINE_SELECTION_CHANGED, 8000, 1}}));
  // Pressing the handle without moving it changes nothing.
  main_.sent.clear();
  // The drag above was made by hand, without the pause Drag adds at its end, so the clock is moved
  // on here to keep the next press from counting as a double click.
  clock_->Advance(600);
  Click(82, 15);
  EXPECT_TRUE(main_.sent.empty());
  EXPECT_EQ(View().CursorPosition(), 80);
}

// The notice carries the play position set here, 7000, and not the pressed clip's start of 2000.
// The recorder does not switch the preview back, so the whole drag runs in this state: one notice,
// no selection and no move.
TEST_F(TimelineMouse, WhileThePreviewShowsAnItemAPressOnlyAsksForTheProject) {
  auto* text = Add<CClipText>(2000, 4000);
  View().AutoScrollToPlayPosition(7000, 0);
  config_->m_nPreviewKind = 0;
  main_.sent.clear();
  Drag({{40, kTextY}, {70, kTextY}});
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 7000, 0}}));
  EXPECT_EQ(clips_->SelectedClip(), nullptr);
  EXPECT_EQ(text->m_tmStart.m_nTime, 2000);
}

class TimelineDrops : public TimelineMouse {
 protected:
  // Delivers a list's drop record with the pointer at a view point, as the
  // list does when a drag ends over the view.
  void Drop(CClipBase* clip, int x, int y) {
    // The record holds no position, so the pointer must already be in place when the message is
    // handled.
    vs::testing::MoveToWindow(&View(), x, y);
    PumpUntilIdle();
    record_.item_data = clip;
    record_.group_data = nullptr;
    // The message carries only the record's address. The record is a member and the queue is
    // emptied before returning, so it is still valid when the view reads it, and the next Drop can
    // fill it again.
    View().PostMessage(WM_LIST_ITEM_DROPPED, reinterpret_cast<WPARAM>(&record_), 0);
    PumpUntilIdle();
  }
  ListItemNotify record_;
};

// The expected starts come from two sources: the photo and the music use the mouse, the caption
// uses the play position. The photo at x 30 is at 3000 ms, inside "a", and so lands at that clip's
// end, 5000; the music at x 20 lands at 2000; the caption ignores x 400 and lands at 7000.
TEST_F(TimelineDrops, EachKindLandsOnItsOwnTrack) {
  Add<CClipMovie>(0, 5000, "a");
  Add<CClipMovie>(5000, 5000, "b");
  struct Case {
    const char* what;
    std::unique_ptr<CClipBase> listClip;
    int x, y;
    int track, list;
    std::int32_t start;  // where the copy lands
    std::vector<Sent> sent;
  };
  std::vector<Case> cases;
  auto make = [](CClipBase* c, std::int32_t length) {
    c->m_tmOut = length;
    c->m_tmLength = length;
    c->m_strName = "dropped";
    return std::unique_ptr<CClipBase>(c);
  };
  cases.push_back({"a photo at the time under the mouse: after the clip it falls in", make(new CClipPhoto, 4000), 30,
                   kMainY, CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 5000, {{WM_TIMELINE_CHANGED, 5000, 0}}});
  cases.push_back({"a caption at the play cursor, wherever the mouse is", make(new CClipText, 3000), 400, kMainY,
                   CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, 7000, {{WM_TIMELINE_CHANGED, 7000, 0}}});
  cases.push_back({"music on the main row lands on the music track", make(new CClipBgm, 9000), 20, kMainY,
                   CLIP_TRACK_AUDIO, CLIP_LIST_BGM, 2000, {{WM_TIMELINE_CHANGED, 2000, 0}}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every successful drop moves the play cursor to the new clip, so the position is set again
    // before each case.
    View().AutoScrollToPlayPosition(7000, 0);
    const int before = clips_->GetCount(c.track, c.list);
    main_.sent.clear();
    Drop(c.listClip.get(), c.x, c.y);
    ASSERT_EQ(clips_->GetCount(c.track, c.list), before + 1);
    CClipBase* added = nullptr;
    for (int i = 0; i < clips_->GetCount(c.track, c.list); ++i)
      if (clips_->GetAt(c.track, c.list, i)->m_strName == "dropped") added = clips_->GetAt(c.track, c.list, i);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, c.listClip.get()) << "the timeline holds a copy; the list keeps its clip";
    EXPECT_EQ(added->m_tmStart.m_nTime, c.start);
    EXPECT_EQ(main_.sent, c.sent);
    EXPECT_EQ(View().CursorPosition(), c.start / 100);
    // Renamed so that the search by name in a later case cannot find this copy again, should two
    // cases share a list.
    added->m_strName = "landed";
  }
}

// This covers the path that Drop skips: the list itself has to notice the drag and send its record
// to the view under the mouse. The button stays down across both windows, and passing over the
// view at x 200 must not report or insert anything.
TEST_F(TimelineDrops, AnItemDraggedFromAListWithTheMouseLands) {
  // A media list in a window of its own below the timeline; its photo is
  // dragged with the mouse and released over the main row at 3 s.
  Add<CClipMovie>(0, 5000, "a");
  Add<CClipMovie>(5000, 5000, "b");
  CWnd listWindow;
  ASSERT_TRUE(listWindow.CreateEx(0, "", "list", WS_POPUP | WS_VISIBLE, RECT{0, 400, 300, 520}, nullptr, 0));
  CListEdit list;
  ASSERT_TRUE(list.Create(MakeRect(5, 5, 200, 100), &listWindow, 55));
  list.m_itemWidth = 40;
  list.m_itemHeight = 30;
  list.SetGridLayout(2, 4);
  auto* photo = new CClipPhoto();
  photo->m_tmOut = 4000;
  photo->m_tmLength = 4000;
  photo->m_strName = "from the list";
  ASSERT_TRUE(list.AddItem(photo, "photo", skin_files::Solid(40, 30, RGB(0, 128, 0)), FALSE));
  list.UpdateScrollRange();
  PumpUntilIdle();
  const RECT item = list.GetItemRect(0);
  main_.sent.clear();
  // The item is pressed at its middle, with the rectangle in the list's own coordinates, which is
  // also what MoveToWindow takes.
  vs::testing::MoveToWindow(&list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  vs::testing::MouseDown();
  PumpUntilIdle();
  vs::testing::MoveToWindow(&View(), 200, kMainY);
  PumpUntilIdle();
  vs::testing::MoveToWindow(&View(), 30, kMainY);
  PumpUntilIdle();
  vs::testing::MouseUp();
  PumpUntilIdle();
  ASSERT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 3);
  const CClipBase* landed = nullptr;
  for (int i = 0; i < 3; ++i)
    if (clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i)->m_strName == "from the list")
      landed = clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i);
  ASSERT_NE(landed, nullptr);
  EXPECT_NE(landed, photo) << "the list keeps its clip";
  EXPECT_EQ(landed->m_tmStart.m_nTime, 5000) << "after the clip the mouse was over";
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 5000, 0}}));
  EXPECT_EQ(list.GetItem(0)->m_data, photo);
}

TEST_F(TimelineDrops, TitlesAreReportedJustBeforeTheirStart) {
  Add<CClipMovie>(0, 5000);
  CClipTitle title;
  title.m_nSubKind = TITLE_SUBKIND_OPENING;
  title.m_tmOut = 4000;
  title.m_tmLength = 4000;
  main_.sent.clear();
  Drop(&title, 30, kMainY);
  ASSERT_EQ(main_.sent.size(), 1u);
  EXPECT_EQ(main_.sent[0].message, WM_TIMELINE_CHANGED);
  const CClipBase* added = clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0);
  ASSERT_EQ(added->m_nClipType, CLIP_TYPE_TITLE);
  // The time sent is 10 ms before the title's start but never below 0: a start of 5000 would give
  // 4990, and a start of 0 gives 0. Without the limit a negative time would turn into a huge value
  // in the unsigned WPARAM.
  EXPECT_EQ(static_cast<int>(main_.sent[0].w), std::max(0, added->m_tmStart.m_nTime - 10));
}

// The three drops are a transition the project refuses, a record without a clip and a message
// without a record. The notices are checked once at the end, so one from any of the three fails
// the test.
TEST_F(TimelineDrops, RefusedAndEmptyDropsChangeNothing) {
  Add<CClipMovie>(0, 5000);
  CClipTrans transition;  // on the first main clip: refused
  transition.m_tmOut = 1000;
  main_.sent.clear();
  Drop(&transition, 20, kTransY);
  Drop(nullptr, 20, kMainY);
  View().PostMessage(WM_LIST_ITEM_DROPPED, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(main_.sent.empty());
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS), 0);
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 1);
}

TEST_F(TimelineDrops, ADropFarRightRevealsTheNewClip) {
  // The view is 830 pixels wide, or 83 s at this zoom. A position outside it makes the origin jump
  // to put the cursor at the left edge, while one inside leaves the origin alone.
  View().AutoScrollToPlayPosition(200000, 0);  // cursor at 2000 px: the view follows
  ASSERT_EQ(View().Origin(), -2000);
  View().AutoScrollToPlayPosition(0, 0);       // and back to the start
  ASSERT_EQ(View().Origin(), 0);
  CClipText caption;
  caption.m_tmOut = 3000;
  View().AutoScrollToPlayPosition(150000, 0);  // cursor beyond the view: O := -1500
  // Sent with the scroll bar's handle, because the view ignores scrolling from other controls.
  // SendMessage returns after handling, so the origin can be read at once: -1500 + 830 = -670.
  View().SendMessage(WM_HSCROLL, SB_PAGELEFT,
                     reinterpret_cast<LPARAM>(View().GetDlgItem(CEditDetailCtrl::kScrollBarId)->m_hWnd));
  ASSERT_EQ(View().Origin(), -670) << "a page (83 s) back: the cursor's time lies at the visible end";
  // The mouse's x of 100 plays no part, since a caption goes to the play position.
  Drop(&caption, 100, kTextY);
  // The caption at 150 s lies beyond the visible end: revealed 20 s after the left edge.
  EXPECT_EQ(View().Origin(), -(1500 - 200));
  // The caption ends at 150 + 3 s, so the total length must have grown to take it in.
  EXPECT_GE(View().TotalLength(), 153);
}

// The share of the cursor's step that the view follows depends on where the new cursor position
// falls in the view before it scrolls. From 200 to 450 with origin -100 the cursor reaches x 350
// of 830, or 42 %, so the view moves 7 tenths of 250, which is 175.
TEST_F(TimelineMouse, FollowingThePlayingPreview) {
  // A project longer than the view (83 s at zoom 10) follows the cursor.
  Add<CClipBgm>(0, 300000);
  View().AutoScrollToPlayPosition(10000, 300000);  // cursor 0 -> 100, in the left quarter
  EXPECT_EQ(View().CursorPosition(), 100);
  EXPECT_EQ(View().Origin(), -50) << "half the cursor's movement";
  View().AutoScrollToPlayPosition(20000, 300000);  // 100 -> 200 at 18 %: half again
  EXPECT_EQ(View().Origin(), -100);
  View().AutoScrollToPlayPosition(45000, 300000);  // 200 -> 450 at 42 %: 7 tenths
  EXPECT_EQ(View().Origin(), -100 - 175);
  View().AutoScrollToPlayPosition(50000, 300000);  // 450 -> 500 at 27 %
  EXPECT_EQ(View().Origin(), -275 - 35);
  // In the right quarter the view moves twice as far as the cursor.
  View().AutoScrollToPlayPosition(0, 0);
  // With 0 as the second argument the view does not follow, which puts the cursor in the right
  // quarter while the origin stays 0.
  View().AutoScrollToPlayPosition(70000, 0);  // cursor 700 without following
  ASSERT_EQ(View().Origin(), 0);
  View().AutoScrollToPlayPosition(71000, 300000);  // 700 -> 710 at 85 %
  EXPECT_EQ(View().Origin(), -20);
  // A project shorter than the view never scrolls along.
  View().AutoScrollToPlayPosition(0, 0);
  // The second argument decides here, not the clips: the 300 s of music are still in the project,
  // but 80 s make 800 pixels, which fit in the view's 830.
  for (int p = 0; p <= 80000; p += 5000) {
    View().AutoScrollToPlayPosition(p, 80000);
    EXPECT_EQ(View().Origin(), 0) << p;
  }
}

}  // namespace
