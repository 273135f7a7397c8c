// A new user edits clips through their property dialogs on a real display
// (Xvfb, the SDL2 back-end), driven with xdotool: a project of a movie, a
// photo and music made here with ffmpeg is opened; the movie's dialog is
// opened from the storyboard's context menu and its cut and volume changed
// with the keys and the mouse; the photo's and the music's from the
// timeline's; Escape and the close button leave a clip as it was; the
// timeline shows the new lengths at once. The project is exported to MP4
// through the save wizard and ffmpeg reads back the movie's cut (the first
// picture is the in-point's), its volume (volumedetect against the source)
// and the photo's length; the project is saved, the program quits, and the
// values come back when it starts again and opens the project. A second
// project leads a photo in with a transition and lays a picture over the
// movie: the transition's dialog opened with a double click on the
// storyboard's slot, the overlay's from the timeline's menu, their effects,
// lengths, start and transparency changed; Escape and Cancel change
// nothing; the export's fade length and the overlay's transparency are
// measured from its decoded pictures; saved, quit and opened again, the
// values stay. The steps share one session and run in order; a screenshot
// of each is kept.
//
// Environment: VISTREL_PROPERTY_PROGRAM (the editor), VISTREL_PROPERTY_OUT
// (screenshots, media, the project and the private home).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "effects/define_effect.h"
#include "files/project_file.h"
#include "gfx/bitmap.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "shell_command.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;

// The project: a 6 s movie, a 3 s photo after it, 4 s of music from 0.
constexpr std::int32_t kMovieMs = 6000, kPhotoMs = 3000, kMusicMs = 4000;
// What the dialogs set: the movie cut to 1 s .. 5 s at half volume, the
// photo 2 s long, the music starting at 1 s.
constexpr std::int32_t kIn = 1000, kOut = 5000, kVolume = 50, kNewPhotoMs = 2000, kMusicStart = 1000;
// The transition and overlay project (the same movie length and photo): a
// 1 s wipe into the photo, a basic picture over the movie from 1 s for 3 s;
// what the dialogs set: a 2 s fade, the overlay a frame, half transparent,
// from 1.5 s for 2.5 s.
constexpr std::int32_t kTripTransMs = 1000, kTripImageStart = 1000, kTripImageMs = 3000;
constexpr std::int32_t kNewTransMs = 2000, kTransparency = 50, kNewImageStart = 1500, kNewImageMs = 2500;

// Places in the main window's client pixels (see the editor's other Xvfb
// tests): the edit tab at (11, 497), the timeline 105 pixels into its page
// (20 pixels a second once zoomed in three times), the storyboard's first
// card.
using namespace main_window;
constexpr int kFirstCard[2] = {11 + 2 + 60, 497 + 24 + 60};
// The storyboard's slot between its first two cards (the transition into
// the second), and the timeline's transition and image rows.
constexpr int kFirstSlot[2] = {11 + 2 + 139, 497 + 24 + 70};
constexpr int kTransY = kTimelineY + 62, kImageY = kTimelineY + 86;
constexpr int kPixelsPerSecond = 20;
// The movie list's first row: its file's picture and its first cut.
constexpr int kMovieRow[2] = {MovieCell(0, 0)[0], MovieCell(0, 0)[1]};
constexpr int kMovieCut[2] = {MovieCell(0, 1)[0], MovieCell(0, 1)[1]};

// Places in a property dialog (320 x 340): the time fields' hour digits,
// the volume slider and the buttons.
constexpr int kDialogW = 320, kDialogH = 340;
constexpr int kStartField[2] = {140 + 8, 72 + 8}, kEndField[2] = {140 + 8, 104 + 8};
constexpr int kLengthField[2] = {140 + 8, 136 + 8}, kMusicTrackField[2] = {140 + 8, 247 + 8};
constexpr int kVolumeY = 177, kVolumeLeft = 160, kVolumeThumb = 15, kVolumeWidth = 133;
constexpr int kSaveButton[2] = {70 + 42, 296 + 14}, kCloseButton[2] = {292 + 9, 9 + 9};
constexpr int kCancelButton[2] = {166 + 42, 296 + 14};
// The transition dialog's effect list and length; the overlay dialog's
// kind and effect lists, its transparency slider (as wide as the volume's)
// and its length and start.
constexpr int kTransEffect[2] = {140 + 75, 62 + 11}, kTransLength[2] = {140 + 8, 104 + 8};
constexpr int kImageKind[2] = {140 + 75, 56 + 11}, kImageEffect[2] = {140 + 75, 86 + 11};
constexpr int kTransparencyY = 150, kTransparencyLeft = 160;
constexpr int kImageLength[2] = {140 + 8, 168 + 8}, kImageStart[2] = {140 + 8, 247 + 8};

struct Session : EditorSession {
  bool open = false;
  COLORREF empty = 0;

