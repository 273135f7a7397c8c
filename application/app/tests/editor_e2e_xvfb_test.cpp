// A new user makes a video with the editor on a real display (run under
// Xvfb with the SDL2 back-end), driven with xdotool from the first start to
// the saved project opened again: media made here with ffmpeg loaded through
// the desktop's file chooser and a movie dropped from another program, clips
// moved, trimmed and deleted with the mouse on the timeline, a track hidden
// and shown with its eye button, the preview played, paused, sought and
// stepped, a portrait movie previewed in its shape, the project saved, the
// program ended and started again, and the project opened and found the
// same. The steps run in order and share one session; a screenshot of each
// is kept in the output folder and checked for key-coloured pixels. A step
// whose piece of the editor is missing says so as a skipped test.
//
// Environment: VISTREL_E2E_PROGRAM (the editor), VISTREL_E2E_OUT (screenshots,
// media and projects).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "editor_session.h"
#include "files/project_file.h"
#include "gfx/bitmap.h"
#include "loading_indicator_watch.h"
#include "main_window_places.h"
#include "media_clip.h"
#include "shell_command.h"
#include "ui/toolkit/tests/x_screen.h"
#include "xdotool_driver.h"
#include "xdotool_user_actions.h"

namespace fs = std::filesystem;

namespace {

using namespace xvfb_user;

// Presses at the first point, moves through the others in small steps and
// releases at the last.
// `moved` (when given) looks at the screen after each step of the path.
void DragThrough(const std::vector<std::pair<int, int>>& path,
                 const std::function<void(std::size_t step)>& moved = nullptr) {
  MoveTo(path.front().first, path.front().second);
  Sleep(100);
  Xdotool({"mousedown", "1"});
  Sleep(100);
  for (std::size_t i = 1; i < path.size(); ++i) {
    MoveTo(path[i].first, path[i].second);
    Sleep(60);
    if (moved) moved(i);
  }
  Xdotool({"mouseup", "1"});
  // What the release moved repainted around it.
  WaitUntilPainted(path.back().first - 100, path.back().second - 50, 200, 100, {}, 10, 150);
}
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One clip of a saved project, as the test compares them.
struct SavedClip {
  std::string file;
  std::int32_t start, length;
  bool operator==(const SavedClip&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SavedClip& c) {
  return out << c.file << " at " << c.start << " for " << c.length;
}
struct SavedProject {
  bool read = false;
  std::vector<SavedClip> main, music;
};
SavedProject ReadProject(const fs::path& path) {
  SavedProject p;
  CProjectHandler handler("Vistrel(EN)");
  if (handler.LoadProject(path.string()) != 1) return p;
  p.read = true;
  CClipGeneralManager clips;  // takes the loaded clips and deletes them
  clips.AdoptProject(handler.LoadedClips());
  auto take = [&](int track, int list, std::vector<SavedClip>& into) {
    for (int i = 0; i < clips.GetCount(track, list); ++i) {
      const CClipBase* c = clips.GetAt(track, list, i);
      into.push_back({fs::path(c->m_strPath).filename().string(), c->m_tmStart.m_nTime, c->GetPlayLength().m_nTime});
    }
  };
  take(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, p.main);
  take(CLIP_TRACK_AUDIO, CLIP_LIST_BGM, p.music);
  return p;
}

// The places the user works with, in the main window's client pixels: the
// shared ones and this test's own.
struct Places {
  static constexpr auto& kOpen = main_window::kOpenMedia;
  static constexpr auto& kClose = main_window::kClose;
  static constexpr auto& kProjectLoad = main_window::kProjectLoad;
  static constexpr auto& kProjectSave = main_window::kProjectSave;
  static constexpr auto& kZoomIn = main_window::kZoomIn;
  static constexpr int kTimelineX = main_window::kTimelineX, kTimelineY = main_window::kTimelineY;
  static constexpr int kRulerY = main_window::kRulerY, kMainY = main_window::kMainY, kMusicY = main_window::kMusicY;
  static constexpr auto& kTimelineTab = main_window::kTimelineTab;
  static constexpr auto& kStoryboardTab = main_window::kStoryboardTab;
  // The storyboard's page under the edit tab's row; the track header's eye
  // buttons.
  static constexpr int kStoryboard[4] = {11 + 2, 497 + 24, 937, 165};
  static constexpr int kMusicEye[2] = {104 + 2, 659};
  // The preview panel at (10, 82): transport buttons and trim slider.
  static constexpr int kPlay[2] = {10 + 162 + 12, 82 + 340 + 10};
  static constexpr int kNext[2] = {10 + 249 + 12, 82 + 340 + 10};
  static constexpr auto& kCutButton = main_window::kCutButton;
  // The trim slider's start and end marks at its ends, and their height.
  static constexpr int kMarks[3] = {10 + 11, main_window::kEndMark[0], main_window::kEndMark[1]};
  static constexpr int kTimeText[4] = {10 + 10, 82 + 346, 140, 14};
  static constexpr int kSliderY = 82 + 329;
  static constexpr int kSliderLeft = 10 + 8, kSliderRight = 10 + 426;
  static constexpr std::array<int, 2> MovieCell(int row, int cut) { return main_window::MovieCell(row, cut); }
  // The tab row right of the three 92-pixel tabs (from x 10), and a point
  // of a tab's face clear of its label.
  static constexpr int kListTabRow[2] = {453 + 400, 89 + 10};
  static constexpr std::array<int, 2> ListTab(int tab) { return {453 + 10 + 92 * tab + 8, 89 + 10}; }
};

// The editor's session shared by the steps.
struct Session : EditorSession {
  std::vector<std::string> failedSteps;

