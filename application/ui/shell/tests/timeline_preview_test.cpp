// The main window between the detailed timeline and the preview panel, with
// the real engine: what the user does on the timeline with the mouse and its
// menu reaches the preview, which shows the whole project again and stands
// where the edit happened, and the preview's play position scrolls the
// timeline along.
#include <gmock/gmock.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <ios>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "loading_fixture.h"
#include "ctl/menu.h"
#include "ui/shell/main_messages.h"

using namespace shell_test;
using client_test::MediaBatch;
using vs::testing::PumpUntilIdle;

namespace {

// Rows' middles in the timeline's own coordinates, and its zoom: 10 pixels
// a second, so one pixel is 100 ms.
constexpr int kMainY = 38, kMusicY = 134, kRulerY = 10, kZoom = 10;

class TimelinePreview : public MainWindowWithEngine {
 protected:
  static void SetUpTestSuite() {
    MainWindowWithEngine::SetUpTestSuite();
    dir_ = RedAndBlueMovies()
               .Tone("song.mp3", 3, 550)
               .Picture("still.jpg", "0x808080")
               .Make();
    ASSERT_FALSE(dir_.empty());
  }
  void SetUp() override {
    MainWindowWithEngine::SetUp();
    config_->m_nZoom = kZoom;
    Timeline().Rescale();
    // The project: two movies of 2 s on the main track, 3 s of music.
    red_ = Add(new CClipMovie, "red.mp4", 2000);
    blue_ = Add(new CClipMovie, "blue.mp4", 2000);
    song_ = Add(new CClipBgm, "song.mp3", 3000);
    clips_->m_Premier.RelayoutMainTrack();
    PumpUntilIdle();
  }
  CEditDetailCtrl& Timeline() { return W().DetailPage().Timeline(); }
  CMediaView& Preview() { return W().Preview(); }
  CClipBase* Add(CClipBase* clip, const char* file, std::int32_t length) {
    clip->m_strPath = dir_ + file;
    clip->m_strName = file;
    clip->m_tmLength = clip->m_tmOut = length;
    clips_->AddClip(clip);
    return clip;
  }
  // Presses at the first point, moves through the others and releases at
  // the last, as a hand on the mouse would.
  void Drag(const std::vector<POINT>& path, int button = 0) {
    vs::testing::MoveToWindow(&Timeline(), path.front().x, path.front().y);
    vs::testing::MouseDown(button);
    PumpUntilIdle();
    for (std::size_t i = 1; i < path.size(); ++i) {
      vs::testing::MoveToWindow(&Timeline(), path[i].x, path[i].y);
      PumpUntilIdle();
    }
    vs::testing::MouseUp(button);
    PumpUntilIdle();
    clock_->Advance(600);  // apart from the next press: no double click
  }
  // The context menu opened with the right button at the point; the entry
  // at this height in the menu is clicked once the menu is up.
  void ChooseFromMenu(int x, int y, int entry_y) {
    bool opened = false;
    std::function<void(int)> click = [&](int tries) {
      if (vs::OpenMenuWindows().empty()) {
        if (tries > 0) vs::PostThreadTask([&click, tries] { click(tries - 1); });
        return;
      }
      opened = true;
      CWnd* menu = CWnd::FromHandle(vs::OpenMenuWindows().front());
      vs::testing::MoveToWindow(menu, 40, entry_y);
      vs::testing::MouseDown();
      vs::testing::MouseUp();
    };
    vs::testing::MoveToWindow(&Timeline(), x, y);
    vs::testing::MouseDown(1);
    vs::PostThreadTask([&click] { click(20); });
    vs::testing::MouseUp(1);
    PumpUntilIdle();
    EXPECT_TRUE(opened);
    clock_->Advance(600);
  }
  // A photo of 3 s as its list holds it.
  std::unique_ptr<CClipBase> StillPhoto() const {
    std::unique_ptr<CClipBase> photo(new CClipPhoto);
    photo->m_strPath = dir_ + "still.jpg";
    photo->m_strName = "still";
    photo->m_tmLength = photo->m_tmOut = 3000;
    return photo;
  }
  // A list item let go over the first movie on the main row.
  void DropOverTheFirstMovie(ListItemNotify& record, CClipBase* item) {
    vs::testing::MoveToWindow(&Timeline(), 10, kMainY);
    PumpUntilIdle();
    record.item_data = item;
    Timeline().PostMessage(WM_LIST_ITEM_DROPPED, reinterpret_cast<WPARAM>(&record), 0);
    PumpUntilIdle();
  }
  // Waits until the player's worker ran the pending command (a no-hang
  // bound of 30 s).
  bool WorkerTookTheCommand() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Preview().Commands().Pending() != PLAYER_NONE && std::chrono::steady_clock::now() < end) {
      PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    PumpUntilIdle();
    return Preview().Commands().Pending() == PLAYER_NONE;
  }
  // The first press on the timeline only asks for the project preview.
  void ShowTheProject() {
    Drag({{300, kRulerY}});
    ASSERT_EQ(config_->m_nPreviewKind, 15);
  }
  // Where the last clip of the main or the music track ends.
  std::int32_t ProjectEnd() const {
    std::int32_t end = 0;
    for (auto [track, list] : {std::pair{CLIP_TRACK_MAIN, CLIP_LIST_MAIN}, std::pair{CLIP_TRACK_AUDIO, CLIP_LIST_BGM}})
      for (int i = 0; i < clips_->GetCount(track, list); ++i) {
        const CClipBase* c = clips_->GetAt(track, list, i);
        end = std::max(end, c->m_tmStart.m_nTime + c->GetPlayLength().m_nTime);
      }
    return end;
  }
  // Whether the video window's middle shows about this colour (the frame
  // comes from the engine's streaming thread: a no-hang bound of 10 s).
  bool VideoShows(COLORREF want) {
    return MiddleShows([&] { return vs::testing::WindowPixels(&Preview().VideoWindow()); }, want);
  }
  static constexpr COLORREF kRed = kMovieRed, kBlue = kMovieBlue, kGrey = RGB(0x80, 0x80, 0x80);
  CClipBase *red_ = nullptr, *blue_ = nullptr, *song_ = nullptr;
  static inline std::string dir_;
};