  // The last second of the main or music row that shows a clip.
  int RowEnd(int y) {
    const vs::Bitmap shot = GrabScreen();
    int last = -1;
    for (int x = X(kTimelineX); x < X(kTimelineX + 400); ++x)
      if (shot.GetPixel(x, Y(y)) != empty) last = x - X(kTimelineX);
    return last;
  }
  // Zooms in, a click at a time once the last one has shown, until the main
  // row of `seconds` is 20 pixels a second long (a busy program may drop a
  // click).
  void ZoomUntilTheMainRowEndsAt(int seconds) {
    for (int i = 0; i < 10 && std::abs(RowEnd(kMainY) - seconds * kPixelsPerSecond) > 3; ++i) {
      const int before = RowEnd(kMainY);
      // Apart by more than the double-click time: a second click on the
      // same spot sooner would be a double click, which the button ignores.
      Sleep(600);
      Click(kZoomIn);
      WaitFor([&] { return RowEnd(kMainY) != before; }, 5);
    }
  }
  // The first pixel of the music row that shows its clip.
  int RowStart(int y) {
    const vs::Bitmap shot = GrabScreen();
    for (int x = X(kTimelineX); x < X(kTimelineX + 400); ++x)
      if (shot.GetPixel(x, Y(y)) != empty) return x - X(kTimelineX);
    return -1;
  }
};
Session s;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_PROPERTY_PROGRAM", "VISTREL_PROPERTY_OUT"))
        << "VISTREL_PROPERTY_PROGRAM and VISTREL_PROPERTY_OUT are needed";
    const std::string ff = "ffmpeg -loglevel error -y ";
    const std::string m = s.media.string() + "/";
    // The movie's picture turns its hue, so every second looks different;
    // its tone (440 Hz) and the music's (1500 Hz) are told apart by filters.
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i 'color=c=0x2070A0:size=160x120:rate=25,hue=H=t*1.5' -f lavfi -i "
                         "'sine=frequency=440:sample_rate=44100' -t 6 -pix_fmt yuv420p -c:v libx264 -c:a aac -ac 2 "
                         "-shortest '" + m + "kite.mp4'"));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=0xC06030:size=160x120 -frames:v 1 '" + m + "sand.jpg'"));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i 'sine=frequency=1500:sample_rate=44100' -t 4 -ac 2 '" + m + "song.wav'"));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, m + "kite.mp4", kMovieMs);
    AddMediaClip(clips, new CClipPhoto, m + "sand.jpg", kPhotoMs);
    AddMediaClip(clips, new CClipBgm, m + "song.wav", kMusicMs);
    ASSERT_TRUE(WriteProject(clips, s.out / "kite.vpj"));
    MakeTripProject(m);
  }
  // The transition and overlay project: a still-coloured 6 s movie, the
  // 3 s photo led into by a 1 s wipe, and the first basic picture over the
  // movie, with the library's names and ids so that it opens cleanly.
  void MakeTripProject(const std::string& m) {
    ASSERT_TRUE(RunCommand("ffmpeg -loglevel error -y -f lavfi -i 'color=c=0x2070A0:size=320x240:rate=25' -f lavfi -i "
                      "'sine=frequency=440:sample_rate=44100' -t 6 -pix_fmt yuv420p -c:v libx264 -c:a aac -ac 2 "
                      "-shortest '" + m + "sea.mp4'"));
    CDefineEffect library(s.program.parent_path().string() + "/");
    library.LoadEffectLibrary();
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, m + "sea.mp4", kMovieMs);
    CClipBase* photo = new CClipPhoto;
    AddMediaClip(clips, photo, m + "sand.jpg", kPhotoMs);
    auto* wipe = new CClipTrans;
    wipe->m_nSubKind = 0;
    wipe->m_nEffectIndex = 1;
    wipe->m_strName = wipe->m_strName2 = library.GetTransName(1);
    wipe->m_llEffectId = library.GetId(TRANS_BASE, 1);
    wipe->m_tmLength = wipe->m_tmOut = kTripTransMs;
    wipe->SetLinkedClip(photo);
    photo->SetLinkedClip(wipe);
    clips.AddClip(wipe);
    auto* picture = new CClipImage;
    picture->m_nSubKind = IMAGE_SUBKIND_BASE;
    picture->m_nEffectIndex = 0;
    picture->m_strName = picture->m_strName2 = library.GetImageBaseName(0);
    picture->m_llEffectId = library.GetImageBaseId(0);
    picture->m_tmStart = kTripImageStart;
    picture->m_tmLength = picture->m_tmOut = kTripImageMs;
    clips.AddClip(picture);
    ASSERT_TRUE(WriteProject(clips, s.out / "trip.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// A context menu opens with its top-left corner at the pointer, or higher
// when it would reach past the screen's bottom; its first entry's middle
// lies 13 pixels down. The storyboard's first entry is the
// property command; the timeline's opens a submenu of the clips under the
// pointer, beside the menu's right edge.
void PickFirstEntry(int x, int y) { ClickAt(x + 40, EditorSession::MenuTop(y) + 13); }
void PickFirstOfSubmenu(int x, int y) {
  ClickAt(EditorSession::OpenFirstSubmenu(x, y) + 40, EditorSession::MenuTop(y) + 13);
}

// The property dialog once shown and drawn; empty when none came.
std::string WaitForDialog() {
  const std::string dialog = WaitForWindow("Vistrel", kDialogW, kDialogH, 20);
  if (!dialog.empty()) {
    const Geometry d = GeometryOf(dialog);
    WaitUntilDrawn(d.x, d.y, d.width, d.height);
  }
  return dialog;
}

// Opens the property dialog of the clip at the point from its context menu.
// The dialog's window, empty when none came.
std::string OpenDialog(int x, int y, const std::function<void(int, int)>& pick, const std::string& step) {
  ClickAt(x, y);
  // The clip shown selected.
  WaitUntilPainted(x - 60, y - 12, 120, 24, {}, 10, 100);
  if (!EditorSession::OpenContextMenu(x, y)) Sleep(500);
  s.Shot(step + "-menu");
  pick(x, y);
  const std::string dialog = WaitForDialog();
  s.Shot(step + (dialog.empty() ? "-no-dialog" : "-dialog"));
  return dialog;
}
const auto kStoryboardMenu = PickFirstEntry;
const auto kTimelineMenu = PickFirstOfSubmenu;

// Opens the property dialog of the clip at the point with a double click.
std::string OpenByDoubleClick(int x, int y, const std::string& step) {
  MoveTo(x, y);
  Sleep(700);  // apart from any click before
  Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  const std::string dialog = WaitForDialog();
  s.Shot(step + (dialog.empty() ? "-no-dialog" : "-dialog"));
  return dialog;
}
// Picks an entry of a dialog's drop-down list as a user does: a click opens
// it, the keys walk (from the top with enough Ups) and Enter chooses. The
// list's window had the keyboard: the dialog gets it back.
void PickInList(const std::string& dialog, const int (&list)[2], int entry) {
  const Geometry d = GeometryOf(dialog);
  const std::string opened = ClickForNewWindow(d.x + list[0], d.y + list[1]);
  if (opened.empty()) Sleep(400);
  std::vector<std::string> keys{"key", "--delay", "60"};
  for (int i = 0; i < 30; ++i) keys.push_back("Up");
  for (int i = 0; i < entry; ++i) keys.push_back("Down");
  keys.push_back("Return");
  Xdotool(keys);
  if (opened.empty() || !WaitFor([&] { return !Shown(opened); }, 10)) Sleep(400);
  Xdotool({"windowfocus", "--sync", dialog});
  Sleep(200);
}

// Types a time into a dialog's field as a user does: a click on its hours,
// Tab to the seconds (each field's text is selected on the way), the
// seconds and, after Tab, the hundredths.
void TypeTime(const Geometry& d, const int (&field)[2], const std::string& seconds, const std::string& hundredths) {
  ClickAt(d.x + field[0], d.y + field[1]);
  Sleep(200);
  Xdotool({"key", "--delay", "80", "ctrl+a", "0", "0", "Tab", "ctrl+a", "0", "0", "Tab"});
  Xdotool({"type", "--delay", "80", seconds});
  Xdotool({"key", "--delay", "80", "Tab"});
  Xdotool({"type", "--delay", "80", hundredths});
  WaitUntilPainted(d.x, d.y, d.width, d.height, {}, 10, 100);
}

bool Gone(const std::string& dialog) { return WaitWindowGone("Vistrel", kDialogW, kDialogH, 20) && !dialog.empty(); }

class PropertyDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.open) GTEST_SKIP() << "no project open in the editor";
  }
};

