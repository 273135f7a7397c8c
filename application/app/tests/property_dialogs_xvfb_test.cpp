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
// values come back when it starts again and opens the project. The steps
// share one session and run in order; a screenshot of each is kept.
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
#include <string>
#include <vector>

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "files/project_file.h"
#include "gfx/bitmap.h"
#include "main_window_places.h"
#include "media_clip.h"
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

// Places in the main window's client pixels (see the editor's other Xvfb
// tests): the edit tab at (11, 497), the timeline 105 pixels into its page
// (20 pixels a second once zoomed in three times), the storyboard's first
// card.
using namespace main_window;
constexpr int kFirstCard[2] = {11 + 2 + 60, 497 + 24 + 60};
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

bool Shell(const std::string& command, std::string* out = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  std::string text;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (out) *out = text;
  return pclose(pipe) == 0;
}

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
    ASSERT_TRUE(Shell(ff + "-f lavfi -i 'color=c=0x2070A0:size=160x120:rate=25,hue=H=t*1.5' -f lavfi -i "
                         "'sine=frequency=440:sample_rate=44100' -t 6 -pix_fmt yuv420p -c:v libx264 -c:a aac -ac 2 "
                         "-shortest '" + m + "kite.mp4'"));
    ASSERT_TRUE(Shell(ff + "-f lavfi -i color=c=0xC06030:size=160x120 -frames:v 1 '" + m + "sand.jpg'"));
    ASSERT_TRUE(Shell(ff + "-f lavfi -i 'sine=frequency=1500:sample_rate=44100' -t 4 -ac 2 '" + m + "song.wav'"));
    CClipGeneralManager clips;
    AddMediaClip(clips, new CClipMovie, m + "kite.mp4", kMovieMs);
    AddMediaClip(clips, new CClipPhoto, m + "sand.jpg", kPhotoMs);
    AddMediaClip(clips, new CClipBgm, m + "song.wav", kMusicMs);
    clips.m_Premier.RelayoutMainTrack();
    ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject((s.out / "kite.vpj").string(), clips), 1);
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// A context menu opens with its top-left corner at the pointer, or higher
// when it would reach past the screen's bottom; its first entry's middle
// lies 13 pixels down. The storyboard's first entry is the
// property command; the timeline's opens a submenu of the clips under the
// pointer, beside the menu's right edge.
constexpr int kScreenHeight = 800, kMenuHeight = 149;
int MenuTop(int y) { return std::min(y, kScreenHeight - kMenuHeight); }
void PickFirstEntry(int x, int y) { ClickAt(x + 40, MenuTop(y) + 13); }
void PickFirstOfSubmenu(int x, int y) {
  y = MenuTop(y);
  ClickAt(x + 40, y + 13);
  Sleep(600);
  // The highlighted first entry runs to the menu's right edge in one colour
  // above its text.
  const vs::Bitmap shot = GrabScreen();
  const COLORREF face = shot.GetPixel(x + 5, y + 4);
  int right = x + 5;
  while (right < x + 400 && shot.GetPixel(right, y + 4) == face) ++right;
  ClickAt(right + 40, y + 13);
}

// Opens the property dialog of the clip at the point from its context menu.
// The dialog's window, empty when none came.
std::string OpenDialog(int x, int y, const std::function<void(int, int)>& pick, const std::string& step) {
  ClickAt(x, y);
  Sleep(300);
  ClickAt(x, y, 3);
  Sleep(500);
  s.Shot(step + "-menu");
  pick(x, y);
  std::string dialog;
  WaitFor([&] { return !(dialog = VisibleWindow("Vistrel", kDialogW, kDialogH)).empty(); }, 20);
  Sleep(300);
  s.Shot(step + (dialog.empty() ? "-no-dialog" : "-dialog"));
  return dialog;
}
const auto kStoryboardMenu = PickFirstEntry;
const auto kTimelineMenu = PickFirstOfSubmenu;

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
  Sleep(200);
}