TEST_F(TimelinePreview, APressOnlyAsksForTheProjectUntilThePreviewShowsIt) {
  ASSERT_EQ(config_->m_nPreviewKind, -1);
  // A drag of the music clip: nothing moves, the preview shows the project
  // at the timeline's cursor.
  Drag({{15, kMusicY}, {25, kMusicY}, {35, kMusicY}});
  EXPECT_EQ(song_->m_tmStart.m_nTime, 0);
  EXPECT_EQ(config_->m_nPreviewKind, 15);
  EXPECT_EQ(Preview().Duration(), 4000);
  EXPECT_EQ(Preview().Position(), 0);
  EXPECT_EQ(clips_->SelectedClip(), nullptr);
  // The same drag now moves it, and the preview stands at its new start.
  Drag({{15, kMusicY}, {25, kMusicY}, {35, kMusicY}});
  EXPECT_EQ(song_->m_tmStart.m_nTime, 2000);
  EXPECT_EQ(Preview().Position(), 2000);
  EXPECT_EQ(Preview().Commands().PlayState(), PLAYER_STATE_IDLE);  // a rebuild never plays
}

TEST_F(TimelinePreview, EachEditRebuildsThePreviewWhereItHappened) {
  ShowTheProject();
  ListItemNotify record;
  std::unique_ptr<CClipBase> photo = StillPhoto();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::int32_t duration, position;
    std::function<bool()> edited;
  } cases[] = {
      {"the second movie's end trimmed by half a second", [&] { Drag({{39, kMainY}, {34, kMainY}}); }, 3500, 2000,
       [&] { return blue_->GetPlayLength().m_nTime == 1500; }},
      {"the music moved a second right", [&] { Drag({{15, kMusicY}, {25, kMusicY}}); }, 4000, 1000,
       [&] { return song_->m_tmStart.m_nTime == 1000; }},
      {"a photo dropped over the first movie lands after it",
       [&] { DropOverTheFirstMovie(record, photo.get()); },
       6500, 2000, [&] { return clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) == 3; }},
      {"the first movie deleted from the context menu",
       [&] {
         Drag({{10, kMainY}});  // selected
         ChooseFromMenu(10, kMainY, 2 + 22 + 7 + 22 + 22 + 7 + 11);  // "Delete clip"
       },
       4500, 0, [&] { return clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Preview().SeekTo(700);  // somewhere else first
    PumpUntilIdle();
    c.act();
    EXPECT_TRUE(c.edited());
    EXPECT_EQ(config_->m_nPreviewKind, 15);
    EXPECT_EQ(ProjectEnd(), c.duration);
    EXPECT_EQ(Preview().Duration(), c.duration);
    EXPECT_EQ(Preview().Position(), c.position);
    EXPECT_EQ(Preview().TrimSlider().GetRangeMax(), c.duration);
  }
}