TEST(PropertyDialogsStart, Step01_TheEditorOpensTheProject) {
  ASSERT_TRUE(s.Start()) << "no main window";
  s.Shot("started");
  s.Click(kTimelineTab);
  s.WaitUntilStill(kTimelinePage);
  s.empty = GrabScreen().GetPixel(s.X(kTimelineX + 380), s.Y(kMainY));
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", s.out / "kite.vpj"));
  ASSERT_TRUE(WaitFor([&] { return s.RowEnd(kMainY) > 0; }, 60)) << "no clips on the main row";
  s.ZoomUntilTheMainRowEndsAt(9);
  ASSERT_TRUE(WaitFor([&] { return std::abs(s.RowEnd(kMainY) - 9 * kPixelsPerSecond) <= 3; }, 10))
      << "the main row does not show 9 s: " << s.RowEnd(kMainY);
  s.Shot("project-opened");
  s.open = true;
}

TEST_F(PropertyDialogs, Step02_TheMovieCutAndVolumeFromTheStoryboard) {
  s.ClickAndWaitRepaint(kStoryboardTab, kTimelinePage);
  const std::string dialog = OpenDialog(s.X(kFirstCard[0]), s.Y(kFirstCard[1]), kStoryboardMenu, "storyboard-movie");
  ASSERT_FALSE(dialog.empty()) << "no movie dialog from the storyboard";
  const Geometry d = GeometryOf(dialog);
  TypeTime(d, kStartField, "01", "00");
  TypeTime(d, kEndField, "05", "00");
  // Half volume: the slider's thumb put halfway with a click.
  const int room = kVolumeWidth - kVolumeThumb;
  ClickAndWaitRepaint(d.x + kVolumeLeft + kVolumeThumb / 2 + room * kVolume / 100, d.y + kVolumeY, d.x + kVolumeLeft,
                      d.y + kVolumeY - 10, kVolumeWidth, 20);
  s.Shot("movie-values");
  Keys({"Return"});
  ASSERT_TRUE(Gone(dialog)) << "Enter did not close the dialog";
  s.Shot("storyboard-after-movie");
  s.Click(kTimelineTab);
  ASSERT_TRUE(WaitFor([&] { return std::abs(s.RowEnd(kMainY) - 7 * kPixelsPerSecond) <= 3; }, 10))
      << "the timeline does not show the 4 s movie and the photo after it: " << s.RowEnd(kMainY);
  s.Shot("timeline-after-movie");
}