  // The Tab key shows the media group's next page (the keyboard given to
  // the main window with a click on the group's tab row).
  void NextListPage() {
    Click(Places::kListTabRow);
    Xdotool({"windowfocus", window});
    Sleep(200);
    const auto& panel = main_window::kRightPanel;
    DoAndWaitRepaint([] { Keys({"Tab"}); }, X(panel[0]), Y(panel[1]), panel[2], panel[3]);
  }
};

Session s;

class EditorEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.failedSteps.empty() && s.failedSteps.front() == "start")
      GTEST_SKIP() << "the editor did not start";
  }
  void TearDown() override {
    if (HasFailure()) s.failedSteps.push_back(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  static bool Failed(const std::string& step) {
    for (const std::string& f : s.failedSteps)
      if (f == step) return true;
    return false;
  }
};

// The media a user brings: two movies, three photos and a song, short and
// small; and the project that stands in for dragging them out of the lists.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(s.Prepare("VISTREL_E2E_PROGRAM", "VISTREL_E2E_OUT"))
        << "VISTREL_E2E_PROGRAM and VISTREL_E2E_OUT are needed";
    const std::string ff = "ffmpeg -loglevel error -y ";
    const std::string m = s.media.string() + "/";
    // Pictures in colours away from the skin's key colour, with a moving box
    // so that playing shows.
    auto movie = [&](const char* name, const char* colour, int tone) {
      return RunCommand(ff + "-f lavfi -i 'color=c=" + colour + ":size=320x240:rate=25[bg];color=c=0xE0C040:size=60x60:"
                      "rate=25[box];[bg][box]overlay=x=t*60:y=90' -f lavfi -i sine=frequency=" + std::to_string(tone) +
                 " -t 4 -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" + m + name + "'");
    };
    ASSERT_TRUE(movie("beach.mp4", "0x2070A0", 440));
    ASSERT_TRUE(movie("party.mp4", "0x803020", 660));
    ASSERT_TRUE(movie("kite.mp4", "0x208040", 880));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=0xC08020:size=180x320:rate=25 -t 2 -pix_fmt yuv420p -c:v libx264 '" + m +
                    "tower.mp4'"));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=0x3060C0:size=320x240 -frames:v 1 '" + m + "sky.jpg'"));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=0xC06030:size=320x240 -frames:v 1 '" + m + "sand.jpg'"));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i color=c=0x30C060:size=320x240 -frames:v 1 '" + m + "leaf.bmp'"));
    ASSERT_TRUE(RunCommand(ff + "-f lavfi -i sine=frequency=550 -t 6 -c:a libmp3lame '" + m + "song.mp3'"));
    // The project: beach, sky and party on the main track, the song under them.
    CClipGeneralManager clips;
    auto add = [&](CClipBase* c, const char* file, std::int32_t length) { AddMediaClip(clips, c, m + file, length); };
    add(new CClipMovie, "beach.mp4", 4000);
    add(new CClipPhoto, "sky.jpg", 4000);
    add(new CClipMovie, "party.mp4", 4000);
    add(new CClipBgm, "song.mp3", 6000);
    ASSERT_TRUE(WriteProject(clips, s.out / "holiday.vpj"));
  }
  void TearDown() override { s.End(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// Whether two colours are alike within what coding and scaling change.
bool Near(COLORREF seen, COLORREF want) {
  auto close = [](int a, int b) { return std::abs(a - b) <= 40; };
  return close(GetRValue(seen), GetRValue(want)) && close(GetGValue(seen), GetGValue(want)) &&
         close(GetBValue(seen), GetBValue(want));
}
// The test movies' colours (beach, party, kite) and photos' (sky, sand, leaf).
constexpr COLORREF kMovieColours[] = {RGB(0x20, 0x70, 0xA0), RGB(0x80, 0x30, 0x20), RGB(0x20, 0x80, 0x40)};
constexpr COLORREF kPhotoColours[] = {RGB(0x30, 0x60, 0xC0), RGB(0xC0, 0x60, 0x30), RGB(0x30, 0xC0, 0x60)};

// Clips on a timeline row: pixels that are not the empty row's.
int ClipPixels(const vs::Bitmap& shot, int y, int from, int to, COLORREF empty) {
  int n = 0;
  for (int x = from; x < to; ++x)
    if (shot.GetPixel(x, y) != empty) ++n;
  return n;
}

TEST_F(EditorEndToEnd, Step01_TheEditorStarts) {
  if (!s.Start()) {
    s.failedSteps.push_back("start");
    FAIL() << "no main window of 964 x 700";
  }
  s.Shot("started");
}

TEST_F(EditorEndToEnd, Step02_MediaLoadThroughTheFileChooser) {
  // Photos, music and movies, each with its own filter picked in the
  // chooser (the chooser shows the filter of the list page in front, and a
  // load brings its list's page to the front: the movies come last, so
  // their page is in front for the drop of the next step).
  struct File {
    const char* name;
    int filter;  // 1 movies, 2 photos, 3 music
  } files[] = {{"sky.jpg", 2}, {"sand.jpg", 2}, {"leaf.bmp", 2}, {"song.mp3", 3}, {"beach.mp4", 1}, {"party.mp4", 1}};
  int shown = 1;
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(s.ChooseFile(Places::kOpen, "Open File", s.media / f.name, f.filter - shown)) << "the chooser did not close";
    shown = f.filter;
  }
  // A file the editor cannot take would be reported in a message box.
  Sleep(1000);
  EXPECT_TRUE(s.MessageBox().empty()) << "a message box after loading";
  s.Shot("media-loaded");
}

TEST_F(EditorEndToEnd, Step03_TheMediaListsShowThemWithThumbnails) {
  // The movies' page (in front after the last load): a row a file, each
  // with its first frame as the picture.
  vs::Bitmap shot = s.Shot("movie-list");
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(Near(shot.GetPixel(s.X(Places::MovieCell(row, 0)[0]), s.Y(Places::MovieCell(row, 0)[1])),
                     kMovieColours[row]));
  }
  // The Tab key shows the group's next page: photos, then music, then the
  // movies again.
  s.NextListPage();
  shot = s.Shot("photo-list");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto cell = Places::MovieCell(0, i);  // photos fill the rows' cells in turn
    EXPECT_TRUE(Near(shot.GetPixel(s.X(cell[0]), s.Y(cell[1])), kPhotoColours[i]));
  }
  s.NextListPage();
  shot = s.Shot("music-list");
  // The song's row has its picture; the cell right of it is an empty one.
  const auto song = Places::MovieCell(0, 0), empty = Places::MovieCell(0, 1);
  EXPECT_NE(Area(shot, s.X(song[0] - 40), s.Y(song[1] - 30), 80, 60),
            Area(shot, s.X(empty[0] - 40), s.Y(empty[1] - 30), 80, 60));
  s.NextListPage();
  shot = s.Shot("movie-list-again");
  EXPECT_TRUE(Near(shot.GetPixel(s.X(Places::MovieCell(1, 0)[0]), s.Y(Places::MovieCell(1, 0)[1])), kMovieColours[1]));
}