bool Gone(const std::string& dialog) {
  return WaitFor([&] { return VisibleWindow("Vistrel", kDialogW, kDialogH).empty(); }, 20) && !dialog.empty();
}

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
  Sleep(300);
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
  s.Click(kStoryboardTab);
  Sleep(500);
  const std::string dialog = OpenDialog(s.X(kFirstCard[0]), s.Y(kFirstCard[1]), kStoryboardMenu, "storyboard-movie");
  ASSERT_FALSE(dialog.empty()) << "no movie dialog from the storyboard";
  const Geometry d = GeometryOf(dialog);
  TypeTime(d, kStartField, "01", "00");
  TypeTime(d, kEndField, "05", "00");
  // Half volume: the slider's thumb put halfway with a click.
  const int room = kVolumeWidth - kVolumeThumb;
  ClickAt(d.x + kVolumeLeft + kVolumeThumb / 2 + room * kVolume / 100, d.y + kVolumeY);
  Sleep(300);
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
  Keys({"Escape"});
  ASSERT_TRUE(Gone(dialog)) << "Escape did not close the dialog";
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
  Sleep(1000);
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
  Sleep(300);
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
  ClickAt(d.x + kVolumeLeft + kVolumeThumb / 2 + (kVolumeWidth - kVolumeThumb) / 4, d.y + kVolumeY);
  Sleep(300);
  MoveTo(d.x + 10, d.y + 200);
  Sleep(300);
  const auto quarter = slider();
  EXPECT_NE(quarter, full) << "the click did not move the slider";
  s.Shot("list-cut-values");
  Keys({"Return"});
  ASSERT_TRUE(Gone(dialog));
  dialog = OpenDialog(s.X(kMovieCut[0]), s.Y(kMovieCut[1]), kStoryboardMenu, "list-cut-again");
  ASSERT_FALSE(dialog.empty());
  d = GeometryOf(dialog);
  MoveTo(d.x + 10, d.y + 200);
  Sleep(300);
  EXPECT_EQ(slider(), quarter) << "the list's clip did not keep its volume";
  Keys({"Escape"});
  ASSERT_TRUE(Gone(dialog));
}

TEST_F(PropertyDialogs, Step06_TheExportedMp4HasTheCutTheVolumeAndThePhotoLength) {
  const std::string wizard = s.OpenWindow(kSaveVideo, "Vistrel", save_wizard::kWidth, save_wizard::kHeight);
  ASSERT_FALSE(wizard.empty()) << "no save wizard";
  const Geometry w = GeometryOf(wizard);
  Sleep(500);
  ClickAt(w.x + save_wizard::kVideoFileChoice[0], w.y + save_wizard::kVideoFileChoice[1]);
  Sleep(1000);
  // The format combo: MP4 is its second entry.
  ClickAt(w.x + save_wizard::kFormatCombo[0], w.y + save_wizard::kFormatCombo[1]);
  Sleep(300);
  Xdotool({"key", "--delay", "40", "Up", "Up", "Down", "Return"});
  Sleep(300);
  s.Shot("wizard-mp4");
  ClickAt(w.x + save_wizard::kNext[0], w.y + save_wizard::kNext[1]);  // the encode starts
  ASSERT_TRUE(WaitFor([&] { return VisibleWindow("Vistrel", 440, 500).empty(); }, 120)) << "the export did not end";
  const fs::path file = s.home / "Output.MP4";
  ASSERT_TRUE(fs::exists(file));
  const std::string f = "'" + file.string() + "'", source = "'" + (s.media / "kite.mp4").string() + "'";
  // The length: the 4 s cut and the 2 s photo.
  std::string length;
  Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + f, &length);
  EXPECT_NEAR(std::atof(length.c_str()), (kOut - kIn + kNewPhotoMs) / 1000.0, 0.15);
  // The first picture is the source's picture at the in-point, not at 0.
  auto picture = [](const std::string& input, double at) {
    std::string raw;
    Shell("ffmpeg -v error -ss " + std::to_string(at) + " -i " + input +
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
    Shell("ffmpeg -v info -ss " + std::to_string(from) + " -to " + std::to_string(to) + " -i " + input +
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
  ASSERT_TRUE(s.ChooseFile(kProjectSave, "Save File", saved));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(saved); }, 30));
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

}  // namespace