TEST_F(PropertyDialogs, Step03_ThePhotoLengthFromTheTimeline) {
  const std::string dialog =
      OpenDialog(s.X(kTimelineX + 5 * kPixelsPerSecond), s.Y(kMainY), kTimelineMenu, "timeline-photo");
  ASSERT_FALSE(dialog.empty()) << "no photo dialog from the timeline";
  const Geometry d = GeometryOf(dialog);
  TypeTime(d, kLengthField, "02", "00");
  s.Shot("photo-values");
  ClickAt(d.x + kSaveButton[0], d.y + kSaveButton[1]);
  ASSERT_TRUE(Gone(dialog)) << "Save did not close the dialog";
  ASSERT_TRUE(WaitFor([&] { return std::abs(s.RowEnd(kMainY) - 6 * kPixelsPerSecond) <= 3; }, 10))
      << "the main row does not end at 6 s: " << s.RowEnd(kMainY);
  s.Shot("timeline-after-photo");
}

TEST_F(PropertyDialogs, Step04_TheMusicStartFromTheTimeline) {
  const std::string dialog =
      OpenDialog(s.X(kTimelineX + 1 * kPixelsPerSecond), s.Y(kMusicY), kTimelineMenu, "timeline-music");
  ASSERT_FALSE(dialog.empty()) << "no music dialog from the timeline";
  const Geometry d = GeometryOf(dialog);
  TypeTime(d, kMusicTrackField, "01", "00");
  s.Shot("music-values");
  Keys({"Return"});
  ASSERT_TRUE(Gone(dialog));
  ASSERT_TRUE(WaitFor([&] { return std::abs(s.RowStart(kMusicY) - 1 * kPixelsPerSecond) <= 3; }, 10))
      << "the music does not start at 1 s: " << s.RowStart(kMusicY);
  s.Shot("timeline-after-music");
}

TEST_F(PropertyDialogs, Step05_EscapeAndTheCloseButtonChangeNothing) {
  const int mainEnd = s.RowEnd(kMainY);
  // The movie's end typed shorter, then Escape.
  std::string dialog = OpenDialog(s.X(kTimelineX + 2 * kPixelsPerSecond), s.Y(kMainY), kTimelineMenu, "escape");
  ASSERT_FALSE(dialog.empty());
  Geometry d = GeometryOf(dialog);
  TypeTime(d, kEndField, "03", "00");
  // A click on the storyboard's tab follows Escape within a moment: it
  // counts, read after the dialog has ended and not swallowed as the main
  // window gets the keyboard back.
  MoveTo(s.X(kStoryboardTab[0]), s.Y(kStoryboardTab[1]));
  Xdotool({"key", "Escape", "sleep", "0.02", "click", "1"});
  ASSERT_TRUE(Gone(dialog)) << "Escape did not close the dialog";
  EXPECT_TRUE(WaitFor([&] { return s.RowEnd(kMainY) != mainEnd; }, 5)) << "the click right after Escape was lost";
  s.Shot("storyboard-right-after-escape");
  s.Click(kTimelineTab);
  ASSERT_TRUE(WaitFor([&] { return s.RowEnd(kMainY) == mainEnd; }, 10)) << "the timeline did not come back";
  // The photo's length typed longer, then the close button.
  dialog = OpenDialog(s.X(kTimelineX + 5 * kPixelsPerSecond), s.Y(kMainY), kTimelineMenu, "close-button");
  ASSERT_FALSE(dialog.empty());
  d = GeometryOf(dialog);
  TypeTime(d, kLengthField, "09", "00");
  ClickAt(d.x + kCloseButton[0], d.y + kCloseButton[1]);
  ASSERT_TRUE(Gone(dialog)) << "the close button did not close the dialog";
  Sleep(500);
  EXPECT_EQ(s.RowEnd(kMainY), mainEnd) << "a cancelled dialog changed the main row";
  s.Shot("after-cancels");
}

