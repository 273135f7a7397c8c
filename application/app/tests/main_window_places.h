// The places a user works with in the editor's windows, as the tests under
// Xvfb click them: the main window's in its client pixels, the pop-ups'
// and the save wizard's in their own. Each is a point inside a part the
// skin's layout places (the `...At` origins, held to the generated layout
// by main_window_places_test).
#pragma once
#include <array>

namespace xvfb_user {

namespace main_window {
// Where the layout puts the parts: the top row's buttons, the panels, and
// inside them the edit tab's buttons (x in its tab row), the preview's cut
// button and trim slider, and the time display.
inline constexpr int kSaveAt[2] = {10, 45}, kOpenAt[2] = {212, 45}, kTextGroupAt[2] = {753, 45},
                     kTransGroupAt[2] = {551, 45}, kTitleGroupAt[2] = {854, 45}, kCloseAt[2] = {939, 18};
inline constexpr int kPreviewAt[2] = {10, 82}, kMediaBarAt[2] = {453, 89}, kEditTabAt[2] = {11, 497};
inline constexpr int kProjectLoadX = 197, kProjectSaveX = 223, kZoomInX = 249;
inline constexpr int kCutAt[2] = {298, 340}, kTrimAt[2] = {8, 320}, kTrimWidth = 418;
inline constexpr int kTimeDisplayAt[2] = {18, 348};
// What the preview paints below its buttons: the bottom strip and the
// banner's frame (420 x 26); the drop strip's item area inside the strip.
inline constexpr int kBottomStripAt[2] = {0, 289}, kBannerFrameAt[2] = {7, 371}, kBannerFrameSize[2] = {420, 26};
inline constexpr int kDropStripAt[2] = {453, 381}, kDropItemsAt[2] = {24, 22};

// The right panel: the group buttons along the top and the group's pages
// under them, the drop strip included.
inline constexpr int kRightPanel[4] = {kMediaBarAt[0], kTransGroupAt[1], 505, 450};

// The skin's buttons along the top.
inline constexpr int kSaveVideo[2] = {kSaveAt[0] + 48, kSaveAt[1] + 16};
inline constexpr int kOpenMedia[2] = {kOpenAt[0] + 48, kOpenAt[1] + 16};
inline constexpr int kTextGroup[2] = {kTextGroupAt[0] + 48, kTextGroupAt[1] + 16};
inline constexpr int kTransitionGroup[2] = {kTransGroupAt[0] + 48, kTransGroupAt[1] + 16},
                     kTitleGroup[2] = {kTitleGroupAt[0] + 48, kTitleGroupAt[1] + 16};
inline constexpr int kClose[2] = {kCloseAt[0] + 9, kCloseAt[1] + 9};
// The edit tab: its buttons in the 24-pixel row on top, and its two page
// buttons.
inline constexpr int kProjectLoad[2] = {kEditTabAt[0] + kProjectLoadX + 12, kEditTabAt[1] + 12};
inline constexpr int kProjectSave[2] = {kEditTabAt[0] + kProjectSaveX + 12, kEditTabAt[1] + 12};
inline constexpr int kZoomIn[2] = {kEditTabAt[0] + kZoomInX + 12, kEditTabAt[1] + 12};
inline constexpr int kTimelineTab[2] = {kEditTabAt[0] + 45, kEditTabAt[1] + 10},
                     kStoryboardTab[2] = {kEditTabAt[0] + 139, kEditTabAt[1] + 10};
// The timeline (its page at (2, 24) under the tab row, the timeline 105
// pixels into it) and its rows' middles.
inline constexpr int kTimelineX = kEditTabAt[0] + 2 + 105, kTimelineY = kEditTabAt[1] + 24 + 2;
inline constexpr int kRulerY = kTimelineY + 10, kMainY = kTimelineY + 38, kCaptionY = kTimelineY + 110,
                     kMusicY = kTimelineY + 134;
// The edit tab's page under its tab row.
inline constexpr int kTimelinePage[4] = {kEditTabAt[0] + 2, kEditTabAt[1] + 24, 930, 170};
// The preview panel: its cut button and its trim slider's end mark (8
// pixels inside the slider's right end).
inline constexpr int kCutButton[2] = {kPreviewAt[0] + kCutAt[0] + 12, kPreviewAt[1] + kCutAt[1] + 10};
inline constexpr int kEndMark[2] = {kPreviewAt[0] + kTrimAt[0] + kTrimWidth - 8, kPreviewAt[1] + kTrimAt[1] + 3};
// The media group's tab bar, its pages at (2, 22) under the tab row; the
// movie and music lists show a file a row (its picture first, its cuts
// right of it), 90 pixels apart: the middle of a cell's picture.
inline constexpr int kListPageX = kMediaBarAt[0] + 2, kListPageY = kMediaBarAt[1] + 22;
constexpr std::array<int, 2> MovieCell(int row, int cut) {
  return {kListPageX + 13 + 52 + 120 * cut, kListPageY + 8 + 40 + 90 * row};
}
// A group's tabs, 92 pixels apart along its tab bar.
constexpr std::array<int, 2> GroupTab(int tab) { return {453 + 10 + 92 * tab + 46, 89 + 10}; }
// The storyboard fills the edit tab's page as the timeline does: its cards
// 133 pixels apart from x 20, between y 31 and 111; the transition slot in
// the gap after card `card`.
inline constexpr int kStoryboardX = 11 + 2, kStoryboardY = 497 + 24;
constexpr std::array<int, 2> StoryboardGap(int card) { return {kStoryboardX + 133 * card + 139, kStoryboardY + 70}; }
}  // namespace main_window

// The colour pop-up of the colour buttons: its cells (15 pixels, 20 apart
// from (14, 52)), "no colour" and "other colour" (the desktop's chooser);
// the balloon tail chooser with its right tail.
namespace colour_popup {
inline constexpr int kWidth = 224, kHeight = 180;
constexpr std::array<int, 2> Cell(int i) { return {14 + (i % 10) * 20 + 7, 52 + (i / 10) * 20 + 7}; }
inline constexpr int kNone[2] = {9 + 50, 142 + 14}, kOther[2] = {114 + 50, 142 + 14};
}  // namespace colour_popup
namespace tail_chooser {
inline constexpr int kWidth = 224, kHeight = 110, kRight[2] = {152 + 30, 50 + 22};
}  // namespace tail_chooser

// The indicator the main window shows while files load.
namespace loading_indicator {
inline constexpr int kWidth = 260, kHeight = 60;
}  // namespace loading_indicator

namespace save_wizard {
inline constexpr int kWidth = 440, kHeight = 500;
// Its page lies at (26, 52); where the layout puts the index page's video
// file button, the settings page's format combo and the frame's Next.
inline constexpr int kPageX = 26, kPageY = 52;
inline constexpr int kVideoFileAt[2] = {44, 120}, kFormatAt[2] = {200, 32}, kNextAt[2] = {178, 456};
inline constexpr int kVideoFileChoice[2] = {kPageX + kVideoFileAt[0] + 150, kPageY + kVideoFileAt[1] + 24};
inline constexpr int kFormatCombo[2] = {kPageX + kFormatAt[0] + 75, kPageY + kFormatAt[1] + 8};
inline constexpr int kNext[2] = {kNextAt[0] + 42, kNextAt[1] + 14};
}  // namespace save_wizard

}  // namespace xvfb_user