// A paused preview shows the edited project where it stands after an edit,
// not the frame it showed before (the movies are red then blue, the photo
// grey).
TEST_F(TimelinePreview, APausedPreviewShowsTheEditedProjectAtOnce) {
  ShowTheProject();
  EXPECT_TRUE(VideoShows(kRed)) << "the project's first frame after the first press";
  ListItemNotify record;
  std::unique_ptr<CClipBase> photo = StillPhoto();
  struct Case {
    const char* what;
    int pausedAt;
    COLORREF before;
    std::function<void()> act;
    std::int32_t position;
    COLORREF after;
  } cases[] = {
      {"a photo dropped over the first movie lands after it", 2500, kBlue,
       [&] { DropOverTheFirstMovie(record, photo.get()); },
       2000, kGrey},
      {"the first movie deleted from the context menu", 500, kRed,
       [&] {
         Drag({{10, kMainY}});  // selected
         ChooseFromMenu(10, kMainY, 2 + 22 + 7 + 22 + 22 + 7 + 11);  // "Delete clip"
       },
       0, kGrey},  // the photo, dropped in between, now comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Preview().SeekTo(c.pausedAt);
    ASSERT_TRUE(WorkerTookTheCommand());
    ASSERT_TRUE(VideoShows(c.before));
    c.act();
    EXPECT_EQ(Preview().Position(), c.position);
    EXPECT_EQ(Preview().Commands().PlayState(), PLAYER_STATE_IDLE);
    EXPECT_TRUE(VideoShows(c.after));
  }
}

TEST_F(TimelinePreview, AnEyeButtonRebuildsThePreviewWhereItStands) {
  ShowTheProject();
  // The music track hidden: the preview is built again without its sound,
  // at the position it stood.
  const int withMusic = Preview().Engine().m_nAudioSourceCount;
  Preview().SeekTo(1500);
  ASSERT_TRUE(WorkerTookTheCommand());
  CEditDetailMenu& header = W().DetailPage().Header();
  vs::testing::ClickWindow(&header.EyeButton(3), 8, 8);
  PumpUntilIdle();
  EXPECT_EQ(song_->m_nClipState, 2);
  EXPECT_EQ(Preview().Engine().m_nAudioSourceCount, withMusic - 1);
  EXPECT_EQ(Preview().Position(), 1500);
  EXPECT_EQ(Preview().Duration(), 4000);
  vs::testing::ClickWindow(&header.EyeButton(3), 8, 8);
  PumpUntilIdle();
  EXPECT_EQ(Preview().Engine().m_nAudioSourceCount, withMusic);
}