TEST_F(PropertyDialogs, Step05b_ACutOfTheMovieListFromItsMenu) {
  // The movie loaded into the list, played there, a range marked on the trim
  // slider and cut: the cut shows right of its file.
  const auto cell = [&](const int (&at)[2]) { return Area(GrabScreen(), s.X(at[0] - 20), s.Y(at[1] - 15), 40, 30); };
  const auto emptyCut = cell(kMovieCut);
  const auto emptyRow = cell(kMovieRow);
  ASSERT_TRUE(s.ChooseFile(kOpenMedia, "Open File", s.media / "kite.mp4"));
  ASSERT_TRUE(WaitFor([&] { return cell(kMovieRow) != emptyRow; }, 60)) << "the movie is not in the list";
  s.WaitUntilStill(kRightPanel, 200);
  s.Shot("list-loaded");
  const auto cutButton = [&] { return Area(GrabScreen(), s.X(kCutButton[0] - 10), s.Y(kCutButton[1] - 8), 20, 16); };
  const auto disabled = cutButton();
  MoveTo(s.X(kMovieRow[0]), s.Y(kMovieRow[1]));
  Sleep(100);
  Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  MoveTo(s.X(600), s.Y(300));
  const bool playing = WaitFor([&] { return cutButton() != disabled; }, 30);
  s.Shot("list-movie-in-preview");
  ASSERT_TRUE(playing) << "the cut button stays disabled";
  MoveTo(s.X(kEndMark[0]), s.Y(kEndMark[1]));
  Xdotool({"mousedown", "1"});
  for (int dx : {20, 50, 80, 100}) {
    MoveTo(s.X(kEndMark[0] - dx), s.Y(kEndMark[1]));
    Sleep(60);
  }
  Xdotool({"mouseup", "1"});
  const int trim[4] = {kPreviewAt[0] + kTrimAt[0], kPreviewAt[1] + kTrimAt[1] - 6, kTrimWidth, 20};
  s.WaitUntilStill(trim, 150);
  s.Shot("list-range-marked");
  s.Click(kCutButton);
  ASSERT_TRUE(WaitFor([&] { return cell(kMovieCut) != emptyCut; }, 20)) << "no cut under the movie";
  s.Shot("list-cut");
  // Its dialog from the list's menu: the volume put at a quarter, Enter; the
  // dialog opened again shows the slider where it was left.
  const RECT volume{kVolumeLeft, kVolumeY - 6, kVolumeLeft + kVolumeWidth, kVolumeY + 6};
  std::string dialog = OpenDialog(s.X(kMovieCut[0]), s.Y(kMovieCut[1]), kStoryboardMenu, "list-cut");
  ASSERT_FALSE(dialog.empty()) << "no movie dialog from the list";
  Geometry d = GeometryOf(dialog);
  const auto slider = [&] { return Area(GrabScreen(), d.x + volume.left, d.y + volume.top, RectWidth(volume), RectHeight(volume)); };
  const auto full = slider();
  ClickAndWaitRepaint(d.x + kVolumeLeft + kVolumeThumb / 2 + (kVolumeWidth - kVolumeThumb) / 4, d.y + kVolumeY,
                      d.x + volume.left, d.y + volume.top, RectWidth(volume), RectHeight(volume));
  MoveTo(d.x + 10, d.y + 200);
  WaitUntilPainted(d.x + volume.left, d.y + volume.top, RectWidth(volume), RectHeight(volume), {}, 10, 150);
  const auto quarter = slider();
  EXPECT_NE(quarter, full) << "the click did not move the slider";
  s.Shot("list-cut-values");
  Keys({"Return"});
  ASSERT_TRUE(Gone(dialog));
  dialog = OpenDialog(s.X(kMovieCut[0]), s.Y(kMovieCut[1]), kStoryboardMenu, "list-cut-again");
  ASSERT_FALSE(dialog.empty());
  d = GeometryOf(dialog);
  MoveTo(d.x + 10, d.y + 200);
  WaitUntilPainted(d.x + volume.left, d.y + volume.top, RectWidth(volume), RectHeight(volume), {}, 10, 150);
  EXPECT_EQ(slider(), quarter) << "the list's clip did not keep its volume";
  Keys({"Escape"});
  ASSERT_TRUE(Gone(dialog));
}

// Exports the open project to MP4 through the save wizard, its other
// choices as they stand, as a user does; false when it did not end.
TEST_F(PropertyDialogs, Step06_TheExportedMp4HasTheCutTheVolumeAndThePhotoLength) {
  ASSERT_TRUE(s.ExportMp4("wizard-mp4")) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file));
  const std::string f = "'" + file.string() + "'", source = "'" + (s.media / "kite.mp4").string() + "'";
  // The length: the 4 s cut and the 2 s photo.
  std::string length;
  RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + f, &length);
  EXPECT_NEAR(std::atof(length.c_str()), (kOut - kIn + kNewPhotoMs) / 1000.0, 0.15);
  // The first picture is the source's picture at the in-point, not at 0.
  auto picture = [](const std::string& input, double at) {
    std::string raw;
    RunCommand("ffmpeg -v error -ss " + std::to_string(at) + " -i " + input +
            " -frames:v 1 -vf scale=16:12,format=rgb24 -f rawvideo -", &raw);
    return raw;
  };
  auto distance = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i])));
    return sum / a.size();
  };
  const std::string first = picture(f, 0);
  const double toIn = distance(first, picture(source, kIn / 1000.0)), toZero = distance(first, picture(source, 0));
  std::printf("first picture: %.1f from the in-point's, %.1f from the file's first\n", toIn, toZero);
  EXPECT_LT(toIn, 12);
  EXPECT_GT(toZero, toIn + 10) << "the first picture is not the in-point's";
  // The movie's tone at half volume: 6 dB under the source's, measured
  // through a band around 440 Hz over the cut (the music lies elsewhere).
  auto meanVolume = [](const std::string& input, double from, double to) {
    std::string log;
    RunCommand("ffmpeg -v info -ss " + std::to_string(from) + " -to " + std::to_string(to) + " -i " + input +
            " -af 'bandpass=f=440:width_type=h:w=100,volumedetect' -f null - 2>&1", &log);
    const std::size_t at = log.find("mean_volume: ");
    return at == std::string::npos ? 0.0 : std::atof(log.c_str() + at + 13);
  };
  const double out = meanVolume(f, 0.5, 3.5), in = meanVolume(source, 1.5, 4.5);
  std::printf("mean volume %.2f dB exported, %.2f dB in the source\n", out, in);
  EXPECT_NEAR(out - in, 20 * std::log10(kVolume / 100.0), 1.5);
  s.Shot("exported");
}

