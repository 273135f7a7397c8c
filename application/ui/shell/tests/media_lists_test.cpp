// The media group's pages in the main window with the real engine: files
// loaded through the chooser show as rows with their thumbnails where the
// user sees them, a row activated plays in the preview, a right click on an
// empty area opens the chooser for the page's kind, the property command
// shows a cut's frame at its in-point, and rows dragged out of the lists
// arrive as drops on the storyboard, the timeline and the preview.
#include "clips/clip_codes.h"
#include "loading_fixture.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/toolkit/skin_face.h"

using namespace shell_test;
using client_test::MediaBatch;
using vs::testing::PumpUntilIdle;

namespace {

class MediaLists : public MainWindowWithEngine {
 protected:
  static void SetUpTestSuite() {
    MainWindowWithEngine::SetUpTestSuite();
    dir_ = MediaBatch()
               .Movie("red.mp4", "0xC02020", 1, 440, "-c:v libx264 -c:a aac")
               .Tone("song.mp3", 2, 660)
               .Picture("still.jpg", "0x20A040")
               .Command("-f lavfi -i color=c=0xC02020:s=320x240:r=15:d=1 -f lavfi -i color=c=0x2020C0:s=320x240:r=15:d=2 "
                        "-f lavfi -i sine=f=440:d=3:r=44100 -filter_complex '[0:v][1:v]concat=n=2:v=1:a=0[v]' "
                        "-map '[v]' -map 2:a -ac 2 -c:v libx264 -g 5 -c:a aac '$turns.mp4'")
               .Make();
    ASSERT_FALSE(dir_.empty());
  }
  CClipBase* Listed(int kind, const std::string& file) { return LoadListed(kind, dir_ + file); }
  // An entry's centre in screen coordinates.
  POINT ScreenCentre(CMediaListPage& page, int row, int entry = 0) {
    const RECT r = page.EntryRect(row, entry);
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    page.List()->ClientToScreen(&at);
    return at;
  }
  POINT ScreenCentreOf(CWnd& wnd) {
    RECT r;
    wnd.GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Presses the row, moves the pointer onto the point and lets go there.
  void Drag(CMediaListPage& page, int row, POINT to) {
    const POINT from = ScreenCentre(page, row);
    vs::testing::MoveMouse(from.x, from.y);
    vs::testing::MouseDown();
    vs::testing::MoveMouse(from.x + 30, from.y + 10);
    vs::testing::MoveMouse(to.x, to.y);
    vs::testing::MouseUp();
    PumpUntilIdle();
  }
  int Count(int track, int list) { return clips_->GetCount(track, list); }
  static inline std::string dir_;
};

// Where a list's rows are on the window: the page at (453, 113) of the main
// window's client area, rows of 105 x 80 from (15, 10) of the list, 120
// pixels apart across and 90 down.
TEST_F(MediaLists, LoadedFilesShowAsRowsWithTheirPicturesWhereTheUserSeesThem) {
  CClipBase* movie = Listed(LOAD_MOVIE, "red.mp4");
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie->GetThumbnail(), nullptr);
  struct Case {
    const char* what;
    int kind;
    UINT id;
  } cases[] = {{"movies", LOAD_MOVIE, 506}, {"photos", LOAD_PHOTO, 507}, {"music", LOAD_MUSIC, 508}};
  CClipBase* photo = Listed(LOAD_PHOTO, "still.jpg");
  CClipBase* song = Listed(LOAD_MUSIC, "song.mp3");
  ASSERT_NE(photo, nullptr);
  ASSERT_NE(song, nullptr);
  SkinFace musicRows({0, 1});
  ASSERT_TRUE(musicRows.Load(context_->SkinFolder("def") + "def_list_bgm_load.KUB"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    W().TabGroup(CVistrelDlg::kGroupFile)->SelectTab(c.kind - 1);
    PumpUntilIdle();
    CMediaListPage& page = *W().MediaList(c.kind);
    ASSERT_EQ(page.RowCount(), 1);
    CWnd* list = page.List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetDlgCtrlID(), static_cast<int>(c.id));
    RECT at;
    list->GetWindowRect(&at);
    W().ScreenToClient(&at);
    // The page sits inside the tab bar's frame, below its 22-pixel row.
    EXPECT_EQ(at.left, 455);
    EXPECT_EQ(at.top, 111);
    const RECT row = page.EntryRect(0);
    EXPECT_EQ(row.left, 15);
    EXPECT_EQ(row.top, 10);
    // What the screen shows inside the first row: the clip's picture.
    POINT inside{at.left + row.left + 20, at.top + row.top + 20};
    W().ClientToScreen(&inside);
    const COLORREF shown = vs::testing::Screenshot().GetPixel(inside.x, inside.y);
    const CClipBase* clip = page.ClipAt(0);
    const COLORREF expected = c.kind == LOAD_MUSIC ? musicRows.Image(0).GetPixel(20, 20)
                                                   : BitmapOf(*clip->GetThumbnail()).GetPixel(20, 20);
    EXPECT_EQ(shown, expected);
  }
  // The movie's thumbnail is the red of its frames, not an empty cell.
  const COLORREF red = BitmapOf(*movie->GetThumbnail()).GetPixel(20, 20);
  EXPECT_GT(GetRValue(red), 150);
  EXPECT_LT(GetGValue(red), 80);
}

// The wheel turned over a list moves its selection (every third notch) and
// the rows follow, also after the pointer was away and the main window took
// the keyboard back.
TEST_F(MediaLists, TheWheelOverAListMovesItsRows) {
  for (int i = 0; i < 6; ++i) ASSERT_NE(Listed(LOAD_MOVIE, "red.mp4"), nullptr);
  CMediaListPage& page = *W().MediaList(LOAD_MOVIE);
  auto& tree = static_cast<CListTree&>(*page.List());
  // The rows back at the top (the last one loaded is in view).
  for (int i = 0; i < 6; ++i) tree.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  ASSERT_EQ(tree.FirstRow(), 0);
  const POINT row0 = ScreenCentre(page, 0);
  vs::testing::Click(row0.x, row0.y);
  ASSERT_EQ(page.SelectedRow(), 0);
  const POINT away = ScreenCentreOf(W().Preview());
  vs::testing::MoveMouse(away.x, away.y);
  vs::testing::MoveMouse(row0.x, row0.y);
  PumpUntilIdle();
  ASSERT_NE(::GetFocus(), tree.m_hWnd);
  for (int notch = 0; notch < 15; ++notch) vs::testing::Wheel(-120);
  EXPECT_EQ(page.SelectedRow(), 5);
  EXPECT_GT(tree.FirstRow(), 0);
  for (int notch = 0; notch < 15; ++notch) vs::testing::Wheel(120);
  EXPECT_EQ(page.SelectedRow(), 0);
  EXPECT_EQ(tree.FirstRow(), 0);
}

TEST_F(MediaLists, ARowActivatedPlaysInThePreview) {
  CClipBase* movie = Listed(LOAD_MOVIE, "red.mp4");
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(W().Preview().Player().m_pClip, movie);
  clock_->Advance(2000);  // past the main window's one activation a second
  const POINT at = ScreenCentre(W().MoviePage(), 0);
  vs::testing::Click(at.x, at.y);
  vs::testing::Click(at.x, at.y);
  PumpUntilIdle();
  EXPECT_EQ(W().Preview().Player().m_pClip, movie);
  EXPECT_EQ(config_->m_nPreviewKind, 0);
}

// With a project in the preview, a movie row activated plays that movie
// alone: its own length on the time display, not the project's.
TEST_F(MediaLists, ARowActivatedOverAProjectPlaysTheMovieAlone) {
  CClipBase* turns = Listed(LOAD_MOVIE, "turns.mp4");
  CClipBase* red = Listed(LOAD_MOVIE, "red.mp4");
  ASSERT_TRUE(turns && red);
  CMediaListPage& page = *W().MediaList(LOAD_MOVIE);
  W().TabGroup(CVistrelDlg::kGroupFile)->SelectTab(LOAD_MOVIE - 1);
  W().ShowEditPage(0);
  PumpUntilIdle();
  int turnsRow = -1, redRow = -1;
  for (int row = 0; row < page.RowCount(); ++row) {
    if (page.ClipAt(row) == turns) turnsRow = row;
    if (page.ClipAt(row) == red) redRow = row;
  }
  ASSERT_GE(turnsRow, 0);
  ASSERT_GE(redRow, 0);
  Drag(page, turnsRow, ScreenCentreOf(W().EditView(0)));
  ASSERT_EQ(Count(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 1);
  const std::int32_t project = W().Preview().Duration();
  EXPECT_GT(project, 2500) << "the three-second project is in the preview";
  clock_->Advance(2000);  // past the main window's one activation a second
  const POINT at = ScreenCentre(page, redRow);
  vs::testing::Click(at.x, at.y);
  vs::testing::Click(at.x, at.y);
  PumpUntilIdle();
  EXPECT_EQ(W().Preview().Player().m_pClip, red);
  EXPECT_NEAR(W().Preview().Duration(), 1000, 100) << "the movie's own length, not the project's " << project;
}

TEST_F(MediaLists, ARightClickOnAnEmptyAreaOpensTheChooserForThePagesKind) {
  for (int kind : {LOAD_MUSIC, LOAD_PHOTO, LOAD_MOVIE}) {
    SCOPED_TRACE(kind);
    W().TabGroup(CVistrelDlg::kGroupFile)->SelectTab(kind - 1);
    PumpUntilIdle();
    chooser_.file_requests.clear();
    Choose({}, kind);  // the user cancels
    CWnd* list = W().MediaList(kind)->List();
    vs::testing::MoveToWindow(list, 300, 300);
    vs::testing::MouseDown(1);
    vs::testing::MouseUp(1);
    PumpUntilIdle();
    ASSERT_EQ(chooser_.file_requests.size(), 1u);
    EXPECT_EQ(chooser_.file_requests[0].filter_index, kind);
  }
}

TEST_F(MediaLists, ThePropertyCommandShowsACutsFrameAtItsInPointAndKeepsItsText) {
  CClipBase* movie = Listed(LOAD_MOVIE, "turns.mp4");
  ASSERT_NE(movie, nullptr);
  CListCtrlFileMovie& page = W().MoviePage();
  CClipBase* cut = movie->Clone(true, false);
  cut->m_tmIn = 0;
  cut->m_tmOut = 2000;
  ASSERT_EQ(page.AddCutClip(cut, movie), 1);
  const std::string text = page.RowText(0, 1);
  // The cut now starts where the frames are blue (as its property dialog
  // would leave it).
  cut->m_tmIn = 2000;
  W().TabGroup(CVistrelDlg::kGroupFile)->SelectTab(0);
  ASSERT_TRUE(page.Select(0, 1));
  page.SendMessage(WM_COMMAND, CMediaListPage::kProperty, 0);
  PumpUntilIdle();
  const RECT r = page.EntryRect(0, 1);
  const COLORREF shown = vs::testing::WindowPixels(page.List()).GetPixel(r.left + 20, r.top + 20);
  EXPECT_GT(GetBValue(shown), 150) << std::hex << shown;
  EXPECT_LT(GetRValue(shown), 80) << std::hex << shown;
  EXPECT_EQ(BitmapOf(*cut->GetThumbnail()).GetPixel(20, 20), shown);
  EXPECT_EQ(page.RowText(0, 1), text);
  // The file row keeps its red.
  const RECT f = page.EntryRect(0, 0);
  EXPECT_GT(GetRValue(vs::testing::WindowPixels(page.List()).GetPixel(f.left + 20, f.top + 20)), 150);
}

// A row dragged out of a list reaches the view under the pointer as its
// drop: the view takes a copy (or shows the clip), the row stays.
TEST_F(MediaLists, RowsDraggedOutArriveAsTheDropsOfTheStoryboardTimelineAndPreview) {
  CClipBase* movie = Listed(LOAD_MOVIE, "red.mp4");
  CClipBase* photo = Listed(LOAD_PHOTO, "still.jpg");
  CClipBase* song = Listed(LOAD_MUSIC, "song.mp3");
  ASSERT_TRUE(movie && photo && song);
  struct Case {
    const char* what;
    int kind;
    CClipBase* clip;
    int edit_page;  // -1: the preview
    int track, list, added;
  } cases[] = {
      {"a movie onto the storyboard", LOAD_MOVIE, movie, 1, CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 1},
      {"a photo onto the storyboard", LOAD_PHOTO, photo, 1, CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 1},
      {"a movie onto the timeline", LOAD_MOVIE, movie, 0, CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 1},
      {"music onto the timeline", LOAD_MUSIC, song, 0, CLIP_TRACK_AUDIO, CLIP_LIST_BGM, 1},
      {"a photo onto the preview", LOAD_PHOTO, photo, -1, CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0},
      {"a movie onto the preview", LOAD_MOVIE, movie, -1, CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    W().TabGroup(CVistrelDlg::kGroupFile)->SelectTab(c.kind - 1);
    POINT to;
    if (c.edit_page >= 0) {
      W().ShowEditPage(c.edit_page);
      to = ScreenCentreOf(W().EditView(c.edit_page));
    } else {
      to = ScreenCentreOf(W().Preview().VideoWindow());
    }
    PumpUntilIdle();
    const int before = Count(c.track, c.list);
    CMediaListPage& page = *W().MediaList(c.kind);
    Drag(page, 0, to);
    EXPECT_EQ(Count(c.track, c.list), before + c.added);
    EXPECT_EQ(page.RowCount(), 1) << "the row stays";
    EXPECT_EQ(page.ClipAt(0), c.clip);
    if (c.added) {
      const CClipBase* added = clips_->GetAt(c.track, c.list, Count(c.track, c.list) - 1);
      ASSERT_NE(added, nullptr);
      EXPECT_NE(added, c.clip) << "a copy goes into the project";
      EXPECT_EQ(added->m_strPath, c.clip->m_strPath);
    } else {
      EXPECT_EQ(W().Preview().Player().m_pClip, c.clip);
    }
  }
}

}  // namespace