// The pressed tab's accent (blue) face, unlike the grey of a tab at rest.
bool Accent(COLORREF c) { return GetBValue(c) > GetRValue(c) + 60; }

TEST_F(EditorEndToEnd, Step03b_AClickOnAListTabShowsItsPage) {
  // Photos, then the movies again, each with a click on its tab: the page
  // changes on the screen and the clicked tab alone looks pressed.
  struct Case {
    const char* step;
    int tab;
    const COLORREF* colours;
  } cases[] = {{"photo-tab-clicked", 1, kPhotoColours}, {"movie-tab-clicked", 0, kMovieColours}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const auto target = Places::ListTab(c.tab);
    s.Click({target[0], target[1]});
    const auto first = Places::MovieCell(0, c.tab == 1 ? 1 : 0);
    const COLORREF want = c.colours[c.tab == 1 ? 1 : 0];  // the sand photo sits right of the sky
    EXPECT_TRUE(WaitFor([&] { return Near(GrabScreen().GetPixel(s.X(first[0]), s.Y(first[1])), want); }, 10));
    const vs::Bitmap shot = s.Shot(c.step);
    EXPECT_TRUE(Near(shot.GetPixel(s.X(first[0]), s.Y(first[1])), want));
    for (int tab = 0; tab < 3; ++tab) {
      const auto face = Places::ListTab(tab);
      EXPECT_EQ(Accent(shot.GetPixel(s.X(face[0]), s.Y(face[1]))), tab == c.tab) << "tab " << tab;
    }
  }
}