TEST_F(PropertyDialogs, Step07_SavedQuitAndOpenedAgainTheValuesAreKept) {
  const fs::path saved = s.out / "edited.vpj";
  ASSERT_TRUE(s.SaveProject(saved));
  const int mainEnd = s.RowEnd(kMainY), musicStart = s.RowStart(kMusicY);
  ASSERT_TRUE(s.Quit()) << "the program did not quit with 0";
  // The file holds what the dialogs set.
  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(saved.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 2);
  const CClipBase* movie = clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0);
  const CClipBase* photo = clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 1);
  EXPECT_EQ(movie->m_tmIn.m_nTime, kIn);
  EXPECT_EQ(movie->m_tmOut.m_nTime, kOut);
  // The click lands on a pixel: a step of the slider either side of half.
  EXPECT_NEAR(movie->GetVolume(), kVolume, 1);
  EXPECT_EQ(photo->GetPlayLength().m_nTime, kNewPhotoMs);
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_AUDIO, CLIP_LIST_BGM), 1);
  EXPECT_EQ(clips.GetAt(CLIP_TRACK_AUDIO, CLIP_LIST_BGM, 0)->m_tmStart.m_nTime, kMusicStart);
  // Started again, the program shows the same rows.
  ASSERT_TRUE(s.Start());
  s.Click(kTimelineTab);
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", saved));
  ASSERT_TRUE(WaitFor([&] { return s.RowEnd(kMainY) > 0; }, 60));
  s.ZoomUntilTheMainRowEndsAt((kOut - kIn + kNewPhotoMs) / 1000);
  ASSERT_TRUE(WaitFor([&] { return s.RowEnd(kMainY) == mainEnd; }, 60)) << s.RowEnd(kMainY) << " vs " << mainEnd;
  EXPECT_EQ(s.RowStart(kMusicY), musicStart);
  s.Shot("reopened");
}

// The transition and overlay project: rows of the timeline read from the
// screen, each against its own empty colour.
struct Span {
  int first = -1, last = -1;  // timeline pixels showing a clip, -1 when none
};
Span RowSpan(int y) {
  const vs::Bitmap shot = GrabScreen();
  const COLORREF empty = shot.GetPixel(s.X(kTimelineX + 395), s.Y(y));
  Span span;
  // Runs of a few pixels: the play cursor's line across the rows is no clip.
  int run = 0;
  for (int x = 0; x < 390; ++x) {
    run = shot.GetPixel(s.X(kTimelineX + x), s.Y(y)) != empty ? run + 1 : 0;
    if (run < 4) continue;
    if (span.first < 0) span.first = x - 3;
    span.last = x;
  }
  return span;
}
bool Near(int seen, int want) { return std::abs(seen - want) <= 3; }

TEST_F(PropertyDialogs, Step08_TheTransitionAndOverlayProjectOpens) {
  s.Click(kTimelineTab);
  s.WaitUntilStill(kTimelinePage);
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", s.out / "trip.vpj"));
  // The kite project's main row gives way to the trip's (8 s).
  ASSERT_TRUE(WaitFor([&] { return RowSpan(kImageY).last > 0; }, 60)) << "no overlay on the image row";
  // 6 s and 3 s less the 1 s transition, at the other steps' scale; the
  // overlay from 1 s to 4 s.
  s.ZoomUntilTheMainRowEndsAt(8);
  ASSERT_TRUE(WaitFor([&] { return Near(RowSpan(kMainY).last, 8 * kPixelsPerSecond); }, 10))
      << "the main row ends at " << RowSpan(kMainY).last;
  EXPECT_TRUE(Near(RowSpan(kTransY).first, 5 * kPixelsPerSecond)) << RowSpan(kTransY).first;
  EXPECT_TRUE(Near(RowSpan(kImageY).first, 1 * kPixelsPerSecond)) << RowSpan(kImageY).first;
  EXPECT_TRUE(Near(RowSpan(kImageY).last, 4 * kPixelsPerSecond)) << RowSpan(kImageY).last;
  s.Shot("trip-opened");
}

TEST_F(PropertyDialogs, Step09_TheTransitionsEffectAndLengthFromAStoryboardDoubleClick) {
  s.ClickAndWaitRepaint(kStoryboardTab, kTimelinePage);
  const std::string dialog = OpenByDoubleClick(s.X(kFirstSlot[0]), s.Y(kFirstSlot[1]), "storyboard-trans");
  ASSERT_FALSE(dialog.empty()) << "no transition dialog from a double click on the storyboard's slot";
  const Geometry d = GeometryOf(dialog);
  TypeTime(d, kTransLength, "02", "00");
  PickInList(dialog, kTransEffect, 0);  // the wipe becomes the fade, the list's first
  s.Shot("trans-values");
  ClickAt(d.x + kSaveButton[0], d.y + kSaveButton[1]);
  ASSERT_TRUE(Gone(dialog)) << "Save did not close the dialog";
  s.Shot("storyboard-after-trans");
  s.Click(kTimelineTab);
  ASSERT_TRUE(WaitFor([&] { return Near(RowSpan(kMainY).last, 7 * kPixelsPerSecond); }, 10))
      << "the main row does not end at 7 s: " << RowSpan(kMainY).last;
  EXPECT_TRUE(Near(RowSpan(kTransY).first, 4 * kPixelsPerSecond)) << RowSpan(kTransY).first;
  s.Shot("timeline-after-trans");
}

