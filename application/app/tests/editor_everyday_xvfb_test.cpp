// What a new user does every few minutes with the editor on a real display
// (run under Xvfb with the SDL2 back-end), driven with xdotool: a project of
// one red movie made here with ffmpeg is opened through the desktop's file
// chooser; a face is chosen from the caption page's font list and the bold
// button clicked at once, which must act; a transition is dragged onto the
// drop strip under the effect pick lists, which lists it (and shows only
// with those lists); the movie is selected on the timeline and deleted with
// the Delete key, which empties the main row and the preview's picture. A
// screenshot of each step is kept in the output folder.
//
// Environment: VISTREL_EVERYDAY_PROGRAM (the editor), VISTREL_EVERYDAY_OUT
// (screenshots, media, the project and the private home).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "clips/clip_movie.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "gfx/bitmap.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;
using namespace main_window;

constexpr std::int32_t kMovieMs = 4000;
constexpr COLORREF kMovieRed = RGB(0xC0, 0x20, 0x20);

// The caption group's basic page: its font list and bold button.
constexpr int kPageX = kListPageX, kPageY = kListPageY;
constexpr int kFontList[2] = {kPageX + 92 + 100, kPageY + 103 + 7};
constexpr int kBold[2] = {kPageX + 17 + 10, kPageY + 163 + 10};
// The media and image groups' buttons, the shape page's tab; the
// transition page's first effect.
constexpr int kFileGroup[2] = {450 + 48, 45 + 16}, kImageGroup[2] = {652 + 48, 45 + 16};
constexpr std::array<int, 2> kShapeTab = GroupTab(3);
constexpr int kFirstTransition[2] = {kPageX + 12 + 42, kPageY + 7 + 31};
// The drop strip's item area (460 x 63 inside the strip) and its first slot.
constexpr int kStripItems[4] = {kDropStripAt[0] + kDropItemsAt[0], kDropStripAt[1] + kDropItemsAt[1], 460, 63};
constexpr int kFirstSlot[2] = {kStripItems[0] + 46, kStripItems[1] + 31};
// The save wizard's Cancel button.
constexpr int kWizardCancel[2] = {308, 467};
// The preview's picture.
constexpr int kVideo[4] = {45, 90, 360, 270};

bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; }

struct Session : EditorSession {
  bool projectOpen = false;

  std::vector<COLORREF> Rect(const int (&r)[4]) const { return ScreenArea(X(r[0]), Y(r[1]), r[2], r[3]); }
  int RedInVideo() const {
    const std::vector<COLORREF> pixels = Rect(kVideo);
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), Reddish));
  }
  // The look of a button, the pointer away from it.
  std::vector<COLORREF> Unhovered(const int (&at)[2]) const {
    MoveTo(X(at[0] + 150), Y(at[1] + 150));
    const int button[4] = {at[0] - 8, at[1] - 8, 16, 16};
    WaitUntilStill(button, 200);
    return ScreenArea(X(button[0]), Y(button[1]), button[2], button[3]);
  }
};

Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_EVERYDAY_PROGRAM", "VISTREL_EVERYDAY_OUT"))
        << "VISTREL_EVERYDAY_PROGRAM and VISTREL_EVERYDAY_OUT are needed";
    const std::string movie = (s.media / "red.mp4").string();
    ASSERT_TRUE(MakeColourMovie(movie, "0xC02020", kMovieMs / 1000));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, movie, kMovieMs);
    ASSERT_TRUE(WriteProject(clips, s.out / "red.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(EditorEveryday, Step1_TheEditorStartsAndOpensAMovie) {
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.OpenProject(s.out / "red.vpj")) << "no clip on the main row";
  EXPECT_TRUE(WaitFor([&] { return s.RedInVideo() > 1000; }, 20)) << "the preview does not show the movie";
  s.Shot("project-opened");
  s.projectOpen = true;
}

// The list closes on the click that chooses; the user's next click, on the
// bold button a moment later, counts: once, with no second try.
TEST(EditorEveryday, Step2_AClickRightAfterTheFontListClosesActs) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  s.ClickAndWaitRepaint(kTextGroup, kRightPanel);
  const std::vector<COLORREF> plain = s.Unhovered(kBold);
  const auto below = [&] { return ScreenArea(s.X(kFontList[0] - 40), s.Y(kFontList[1] + 12), 60, 100); };
  const auto closed = below();
  s.Click(kFontList);
  ASSERT_TRUE(WaitFor([&] { return below() != closed; }, 10)) << "the font list did not open";
  const int list[4] = {kFontList[0] - 40, kFontList[1] + 12, 60, 100};
  s.WaitUntilStill(list);
  // The entry under the chosen one.
  const int entry[2] = {kFontList[0] - 40, kFontList[1] - 7 + 29 + 17 * 5};
  MoveTo(s.X(entry[0]), s.Y(entry[1]));
  s.WaitUntilStill(list);
  s.Shot("font-list-open");
  Xdotool({"click", "1"});
  Sleep(50);
  MoveTo(s.X(kBold[0]), s.Y(kBold[1]));
  Xdotool({"click", "1"});
  ASSERT_TRUE(WaitFor([&] { return below() == closed; }, 10)) << "the font list did not close";
  WaitFor([&] { return s.Unhovered(kBold) != plain; }, 10);
  s.Shot("bold-clicked-right-after");
  EXPECT_NE(s.Unhovered(kBold), plain) << "the click right after the list closed was lost";
}