TEST_F(EditorEndToEnd, Step04_AMovieDroppedFromTheDesktop) {
#ifndef XDND_DROP_CLIENT
  GTEST_SKIP() << "no drop client in this build";
#else
  // Another program drags the movie onto the list area (the movies' page is
  // in front) and lets it go there.
  const int x = s.X(700), y = s.Y(300);
  LoadingIndicatorWatch watch;
  const std::string client = std::string(XDND_DROP_CLIENT) + " " + std::to_string(x) + " " + std::to_string(y) + " '" +
                             (s.media / "kite.mp4").string() + "'";
  EXPECT_TRUE(RunCommand(client)) << "the editor did not take the drop";
  // The editor loads it: its loading indicator comes and goes.
  EXPECT_TRUE(WaitFor([&] { return watch.Seen(); }, 30)) << "no loading indicator after the drop";
  EXPECT_TRUE(WaitFor([&] { return !watch.Showing(); }, 60)) << "the loading indicator stays";
  Sleep(500);
  EXPECT_TRUE(s.MessageBox().empty()) << "a message box after the drop";
  // It is the third row of the movies' list, with its picture.
  const auto cell = Places::MovieCell(2, 0);
  EXPECT_TRUE(WaitFor([&] { return Near(GrabScreen().GetPixel(s.X(cell[0]), s.Y(cell[1])), kMovieColours[2]); }, 10))
      << "the dropped movie is not in the list";
  s.Shot("movie-dropped");
#endif
}