TEST_F(PropertyDialogs, Step10_TheOverlaysKindTransparencyLengthAndStartFromTheTimelinesMenu) {
  const std::string dialog =
      OpenDialog(s.X(kTimelineX + 2 * kPixelsPerSecond), s.Y(kImageY), kTimelineMenu, "timeline-overlay");
  ASSERT_FALSE(dialog.empty()) << "no overlay dialog from the timeline's menu";
  const Geometry d = GeometryOf(dialog);
  TypeTime(d, kImageLength, "02", "50");
  TypeTime(d, kImageStart, "01", "50");
  // The basic picture becomes a frame: the kind list's second entry, then
  // the frame list's first.
  PickInList(dialog, kImageKind, IMAGE_SUBKIND_FRAME);
  PickInList(dialog, kImageEffect, 0);
  // Half transparent: the slider's thumb put halfway with a click.
  const int room = kVolumeWidth - kVolumeThumb;
  ClickAndWaitRepaint(d.x + kTransparencyLeft + kVolumeThumb / 2 + room * kTransparency / 100, d.y + kTransparencyY,
                      d.x + kTransparencyLeft, d.y + kTransparencyY - 10, kVolumeWidth, 20);
  s.Shot("overlay-values");
  Keys({"Return"});
  ASSERT_TRUE(Gone(dialog)) << "Enter did not close the dialog";
  ASSERT_TRUE(WaitFor([&] { return Near(RowSpan(kImageY).first, 30); }, 10))
      << "the overlay does not start at 1.5 s: " << RowSpan(kImageY).first;
  EXPECT_TRUE(Near(RowSpan(kImageY).last, 4 * kPixelsPerSecond)) << RowSpan(kImageY).last;
  s.Shot("timeline-after-overlay");
}

TEST_F(PropertyDialogs, Step11_EscapeAndCancelLeaveTheTransitionAndTheOverlay) {
  const Span main = RowSpan(kMainY), trans = RowSpan(kTransY), image = RowSpan(kImageY);
  // The transition's bar double-clicked, its length typed shorter, Escape.
  std::string dialog = OpenByDoubleClick(s.X(kTimelineX + trans.first + 10), s.Y(kTransY), "trans-escape");
  ASSERT_FALSE(dialog.empty()) << "no transition dialog from a double click on its bar";
  Geometry d = GeometryOf(dialog);
  TypeTime(d, kTransLength, "01", "00");
  Keys({"Escape"});
  ASSERT_TRUE(Gone(dialog)) << "Escape did not close the dialog";
  // The overlay's bar double-clicked, its start typed earlier, Cancel.
  dialog = OpenByDoubleClick(s.X(kTimelineX + image.first + 10), s.Y(kImageY), "overlay-cancel");
  ASSERT_FALSE(dialog.empty()) << "no overlay dialog from a double click on its bar";
  d = GeometryOf(dialog);
  TypeTime(d, kImageStart, "00", "00");
  ClickAt(d.x + kCancelButton[0], d.y + kCancelButton[1]);
  ASSERT_TRUE(Gone(dialog)) << "the cancel button did not close the dialog";
  Sleep(500);
  EXPECT_EQ(RowSpan(kMainY).last, main.last);
  EXPECT_EQ(RowSpan(kTransY).first, trans.first);
  EXPECT_EQ(RowSpan(kImageY).first, image.first);
  EXPECT_EQ(RowSpan(kImageY).last, image.last);
  s.Shot("after-trip-cancels");
}

// The export's pictures at 320 x 240 (RGB), one string a picture, and its
// frame rate.
std::vector<std::string> Pictures(const fs::path& file, double* rate) {
  std::string text;
  RunCommand("ffprobe -v error -select_streams v -show_entries stream=r_frame_rate -of csv=p=0 '" + file.string() + "'",
        &text);
  const std::size_t slash = text.find('/');
  *rate = slash == std::string::npos ? 0 : std::atof(text.c_str()) / std::atof(text.c_str() + slash + 1);
  std::string raw;
  RunCommand("ffmpeg -v error -i '" + file.string() + "' -vf scale=320:240,format=rgb24 -f rawvideo -", &raw);
  std::vector<std::string> pictures;
  for (std::size_t at = 0; at + 320 * 240 * 3 <= raw.size(); at += 320 * 240 * 3)
    pictures.push_back(raw.substr(at, 320 * 240 * 3));
  return pictures;
}
int Channel(const std::string& picture, int x, int y, int c) {
  return static_cast<unsigned char>(picture[(static_cast<std::size_t>(y) * 320 + x) * 3 + c]);
}