// The save wizard's format list: MP4 clicked in it, and the frame size
// list under it clicked a moment later opens.
TEST(EditorEveryday, Step3_TheFrameSizeListOpensRightAfterMp4IsChosen) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  const std::string wizard = s.OpenWindow(kSaveVideo, "Vistrel", save_wizard::kWidth, save_wizard::kHeight);
  ASSERT_FALSE(wizard.empty()) << "Save opened no wizard";
  const Geometry w = GeometryOf(wizard);
  WaitUntilDrawn(w.x, w.y, w.width, w.height);
  const int page[4] = {w.x + save_wizard::kPageX, w.y + save_wizard::kPageY, 388, 377};
  const auto index = ScreenArea(page[0], page[1], page[2], page[3]);
  ClickAt(w.x + save_wizard::kVideoFileChoice[0], w.y + save_wizard::kVideoFileChoice[1]);
  ASSERT_TRUE(WaitUntilPainted(page[0], page[1], page[2], page[3], index)) << "no format page";
  const int format[2] = {w.x + save_wizard::kFormatCombo[0], w.y + save_wizard::kFormatCombo[1]};
  const std::string list = ClickForNewWindow(format[0], format[1]);
  ASSERT_FALSE(list.empty()) << "the format list did not open";
  const Geometry l = GeometryOf(list);
  // Its second entry, MP4 (entries of 17 pixels from 2).
  MoveTo(l.x + 40, l.y + 2 + 17 + 8);
  WaitUntilPainted(l.x, l.y, l.width, l.height, {}, 10, 100);
  s.Shot("format-list-open");
  const std::vector<std::string> before = VisibleWindows();
  Xdotool({"click", "1"});
  Sleep(50);
  const int frameSize[2] = {w.x + save_wizard::kPageX + 200 + 75, w.y + save_wizard::kPageY + 104 + 8};
  MoveTo(frameSize[0], frameSize[1]);
  Xdotool({"click", "1"});
  std::string opened;
  const bool shown = WaitFor([&] {
    for (const std::string& window : VisibleWindows())
      if (std::find(before.begin(), before.end(), window) == before.end()) opened = window;
    return !opened.empty();
  }, 5);
  s.Shot("frame-size-clicked-right-after");
  EXPECT_TRUE(shown) << "the click right after the format list closed was lost";
  // The list closed with a click beside it, the wizard with its Cancel.
  ClickAt(w.x + 20, w.y + 460);
  WaitFor([&] { return !Shown(opened); }, 10);
  ClickAt(w.x + kWizardCancel[0], w.y + kWizardCancel[1]);
  EXPECT_TRUE(WaitWindowGone("Vistrel", save_wizard::kWidth, save_wizard::kHeight, 10));
}

// An effect dragged from its pick list onto the drop strip under it is
// listed there (a copy of it, in the first slot); the strip belongs to the
// effect groups and is not shown with the media lists.
TEST(EditorEveryday, Step4_ATransitionDroppedOnTheDropStripIsListedThere) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  s.ClickAndWaitRepaint(kTransitionGroup, kRightPanel);
  const std::vector<COLORREF> empty = s.Rect(kStripItems);
  s.Shot("transition-group");
  const auto slot = [&] { return ScreenArea(s.X(kFirstSlot[0] - 30), s.Y(kFirstSlot[1] - 20), 60, 40); };
  const auto before = slot();
  s.Drag(kFirstTransition, kFirstSlot);
  ASSERT_TRUE(WaitFor([&] { return slot() != before; }, 10)) << "nothing landed on the drop strip";
  s.WaitUntilStill(kStripItems);
  s.Shot("transition-on-the-strip");
  // The slot shows the effect's picture, the pick list's first item's: a
  // dark red to red blend, where the empty slot was grey.
  const auto red = [](const std::vector<COLORREF>& pixels) {
    return std::count_if(pixels.begin(), pixels.end(),
                         [](COLORREF c) { return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 40; });
  };
  EXPECT_EQ(red(before), 0);
  EXPECT_GT(red(slot()), 60 * 40 / 3) << "the slot does not show the transition's picture";
  // The image group's shape page shows the strip too, under its option
  // boxes (named after their flags).
  s.ClickAndWaitRepaint(kImageGroup, kRightPanel);
  s.ClickAndWaitRepaint({kShapeTab[0], kShapeTab[1]}, kRightPanel);
  s.Shot("shape-page-with-strip");
  EXPECT_GT(red(slot()), 60 * 40 / 3) << "the strip with its transition is not shown on the shape page";
  // With the media group the strip's place shows no strip.
  s.ClickAndWaitRepaint(kFileGroup, kRightPanel);
  s.Shot("media-group");
  EXPECT_NE(s.Rect(kStripItems), empty) << "an empty strip under the media lists";
}

// The only clip selected on the timeline and deleted with the Delete key:
// the main row is empty and the preview no longer shows the movie.
TEST(EditorEveryday, Step5_DeletingTheLastClipEmptiesThePreview) {
  if (!s.projectOpen) GTEST_SKIP() << "no project open";
  ASSERT_GT(s.RedInVideo(), 1000) << "the preview does not show the movie";
  const int clip[2] = {kTimelineX + 10, kMainY};
  const auto row = [&] { return ScreenArea(s.X(kTimelineX), s.Y(kMainY), 40, 1); };
  const auto shown = row();
  const int timeline[4] = {kTimelineX, kTimelineY, 500, 150};
  s.ClickAndWaitRepaint(clip, timeline);
  s.Shot("clip-selected");
  Xdotool({"windowfocus", "--sync", s.window});
  Keys({"Delete"});
  ASSERT_TRUE(WaitFor([&] { return row() != shown && s.RedInVideo() == 0; }, 10))
      << (row() == shown ? "the clip is still on the main row" : "the preview still shows the deleted movie");
  s.WaitUntilStill(kVideo);
  s.Shot("last-clip-deleted");
  EXPECT_EQ(s.RedInVideo(), 0);
}

}  // namespace