TEST_F(EditorEndToEnd, Step05_ListItemsDraggedOntoTheStoryboardAndTimeline) {
  const int x0 = s.X(Places::kTimelineX);
  // A list item pressed, dragged over to the point and let go there.
  const auto dragCell = [&](std::array<int, 2> cell, int x, int y) {
    const int cx = s.X(cell[0]), cy = s.Y(cell[1]);
    DragThrough({{cx, cy}, {cx - 10, cy + 10}, {(cx + x) / 2, (cy + y) / 2}, {x + 5, y - 5}, {x, y}});
  };
  struct Drop {
    const char* what;
    int pageTabs;  // Tab presses from the page before
    std::array<int, 2> cell;
    int rowY;
  } drops[] = {{"the party movie onto the main row", 0, Places::MovieCell(1, 0), Places::kMainY},
               {"the sky photo onto the main row, after the movie", 1, Places::MovieCell(0, 0), Places::kMainY},
               {"the song onto the music row", 1, Places::MovieCell(0, 0), Places::kMusicY}};
  const COLORREF empty = GrabScreen().GetPixel(x0 + 400, s.Y(Places::kMainY));
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.what);
    for (int i = 0; i < d.pageTabs; ++i) s.NextListPage();
    const int y = s.Y(d.rowY);
    // Clip pixels right of the play cursor's line at the row's start.
    const int had = ClipPixels(GrabScreen(), y, x0 + 8, x0 + 300, empty);
    dragCell(d.cell, x0 + 30, y);
    EXPECT_TRUE(WaitFor([&] { return ClipPixels(GrabScreen(), y, x0 + 8, x0 + 300, empty) > had + 8; }, 10))
        << "nothing arrived on the row";
  }
  s.Shot("dropped-on-timeline");
  s.NextListPage();  // the movies again
  // The kite movie onto the storyboard: its card shows the movie's picture.
  s.ClickAndWaitRepaint(Places::kStoryboardTab, Places::kStoryboard);
  const auto& b = Places::kStoryboard;
  const auto kitePixels = [&] {
    int n = 0;
    for (COLORREF c : ScreenArea(s.X(b[0]), s.Y(b[1]), b[2], b[3])) n += Near(c, kMovieColours[2]);
    return n;
  };
  EXPECT_EQ(kitePixels(), 0);
  dragCell(Places::MovieCell(2, 0), s.X(b[0] + 400), s.Y(b[1] + 80));
  EXPECT_TRUE(WaitFor([&] { return kitePixels() > 500; }, 10)) << "no card of the kite movie";
  s.Shot("dropped-on-storyboard");
  // The kite's card (the third) dragged to the front: its picture follows
  // the pointer, also over the media list, and the card lands first.
  const auto kiteIn = [&](int left, int top, int width, int height) {
    int n = 0;
    for (COLORREF c : ScreenArea(left, top, width, height)) n += Near(c, kMovieColours[2]);
    return n;
  };
  const int cardY = s.Y(b[1] + 31 + 40);
  const auto cardX = [&](int i) { return s.X(b[0] + 20 + 133 * i + 52); };
  const int awayX = s.X(760), awayY = s.Y(300);
  ClickAt(cardX(5), cardY);  // the project into the preview, nothing picked
  s.WaitUntilStill(Places::kStoryboard, 150);
  ASSERT_EQ(kiteIn(awayX - 40, awayY - 30, 80, 60), 0);
  bool followed = false;
  DragThrough({{cardX(2), cardY}, {cardX(2) - 10, cardY - 10}, {awayX, awayY}, {cardX(0) + 10, cardY}, {cardX(0), cardY}},
              [&](std::size_t step) {
                if (step != 2) return;
                followed = WaitFor([&] { return kiteIn(awayX - 40, awayY - 30, 80, 60) > 2000; }, 5);
                s.Shot("card-dragged");
              });
  EXPECT_TRUE(followed) << "no picture of the card followed the pointer";
  EXPECT_TRUE(WaitFor([&] { return kiteIn(awayX - 60, awayY - 50, 120, 100) == 0; }, 5))
      << "the picture stayed after the release";
  EXPECT_TRUE(WaitFor([&] { return kiteIn(s.X(b[0] + 20), s.Y(b[1] + 31), 105, 80) > 4000; }, 10))
      << "the kite's card is not first";
  s.Shot("card-moved");
  s.ClickAndWaitRepaint(Places::kTimelineTab, Places::kStoryboard);
}

TEST_F(EditorEndToEnd, Step06_AProjectOfTheMediaOpensOnTheTimeline) {
  const vs::Bitmap before = GrabScreen();
  const COLORREF empty = before.GetPixel(s.X(Places::kTimelineX + 400), s.Y(Places::kMainY));
  // The chooser comes with the project filter in front (after the question
  // whether to save the project the drops made). The project replaces it
  // once its load has ended.
  LoadingIndicatorWatch watch;
  ASSERT_TRUE(s.ChooseFile(Places::kProjectLoad, "Open File", s.out / "holiday.vpj"));
  EXPECT_TRUE(watch.WaitUntilLoaded()) << "no load seen";
  // Zoomed in to 20 pixels a second, a 4-second clip is 80 pixels long.
  ASSERT_TRUE(WaitFor([&] {
    return ClipPixels(GrabScreen(), s.Y(Places::kMainY), s.X(Places::kTimelineX), s.X(Places::kTimelineX + 60),
                      empty) > 40;
  })) << "no clips on the main row";
  for (int i = 0; i < 3; ++i) {
    s.Click(Places::kZoomIn);
    Sleep(300);
  }
  EXPECT_TRUE(s.MessageBox().empty());
  const vs::Bitmap shot = s.Shot("project-opened");
  // 12 s of main track and 6 s of music, at 20 pixels a second.
  EXPECT_GT(ClipPixels(shot, s.Y(Places::kMainY), s.X(Places::kTimelineX + 200), s.X(Places::kTimelineX + 235), empty),
            30);
  EXPECT_EQ(ClipPixels(shot, s.Y(Places::kMainY), s.X(Places::kTimelineX + 250), s.X(Places::kTimelineX + 300), empty),
            0);
  EXPECT_GT(ClipPixels(shot, s.Y(Places::kMusicY), s.X(Places::kTimelineX + 80), s.X(Places::kTimelineX + 115), empty),
            30);
}