TEST_F(TimelinePreview, TheRulerAndTheCursorHandleSeekThePreview) {
  ShowTheProject();
  // A click on the ruler: the preview goes there.
  Drag({{25, kRulerY}});
  EXPECT_EQ(Preview().Position(), 2500);
  // The worker runs on its own thread and may already have taken the command.
  EXPECT_THAT(Preview().Commands().Pending(), testing::AnyOf(PLAYER_SEEK, PLAYER_NONE));
  EXPECT_EQ(Preview().Commands().SeekTarget(), 2500);
  ASSERT_TRUE(WorkerTookTheCommand());
  EXPECT_EQ(Preview().Engine().GetPosition(), 2500);
  // The cursor's handle dragged: the preview follows paused while the
  // button is down, and goes on from where it is let go.
  vs::testing::MoveToWindow(&Timeline(), 25, kRulerY);
  vs::testing::MouseDown();
  vs::testing::MoveToWindow(&Timeline(), 30, kRulerY);
  PumpUntilIdle();
  EXPECT_EQ(Preview().Position(), 3000);
  EXPECT_THAT(Preview().Commands().Pending(), testing::AnyOf(PLAYER_SEEK_PAUSED, PLAYER_NONE));
  EXPECT_EQ(Preview().Commands().SeekTarget(), 3000);
  vs::testing::MoveToWindow(&Timeline(), 32, kRulerY);
  vs::testing::MouseUp();
  PumpUntilIdle();
  EXPECT_EQ(Preview().Position(), 3200);
  ASSERT_TRUE(WorkerTookTheCommand());
  EXPECT_EQ(Preview().Engine().GetPosition(), 3200);
}

TEST_F(TimelinePreview, ThePlayPositionScrollsTheTimelineAlong) {
  struct Case {
    const char* what;
    int position, length;
    bool scrolls;
  } cases[] = {{"a project shorter than the view stays", 70000, 80000, false},
               {"a long project in the right quarter follows", 700000, 900000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Timeline().ResetView();
    W().PostMessage(WM_PLAY_POSITION, static_cast<WPARAM>(c.position), c.length);
    PumpUntilIdle();
    EXPECT_EQ(Timeline().Origin() < 0, c.scrolls) << Timeline().Origin();
  }
}

// A card moved on the storyboard rebuilds the preview where the card now
// starts, and the timeline's cursor goes there too; with everything deleted
// the video window shows nothing of the deleted clips.
TEST_F(TimelinePreview, StoryboardEditsMoveTheCursorWithThePreview) {
  ShowTheProject();
  Drag({{15, kRulerY}});  // the cursor at 1.5 s
  ASSERT_TRUE(WorkerTookTheCommand());
  ASSERT_EQ(Timeline().CursorPosition(), 15);
  W().ShowEditPage(1);
  PumpUntilIdle();
  CEditBaseWnd& board = W().Storyboard();
  const auto card = [](int i) { return POINT{20 + CEditBaseWnd::kPitch * i + 52, 31 + 40}; };
  // The blue card dragged in front of the red one.
  vs::testing::MoveToWindow(&board, card(1).x, card(1).y);
  vs::testing::MouseDown();
  PumpUntilIdle();
  for (POINT p : {POINT{card(1).x - 40, card(1).y}, card(0)}) {
    vs::testing::MoveToWindow(&board, p.x, p.y);
    PumpUntilIdle();
  }
  vs::testing::MouseUp();
  PumpUntilIdle();
  ASSERT_EQ(blue_->m_tmStart.m_nTime, 0);
  EXPECT_EQ(Preview().Position(), 0);
  EXPECT_EQ(Timeline().CursorPosition(), 0);
  EXPECT_TRUE(VideoShows(kBlue));

  board.SendMessage(WM_COMMAND, CEditBaseWnd::kDeleteAll, 0);
  PumpUntilIdle();
  EXPECT_EQ(Preview().Duration(), 0);
  EXPECT_EQ(Timeline().CursorPosition(), 0);
  EXPECT_TRUE(VideoShows(RGB(0, 0, 0)));
}

}  // namespace