TEST_F(PropertyDialogs, Step12_TheExportedMp4HasTheFadesLengthAndTheOverlaysTransparency) {
  std::set<fs::path> before;
  for (const auto& e : fs::directory_iterator(s.home)) before.insert(e.path());
  ASSERT_TRUE(s.ExportMp4("trip-wizard-mp4")) << "the export did not end";
  fs::path file;
  for (const auto& e : fs::directory_iterator(s.home))
    if (!before.count(e.path()) && e.path().extension() == ".MP4") file = e.path();
  if (file.empty()) file = s.home / "Output.MP4";  // written over the first export
  std::string length;
  RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'", &length);
  EXPECT_NEAR(std::atof(length.c_str()), (kMovieMs + kPhotoMs - kNewTransMs) / 1000.0, 0.15);
  double rate = 0;
  const std::vector<std::string> pictures = Pictures(file, &rate);
  ASSERT_GT(rate, 0);
  ASSERT_GT(pictures.size(), 100u);
  // The fade: the red of the picture's middle goes from the movie's (0x20)
  // to the photo's (0xC0); the pictures mixed between 6 % and 94 % are 88 %
  // of the fade.
  int mixed = 0;
  for (const std::string& p : pictures) {
    const double mix = (Channel(p, 160, 120, 0) - 0x20) / double(0xC0 - 0x20);
    mixed += mix > 0.06 && mix < 0.94;
  }
  const double fade = mixed / 0.88 / rate;
  std::printf("%d mixed pictures at %.2f a second: a fade of %.2f s\n", mixed, rate, fade);
  EXPECT_NEAR(fade, kNewTransMs / 1000.0, 0.2);
  // The frame's band (x 6 to 17 of 320) in (241, 165, 36) laid over the
  // movie with alpha = 1 - transparency; before its new start the movie
  // shows alone.
  auto alphaAt = [&](double seconds) {
    const std::string& p = pictures.at(static_cast<std::size_t>(seconds * rate));
    const std::string& under = pictures.at(static_cast<std::size_t>(0.5 * rate));
    return double(Channel(p, 12, 120, 0) - Channel(under, 12, 120, 0)) / (241 - Channel(under, 12, 120, 0));
  };
  std::printf("overlay alpha %.2f at 1.2 s, %.2f at 2.7 s\n", alphaAt(1.2), alphaAt(2.7));
  EXPECT_NEAR(alphaAt(1.2), 0.0, 0.1) << "the overlay shows before its new start";
  EXPECT_NEAR(alphaAt(2.7), 1.0 - kTransparency / 100.0, 0.12);
  s.Shot("trip-exported");
}

TEST_F(PropertyDialogs, Step13_TheTransitionAndOverlaySavedQuitAndOpenedAgain) {
  const fs::path saved = s.out / "trip-edited.vpj";
  ASSERT_TRUE(s.SaveProject(saved));
  const Span main = RowSpan(kMainY), trans = RowSpan(kTransY), image = RowSpan(kImageY);
  ASSERT_TRUE(s.Quit()) << "the program did not quit with 0";
  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.LoadProject(saved.string()), 1);
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  CDefineEffect library(s.program.parent_path().string() + "/");
  library.LoadEffectLibrary();
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS), 1);
  const CClipBase* fade = clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_TRANS, 0);
  EXPECT_EQ(fade->GetPlayLength().m_nTime, kNewTransMs);
  EXPECT_EQ(fade->m_nEffectIndex, 0);
  EXPECT_EQ(fade->m_strName, library.GetTransName(0));
  EXPECT_EQ(fade->m_llEffectId, library.GetId(TRANS_BASE, 0));
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE), 1);
  const CClipBase* frame = clips.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE, 0);
  EXPECT_EQ(frame->m_nSubKind, IMAGE_SUBKIND_FRAME);
  EXPECT_EQ(frame->m_nEffectIndex, 0);
  EXPECT_EQ(frame->m_strName, library.GetImageFrameName(0));
  EXPECT_EQ(frame->m_llEffectId, library.GetImageFrameId(0));
  // The click lands on a pixel: a step of the slider either side of half.
  EXPECT_NEAR(frame->m_nOpacity & 0xFFFF, kTransparency, 1);
  EXPECT_EQ(frame->GetPlayLength().m_nTime, kNewImageMs);
  EXPECT_EQ(frame->m_tmStart.m_nTime, kNewImageStart);
  ASSERT_TRUE(s.Start());
  s.Click(kTimelineTab);
  ASSERT_TRUE(s.ChooseFile(kProjectLoad, "Open File", saved));
  ASSERT_TRUE(WaitFor([&] { return RowSpan(kMainY).last > 0; }, 60));
  s.ZoomUntilTheMainRowEndsAt((kMovieMs + kPhotoMs - kNewTransMs) / 1000);
  ASSERT_TRUE(WaitFor([&] { return RowSpan(kMainY).last == main.last; }, 30)) << RowSpan(kMainY).last << " vs " << main.last;
  EXPECT_EQ(RowSpan(kTransY).first, trans.first);
  EXPECT_EQ(RowSpan(kImageY).first, image.first);
  EXPECT_EQ(RowSpan(kImageY).last, image.last);
  s.Shot("trip-reopened");
}

}  // namespace