TEST_F(EditorEndToEnd, Step07_TheFirstPressShowsTheProjectInThePreview) {
  if (Failed("Step06_AProjectOfTheMediaOpensOnTheTimeline")) GTEST_SKIP() << "no project";
  const auto& t = Places::kTimeText;
  const auto before = ScreenArea(s.X(t[0]), s.Y(t[1]), t[2], t[3]);
  ClickAt(s.X(Places::kTimelineX + 30), s.Y(Places::kRulerY));
  // The time display shows the project's length.
  EXPECT_TRUE(WaitFor([&] { return ScreenArea(s.X(t[0]), s.Y(t[1]), t[2], t[3]) != before; }, 30));
  s.Shot("project-in-preview");
}

TEST_F(EditorEndToEnd, Step08_ClipsMoveTrimAndDeleteWithTheMouse) {
  if (Failed("Step06_AProjectOfTheMediaOpensOnTheTimeline")) GTEST_SKIP() << "no project";
  const int x0 = s.X(Places::kTimelineX), main = s.Y(Places::kMainY), music = s.Y(Places::kMusicY);
  // The song dragged 2 s right from its middle.
  DragThrough({{x0 + 60, music}, {x0 + 70, music}, {x0 + 85, music}, {x0 + 100, music}});
  s.Shot("music-moved");
  // The party movie's end (at 12 s) pulled 1 s back.
  DragThrough({{x0 + 239, main}, {x0 + 232, main}, {x0 + 225, main}, {x0 + 219, main}});
  s.Shot("movie-trimmed");
  // The photo (4 s to 8 s) deleted from its context menu: the menu opens at
  // the pointer; "Delete clip" is its fourth entry, below two separators.
  ClickAt(x0 + 120, main);
  // The clip shown selected.
  WaitUntilPainted(x0 + 60, main - 12, 120, 24, {}, 10, 100);
  if (!EditorSession::OpenContextMenu(x0 + 120, main)) Sleep(600);
  s.Shot("context-menu");
  ClickAt(x0 + 120 + 40, main + 2 + 22 + 7 + 22 + 22 + 7 + 11);
  s.WaitUntilStill(Places::kStoryboard, 150);
  const vs::Bitmap shot = s.Shot("photo-deleted");
  // The main track is 7 s long now: nothing after 140 pixels.
  const COLORREF empty = shot.GetPixel(x0 + 400, main);
  EXPECT_TRUE(WaitFor([&] { return ClipPixels(GrabScreen(), main, x0 + 145, x0 + 240, empty) == 0; }, 10))
      << "the main row still reaches past 7 s";
}

TEST_F(EditorEndToEnd, Step09_ATrackHidesAndShowsWithItsEyeButton) {
  const auto& eye = Places::kMusicEye;
  // The eye's face with the pointer away from it (hovering changes it too).
  const auto look = [&] {
    MoveTo(s.X(600), s.Y(300));
    return ScreenArea(s.X(eye[0] - 8), s.Y(eye[1] - 8), 16, 16);
  };
  const auto open = look();
  s.Click(Places::kMusicEye);
  EXPECT_TRUE(WaitFor([&] { return look() != open; }, 20)) << "the eye did not change";
  s.Shot("music-hidden");
  s.Click(Places::kMusicEye);
  EXPECT_TRUE(WaitFor([&] { return look() == open; }, 20)) << "the eye did not come back";
  s.Shot("music-shown");
}

TEST_F(EditorEndToEnd, Step10_ThePreviewPlaysPausesSeeksAndSteps) {
  if (Failed("Step06_AProjectOfTheMediaOpensOnTheTimeline")) GTEST_SKIP() << "no project";
  const auto& t = Places::kTimeText;
  const auto time = [&] { return ScreenArea(s.X(t[0]), s.Y(t[1]), t[2], t[3]); };
  // The play button's face (pause while playing), with the pointer away.
  const auto& p = Places::kPlay;
  const auto button = [&] {
    MoveTo(s.X(600), s.Y(300));
    return ScreenArea(s.X(p[0] - 10), s.Y(p[1] - 8), 20, 16);
  };
  const auto playFace = button();
  auto shown = time();
  s.Click(Places::kPlay);
  EXPECT_TRUE(WaitFor([&] { return button() != playFace; }, 30)) << "the play button does not show pause";
  EXPECT_TRUE(WaitFor([&] { return time() != shown; }, 30)) << "the time does not move while playing";
  s.Shot("playing");
  s.Click(Places::kPlay);  // pause
  EXPECT_TRUE(WaitFor([&] { return button() == playFace; }, 30)) << "the play button does not come back";
  shown = time();
  Sleep(600);
  EXPECT_EQ(time(), shown) << "the time moves while paused";
  s.Shot("paused");
  // A click on the trim slider's channel at four fifths of the length.
  ClickAt(s.X(Places::kSliderLeft + (Places::kSliderRight - Places::kSliderLeft) * 4 / 5), s.Y(Places::kSliderY));
  EXPECT_TRUE(WaitFor([&] { return time() != shown; }, 30)) << "the seek did not show";
  s.Shot("sought");
  shown = time();
  s.Click(Places::kNext);
  EXPECT_TRUE(WaitFor([&] { return time() != shown; }, 30)) << "the step did not show";
  s.Shot("stepped");
}

