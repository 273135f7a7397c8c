// The places a user works with in the editor's windows, as the tests under
// Xvfb click them: the main window's in its client pixels, the save
// wizard's in its own.
#pragma once
#include <array>

namespace xvfb_user {

namespace main_window {
// The skin's buttons along the top.
inline constexpr int kSaveVideo[2] = {10 + 48, 45 + 16};
inline constexpr int kOpenMedia[2] = {212 + 48, 45 + 16};
inline constexpr int kTextGroup[2] = {753 + 48, 45 + 16};
inline constexpr int kTransitionGroup[2] = {553 + 48, 45 + 16}, kTitleGroup[2] = {853 + 48, 45 + 16};
inline constexpr int kClose[2] = {939 + 9, 18 + 9};
// The edit tab at (11, 497): its buttons in the 24-pixel row on top, and its
// two page buttons.
inline constexpr int kProjectLoad[2] = {11 + 197 + 12, 497 + 12};
inline constexpr int kProjectSave[2] = {11 + 223 + 12, 497 + 12};
inline constexpr int kZoomIn[2] = {11 + 249 + 12, 497 + 12};
inline constexpr int kTimelineTab[2] = {11 + 45, 497 + 10}, kStoryboardTab[2] = {11 + 139, 497 + 10};
// The timeline (its page at (2, 24) under the tab row, the timeline 105
// pixels into it) and its rows' middles.
inline constexpr int kTimelineX = 11 + 2 + 105, kTimelineY = 497 + 24 + 2;
inline constexpr int kRulerY = kTimelineY + 10, kMainY = kTimelineY + 38, kCaptionY = kTimelineY + 110,
                     kMusicY = kTimelineY + 134;
// The preview panel at (10, 82): its cut button and its trim slider's end
// mark.
inline constexpr int kCutButton[2] = {10 + 298 + 12, 82 + 340 + 10};
inline constexpr int kEndMark[2] = {10 + 418, 82 + 323};
// The media group's tab bar at (453, 89), its pages at (2, 22) under the
// tab row; the movie and music lists show a file a row (its picture first,
// its cuts right of it), 90 pixels apart: the middle of a cell's picture.
inline constexpr int kListPageX = 453 + 2, kListPageY = 89 + 22;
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

namespace save_wizard {
inline constexpr int kWidth = 440, kHeight = 500;
// Its page lies at (26, 52).
inline constexpr int kPageX = 26, kPageY = 52;
inline constexpr int kVideoFileChoice[2] = {kPageX + 44 + 150, kPageY + 120 + 24};
// The settings page's format combo.
inline constexpr int kFormatCombo[2] = {kPageX + 200 + 75, kPageY + 32 + 8};
inline constexpr int kNext[2] = {178 + 42, 456 + 14};
}  // namespace save_wizard

}  // namespace xvfb_user