TEST_F(EditorEndToEnd, Step11_AMarkedRangeBecomesACutClip) {
  // The beach movie's row activated with a double click: it plays in the
  // preview, and the cut button can be used.
  const auto row = Places::MovieCell(0, 0), cut = Places::MovieCell(0, 1);
  const auto& c = Places::kCutButton;
  const auto cutButton = [&] { return ScreenArea(s.X(c[0] - 10), s.Y(c[1] - 8), 20, 16); };
  const auto disabled = cutButton();
  MoveTo(s.X(row[0]), s.Y(row[1]));
  Sleep(100);
  Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  MoveTo(s.X(600), s.Y(300));
  EXPECT_TRUE(WaitFor([&] { return cutButton() != disabled; }, 30)) << "the cut button stays disabled";
  // The movie itself shows in the video window (client 45..405 x 88..358).
  const auto beachShown = [&] {
    int n = 0;
    for (COLORREF c : ScreenArea(s.X(60), s.Y(100), 200, 150)) n += Near(c, kMovieColours[0]);
    return n > 200 * 150 / 2;
  };
  EXPECT_TRUE(WaitFor(beachShown, 10)) << "the activated movie does not show in the preview";
  // The trim slider's marks pulled in from both ends, then the cut button.
  const auto& m = Places::kMarks;
  DragThrough({{s.X(m[0]), s.Y(m[2])}, {s.X(m[0] + 30), s.Y(m[2])}, {s.X(m[0] + 70), s.Y(m[2])}, {s.X(m[0] + 100), s.Y(m[2])}});
  DragThrough({{s.X(m[1]), s.Y(m[2])}, {s.X(m[1] - 30), s.Y(m[2])}, {s.X(m[1] - 70), s.Y(m[2])}, {s.X(m[1] - 100), s.Y(m[2])}});
  s.Shot("range-marked");
  const vs::Bitmap before = GrabScreen();
  s.Click(Places::kCutButton);
  // The cut goes under its file: the cell right of the beach row shows it.
  EXPECT_TRUE(WaitFor([&] { return Near(GrabScreen().GetPixel(s.X(cut[0]), s.Y(cut[1])), kMovieColours[0]); }, 10))
      << "no cut clip under the beach movie";
  EXPECT_FALSE(Near(before.GetPixel(s.X(cut[0]), s.Y(cut[1])), kMovieColours[0]));
  EXPECT_TRUE(s.MessageBox().empty()) << "a message box after the cut";
  s.Shot("cut-clip");
}

TEST_F(EditorEndToEnd, Step11b_APortraitMovieKeepsItsShapeInThePreview) {
  // Loaded as the last movie (the fourth when the earlier loads all came)
  // and activated: the video window (client 47..407 x 90..360) shows it
  // upright in its middle, black bars either side.
  ASSERT_TRUE(s.ChooseFile(Places::kOpen, "Open File", s.media / "tower.mp4"));
  constexpr COLORREF kTower = RGB(0xC0, 0x80, 0x20);
  std::array<int, 2> row{};
  ASSERT_TRUE(WaitFor([&] {
    const vs::Bitmap shot = GrabScreen();
    for (int r = 0; r < 4; ++r)
      if (Near(shot.GetPixel(s.X(Places::MovieCell(r, 0)[0]), s.Y(Places::MovieCell(r, 0)[1])), kTower))
        return (row = Places::MovieCell(r, 0)), true;
    return false;
  }, 30)) << "the portrait movie is not in the list";
  MoveTo(s.X(row[0]), s.Y(row[1]));
  Sleep(100);
  Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  MoveTo(s.X(600), s.Y(300));
  const int y = s.Y(90 + 135);
  const auto upright = [&] {
    const vs::Bitmap shot = GrabScreen();
    return Near(shot.GetPixel(s.X(47 + 180), y), kTower) && shot.GetPixel(s.X(47 + 60), y) == RGB(0, 0, 0) &&
           shot.GetPixel(s.X(47 + 300), y) == RGB(0, 0, 0);
  };
  EXPECT_TRUE(WaitFor(upright, 10)) << "the portrait movie is not shown upright between bars";
  s.Shot("portrait-preview");
}

TEST_F(EditorEndToEnd, Step12_TheProjectIsSavedWithTheEdits) {
  if (Failed("Step06_AProjectOfTheMediaOpensOnTheTimeline")) GTEST_SKIP() << "no project";
  ASSERT_TRUE(s.SaveProject(s.out / "edited.vpj"));
  s.Shot("saved");
  const SavedProject p = ReadProject(s.out / "edited.vpj");
  ASSERT_TRUE(p.read);
  // The photo gone, the party movie a second shorter right after the beach,
  // the song 2 s later.
  EXPECT_EQ(p.main, (std::vector<SavedClip>{{"beach.mp4", 0, 4000}, {"party.mp4", 4000, 3000}}));
  EXPECT_EQ(p.music, (std::vector<SavedClip>{{"song.mp3", 2000, 6000}}));
}

TEST_F(EditorEndToEnd, Step12b_TheDeleteKeyWorksAfterAnErrorBox) {
  if (Failed("Step12_TheProjectIsSavedWithTheEdits") || !fs::exists(s.out / "edited.vpj"))
    GTEST_SKIP() << "no project";
  // A song opened as a movie (the movies' page is in front) is reported;
  // the user dismisses the report with its OK button.
  ASSERT_TRUE(s.ChooseFile(Places::kOpen, "Open File", s.media / "song.mp3"));
  ASSERT_TRUE(WaitFor([&] { return !s.MessageBox().empty(); }, 60)) << "no report of the wrong file";
  s.Shot("error-box");
  const Geometry b = GeometryOf(s.MessageBox());
  ClickAt(b.x + 180, b.y + 140 + 13);
  ASSERT_TRUE(WaitFor([&] { return s.MessageBox().empty(); }, 10));
  // The beach (0 s to 4 s) chosen with a click (the first brings the
  // project back into the preview) and deleted with the Delete key: the
  // party movie moves up, and nothing is left after 3 s.
  const int x0 = s.X(Places::kTimelineX), main = s.Y(Places::kMainY);
  const COLORREF empty = GrabScreen().GetPixel(x0 + 400, main);
  ASSERT_GT(ClipPixels(GrabScreen(), main, x0 + 65, x0 + 135, empty), 30) << "no party movie after the beach";
  ClickAt(x0 + 40, main);
  Sleep(600);
  ClickAt(x0 + 40, main);
  Xdotool({"windowfocus", s.window});
  Sleep(300);
  Keys({"Delete"});
  EXPECT_TRUE(WaitFor([&] { return ClipPixels(GrabScreen(), main, x0 + 65, x0 + 135, empty) == 0; }, 10))
      << "the Delete key did nothing after the error box";
  s.Shot("deleted-with-the-key");
  // The saved project again for the next step (not saving this change).
  LoadingIndicatorWatch watch;
  ASSERT_TRUE(s.ChooseFile(Places::kProjectLoad, "Open File", s.out / "edited.vpj"));
  EXPECT_TRUE(watch.WaitUntilLoaded()) << "no load seen";
}

TEST_F(EditorEndToEnd, Step13_TheEditorEndsAndStartsAgainWithTheSameProject) {
  if (Failed("Step12_TheProjectIsSavedWithTheEdits") || !fs::exists(s.out / "edited.vpj"))
    GTEST_SKIP() << "nothing saved";
  ASSERT_TRUE(s.Quit()) << "the close button did not end the program with 0";
  ASSERT_TRUE(s.Start()) << "no main window the second time";
  s.Shot("started-again");
  LoadingIndicatorWatch watch;
  ASSERT_TRUE(s.ChooseFile(Places::kProjectLoad, "Open File", s.out / "edited.vpj"));
  EXPECT_TRUE(watch.WaitUntilLoaded()) << "no load seen";
  s.Shot("reopened");
  ASSERT_TRUE(s.SaveProject(s.out / "again.vpj"));
  // What was opened is what had been saved, clip for clip and byte for byte.
  EXPECT_EQ(ReadAll(s.out / "again.vpj"), ReadAll(s.out / "edited.vpj"));
  EXPECT_TRUE(s.Quit());
}

}  // namespace
