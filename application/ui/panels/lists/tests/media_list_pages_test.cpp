// The media group's pages headless over the program's skin: what each page
// lists and refuses, the rows drawn with their pictures, markers and empty
// cells (read back pixel by pixel), the row texts, cut segments under their
// file and deleted with it, the notices to the main window before clips go,
// the photo durations, activation passed on, the list menu with its graying
// and each of its commands, and a right click on an empty area asking the
// main window to load files of the page's kind.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "clips/clip_bgm.h"
#include "clips/clip_durations.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "ui/panels/clips/tests/solid_thumbnail.h"
#include "ui/controls/list_messages.h"
#include "ui/panels/lists/list_ctrl_file_bgm.h"
#include "ui/panels/lists/list_ctrl_file_movie.h"
#include "ui/panels/lists/list_ctrl_file_photo.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/tests/ui_fixture.h"

using namespace vs::testing;

namespace {

// A clip that counts its deletion.
template <class T>
class Counted : public T {
 public:
  explicit Counted(int* deleted) : deleted_(deleted) {}
  ~Counted() override { ++*deleted_; }

 private:
  int* deleted_;
};

// What the main window heard from the pages.
struct Heard {
  UINT message;
  WPARAM w;
  CClipBase* clip;  // the notice's clip, or the record's item
  CClipBase* group = nullptr;
  bool operator==(const Heard&) const = default;
};

class MainStandIn : public CWnd {
 public:
  std::vector<Heard> heard;
  std::function<void()> on_notice;  // runs while a deletion notice is handled
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_MEDIA_CLIP_DELETED || m == WM_MEDIA_CLIPS_CLEARED) {
      if (on_notice) on_notice();
      heard.push_back({m, w, reinterpret_cast<CClipBase*>(l)});
    } else if (m == WM_LIST_ITEM_ACTIVATED) {
      const auto* r = reinterpret_cast<const ListItemNotify*>(w);
      heard.push_back({m, 0, r ? r->item_data : nullptr, r ? r->group_data : nullptr});
    } else if (m == WM_COMMAND) {
      heard.push_back({m, w, nullptr});
    }
    return CWnd::WindowProc(m, w, l);
  }
};

class MediaListPages : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    InstallAppContext(&context_);
    ASSERT_TRUE(main_.CreateEx(0, "", "main", WS_POPUP | WS_VISIBLE, RECT{1200, 800, 1300, 900}, nullptr, 0));
    context_.SetMainWindow(&main_);
    const RECT places[] = {{0, 0, 502, 374}, {520, 0, 1022, 374}, {0, 400, 502, 774}};
    CMediaListPage* pages[] = {&movies_, &photos_, &music_};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(hosts_[i].CreateEx(0, "", "host", WS_POPUP | WS_VISIBLE, places[i], nullptr, 0));
      ASSERT_TRUE(pages[i]->Create(RECT{0, 0, 502, 374}, &hosts_[i]));
      ASSERT_NE(pages[i]->List(), nullptr);
    }
    PumpUntilIdle();
  }
  void TearDown() override {
    for (CMediaListPage* page : {static_cast<CMediaListPage*>(&movies_), static_cast<CMediaListPage*>(&photos_),
                                 static_cast<CMediaListPage*>(&music_)})
      page->DestroyWindow();
    for (CWnd& host : hosts_) host.DestroyWindow();
    main_.DestroyWindow();
    InstallAppContext(nullptr);
    HeadlessUiTest::TearDown();
  }
  template <class T>
  T* Clip(const std::string& name, std::int32_t in, std::int32_t out, COLORREF colour = RGB(200, 40, 40),
          bool thumbnail = true) {
    auto* clip = new Counted<T>(&deleted_);
    clip->m_strName = name;
    clip->m_tmIn = in;
    clip->m_tmOut = out;
    clip->m_tmLength = out;
    if (thumbnail) clip->SetThumbnail(SolidThumbnail(colour));
    return clip;
  }
  POINT Centre(CMediaListPage& page, int row, int entry = 0) {
    RECT r = page.EntryRect(row, entry);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Click(CMediaListPage& page, int row, int entry = 0, int button = 0) {
    POINT at = Centre(page, row, entry);
    MoveToWindow(page.List(), at.x, at.y);
    MouseDown(button);
    MouseUp(button);
    PumpUntilIdle();
  }
  std::vector<Heard> Take() {
    PumpUntilIdle();
    std::vector<Heard> out;
    out.swap(main_.heard);
    return out;
  }
  SkinFace Skin(const std::string& file) {
    SkinFace face({0, 1});
    EXPECT_TRUE(face.Load(context_.SkinFolder("def") + file)) << file;
    return face;
  }

  AppContext context_{std::string()};
  MainStandIn main_;
  CWnd hosts_[3];
  CListCtrlFileMovie movies_;
  CListCtrlFilePhoto photos_;
  CListCtrlFileBgm music_;
  int deleted_ = 0;
};

TEST_F(MediaListPages, EachPageTakesWhatItCanShowAndLeavesTheRestWithTheCaller) {
  struct Case {
    const char* what;
    CMediaListPage* page;
    std::function<CClipBase*()> make;
    int added;
  } cases[] = {
      {"a movie with a picture", &movies_, [&] { return Clip<CClipMovie>("m", 0, 1000); }, 1},
      {"a movie without a picture", &movies_, [&] { return Clip<CClipMovie>("m", 0, 1000, 0, false); }, 0},
      {"a photo with a picture", &photos_, [&] { return Clip<CClipPhoto>("p", 0, 1000); }, 1},
      {"a photo without a picture", &photos_, [&] { return Clip<CClipPhoto>("p", 0, 1000, 0, false); }, 0},
      {"music needs no picture", &music_, [&] { return Clip<CClipBgm>("b", 0, 1000, 0, false); }, 1},
      {"nothing", &movies_, [] { return nullptr; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int rows = c.page->RowCount(), deleted = deleted_;
    CClipBase* clip = c.make();
    EXPECT_EQ(c.page->AddClip(clip), c.added);
    EXPECT_EQ(c.page->RowCount(), rows + c.added);
    EXPECT_EQ(deleted_, deleted) << "a refused clip is not deleted";
    if (c.added) {
      EXPECT_EQ(c.page->SelectedRow(), rows) << "the new row is selected";
      EXPECT_EQ(c.page->SelectedClip(), clip);
    } else {
      delete clip;
    }
  }
}

TEST_F(MediaListPages, RowsShowTheirPicturesWithMarkersOverEmptyCells) {
  const COLORREF red = RGB(220, 30, 30), green = RGB(30, 200, 60), blue = RGB(40, 60, 230);
  CClipBase* file = Clip<CClipMovie>("m", 0, 9000, red);
  ASSERT_EQ(movies_.AddClip(file), 1);
  ASSERT_EQ(movies_.AddCutClip(Clip<CClipMovie>("m", 2000, 4000, green), file), 1);
  ASSERT_EQ(photos_.AddClip(Clip<CClipPhoto>("p", 0, 5000, blue)), 1);
  CClipBase* song = Clip<CClipBgm>("s", 0, 9000, 0, false);
  ASSERT_EQ(music_.AddClip(song), 1);
  ASSERT_EQ(music_.AddCutClip(Clip<CClipBgm>("s", 1000, 3000, 0, false), song), 1);

  const SkinFace movieMarks = Skin("def_list_movie_icon.KUB"), movieCells = Skin("def_list_movie_none.KUB"),
                 photoMarks = Skin("def_list_photo_icon.KUB"), photoCells = Skin("def_list_photo_none.KUB"),
                 musicMarks = Skin("def_list_bgm_icon.KUB"), musicRows = Skin("def_list_bgm_load.KUB");
  // A point well inside a picture and one inside its marker (79, 55 from its corner).
  constexpr int kIn = 20, kMark = 10;
  struct Case {
    const char* what;
    CMediaListPage* page;
    int row, entry;
    COLORREF picture, mark;
  } cases[] = {
      {"movie file", &movies_, 0, 0, red, movieMarks.Image(0).GetPixel(kMark, kMark)},
      {"movie cut", &movies_, 0, 1, green, movieMarks.Image(1).GetPixel(kMark, kMark)},
      {"photo", &photos_, 0, 0, blue, photoMarks.Image(0).GetPixel(kMark, kMark)},
      {"music file", &music_, 0, 0, musicRows.Image(0).GetPixel(kIn, kIn), musicMarks.Image(0).GetPixel(kMark, kMark)},
      {"music cut", &music_, 0, 1, musicRows.Image(1).GetPixel(kIn, kIn), musicMarks.Image(1).GetPixel(kMark, kMark)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.page->Select(-1, -1);
    const vs::Bitmap px = WindowPixels(c.page->List());
    const RECT r = c.page->EntryRect(c.row, c.entry);
    EXPECT_EQ(r.right - r.left, 105);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_EQ(px.GetPixel(r.left + kIn, r.top + kIn), c.picture);
    EXPECT_EQ(px.GetPixel(r.left + 79 + kMark, r.top + 55 + kMark), c.mark);
  }
  // Music rows share the page's two pictures and differ from each other.
  EXPECT_NE(musicRows.Image(0).GetPixel(kIn, kIn), musicRows.Image(1).GetPixel(kIn, kIn));
  // Cells without a row show the empty cells: the file column's and the
  // others' (the photo grid: one picture everywhere).
  const vs::Bitmap movie = WindowPixels(movies_.List()), photo = WindowPixels(photos_.List());
  const RECT below = movies_.EntryRect(1, 0), right = movies_.EntryRect(1, 1);
  EXPECT_EQ(movie.GetPixel(below.left + kIn, below.top + kIn), movieCells.Image(0).GetPixel(kIn, kIn));
  EXPECT_EQ(movie.GetPixel(right.left + kIn, right.top + kIn), movieCells.Image(1).GetPixel(kIn, kIn));
  const RECT next = photos_.EntryRect(1, 0);
  EXPECT_EQ(photo.GetPixel(next.left + kIn, next.top + kIn), photoCells.Image(0).GetPixel(kIn, kIn));
  // The grid: four cells of 105 x 80 a row in 498 x 374, the gaps shared out.
  EXPECT_EQ(movies_.EntryRect(0, 0).left, 15);
  EXPECT_EQ(movies_.EntryRect(0, 0).top, 10);
  EXPECT_EQ(movies_.EntryRect(1, 1).left, 15 + 120);
  EXPECT_EQ(movies_.EntryRect(1, 1).top, 10 + 90);
  EXPECT_EQ(photos_.EntryRect(5, 0).left, 15 + 120);
  EXPECT_EQ(photos_.EntryRect(5, 0).top, 10 + 90);
}

TEST_F(MediaListPages, RowTextsShowTheRangeInWholeSeconds) {
  CClipBase* beach = Clip<CClipMovie>("beach", 0, 3725500);
  ASSERT_EQ(movies_.AddClip(beach), 1);
  EXPECT_EQ(movies_.RowText(0), "beach [00:00:00~01:02:05]");
  EXPECT_EQ(beach->m_strName2, "beach [00:00:00~01:02:05]");
  CClipBase* cut = Clip<CClipMovie>("beach", 65000, 3725500);
  ASSERT_EQ(movies_.AddCutClip(cut, beach), 1);
  EXPECT_EQ(movies_.RowText(0, 1), "beach [00:01:05~01:02:05]");
  EXPECT_EQ(cut->m_strName2, "beach [00:01:05~01:02:05]");
  // Hours are not bounded at 99.
  ASSERT_EQ(music_.AddClip(Clip<CClipBgm>("long", 0, 100 * 3600000 + 59999, 0, false)), 1);
  EXPECT_EQ(music_.RowText(0), "long [00:00:00~100:00:59]");
  ASSERT_EQ(photos_.AddClip(Clip<CClipPhoto>("sunset", 0, 5000)), 1);
  EXPECT_EQ(photos_.RowText(0), "sunset");
}

TEST_F(MediaListPages, CutsGoUnderTheirFileAndDieWithIt) {
  CClipBase* a = Clip<CClipBgm>("a", 0, 60000, 0, false);
  ASSERT_EQ(music_.AddClip(a), 1);
  ASSERT_EQ(music_.AddClip(Clip<CClipBgm>("b", 0, 30000, 0, false)), 1);
  ASSERT_EQ(music_.AddCutClip(Clip<CClipBgm>("a", 5000, 9000, 0, false), a), 1);
  ASSERT_EQ(music_.AddCutClip(Clip<CClipBgm>("a", 10000, 20000, 0, false), a), 1);
  EXPECT_EQ(music_.CutCount(0), 2);
  EXPECT_EQ(music_.SelectedRow(), 0);
  EXPECT_EQ(music_.SelectedEntry(), 2);
  EXPECT_EQ(music_.RowText(0, 2), "a [00:00:10~00:00:20]");

  // Deleting a cut segment names the cut and leaves the file.
  CClipBase* cut = music_.SelectedClip();
  ASSERT_EQ(music_.DeleteSelected(), 1);
  EXPECT_EQ(music_.CutCount(0), 1);
  EXPECT_EQ(deleted_, 1);
  // Deleting the file row takes its cuts; the one notice names the file.
  ASSERT_TRUE(music_.Select(0, 0));
  ASSERT_EQ(music_.DeleteSelected(), 1);
  EXPECT_EQ(music_.RowCount(), 1);
  EXPECT_EQ(deleted_, 3);
  EXPECT_EQ(Take(), (std::vector<Heard>{{WM_MEDIA_CLIP_DELETED, CLIP_TYPE_BGM, cut},
                                        {WM_MEDIA_CLIP_DELETED, CLIP_TYPE_BGM, a}}));

  // The page takes every cut: one it cannot place is deleted.
  for (CClipBase* source : {a, static_cast<CClipBase*>(nullptr)}) {
    const int before = deleted_;
    EXPECT_EQ(music_.AddCutClip(Clip<CClipBgm>("a", 0, 9000, 0, false), source), 0);
    EXPECT_EQ(deleted_, before + 1);
  }
  EXPECT_EQ(music_.AddCutClip(nullptr, music_.ClipAt(0)), 0);
  EXPECT_EQ(music_.CutCount(0), 0);
  // A movie cut without a picture is deleted too.
  CClipBase* m = Clip<CClipMovie>("m", 0, 9000);
  ASSERT_EQ(movies_.AddClip(m), 1);
  const int before = deleted_;
  EXPECT_EQ(movies_.AddCutClip(Clip<CClipMovie>("m", 0, 1000, 0, false), m), 0);
  EXPECT_EQ(deleted_, before + 1);
}

TEST_F(MediaListPages, DeletingWithoutSelectionDoesNothingAndDeleteAllTellsFirst) {
  ASSERT_EQ(movies_.AddClip(Clip<CClipMovie>("m", 0, 1000)), 1);
  ASSERT_EQ(photos_.AddClip(Clip<CClipPhoto>("p", 0, 1000)), 1);
  for (CMediaListPage* page : {static_cast<CMediaListPage*>(&movies_), static_cast<CMediaListPage*>(&photos_)}) {
    EXPECT_FALSE(page->Select(5, 0));
    ASSERT_TRUE(page->Select(-1, -1));
    EXPECT_EQ(page->DeleteSelected(), 0);
    EXPECT_EQ(page->RowCount(), 1);
  }
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(deleted_, 0);
  // The rows are still there while the main window hears the notice.
  int rowsThen = -1;
  main_.on_notice = [&] { rowsThen = movies_.RowCount(); };
  EXPECT_EQ(movies_.DeleteAll(), 1);
  EXPECT_EQ(rowsThen, 1);
  EXPECT_EQ(movies_.RowCount(), 0);
  EXPECT_EQ(deleted_, 1);
  EXPECT_EQ(Take(), (std::vector<Heard>{{WM_MEDIA_CLIPS_CLEARED, CLIP_TYPE_MOVIE, nullptr}}));
}

TEST_F(MediaListPages, PhotoDurationsOnSelectionAndActivationWhichGoesOnToTheMainWindow) {
  const ClipDurationTable& d = CurrentClipDurations();
  CClipBase* first = Clip<CClipPhoto>("p", 0, 1234);
  CClipBase* second = Clip<CClipPhoto>("q", 0, 1234);
  ASSERT_EQ(photos_.AddClip(first), 1);
  ASSERT_EQ(photos_.AddClip(second), 1);
  Click(photos_, 0);
  EXPECT_EQ(first->m_tmLength.m_nTime, d.MaxOf(CLIP_TYPE_PHOTO));
  EXPECT_EQ(first->m_tmOut.m_nTime, d.DefaultOf(CLIP_TYPE_PHOTO));
  EXPECT_EQ(second->m_tmOut.m_nTime, 1234) << "only the selected photo";
  EXPECT_TRUE(Take().empty());
  Click(photos_, 0);  // the second click of a double click activates
  EXPECT_EQ(first->m_tmLength.m_nTime, d.DefaultOf(CLIP_TYPE_PHOTO));
  EXPECT_EQ(first->m_tmOut.m_nTime, d.DefaultOf(CLIP_TYPE_PHOTO));
  EXPECT_EQ(Take(), (std::vector<Heard>{{WM_LIST_ITEM_ACTIVATED, 0, first}}));

  // A movie cut activated: the record names the cut and its file.
  CClipBase* movie = Clip<CClipMovie>("m", 0, 9000);
  ASSERT_EQ(movies_.AddClip(movie), 1);
  ASSERT_EQ(movies_.AddCutClip(Clip<CClipMovie>("m", 1000, 2000), movie), 1);
  CClipBase* cut = movies_.ClipAt(0, 1);
  clock_->Advance(2000);
  Click(movies_, 0, 1);
  Click(movies_, 0, 1);
  EXPECT_EQ(Take(), (std::vector<Heard>{{WM_LIST_ITEM_ACTIVATED, 0, cut, movie}}));
  EXPECT_EQ(cut->m_tmOut.m_nTime, 2000) << "no photo stamps on movies";
}

// Shown under the pointer, the movie page gives its list the keyboard; the
// other pages leave the focus where it is.
TEST_F(MediaListPages, TheMoviePageShownUnderThePointerFocusesItsList) {
  struct Case {
    CMediaListPage* page;
    bool focused;
  } cases[] = {{&movies_, true}, {&photos_, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page->ClipType());
    main_.SetFocus();
    c.page->ShowWindow(SW_HIDE);
    MoveToWindow(c.page->List(), 200, 200);
    c.page->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    EXPECT_EQ(GetFocus() == c.page->List()->m_hWnd, c.focused);
  }
  // Not under the pointer: the focus stays.
  main_.SetFocus();
  movies_.ShowWindow(SW_HIDE);
  MoveMouse(1250, 850);
  movies_.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  EXPECT_EQ(GetFocus(), main_.m_hWnd);
}

// A right click on an empty area asks the main window to load files of the
// page's kind.
TEST_F(MediaListPages, RightClickOnAnEmptyAreaAsksForFilesOfThePagesKind) {
  struct Case {
    CMediaListPage* page;
    int code;
  } cases[] = {{&movies_, 1}, {&photos_, 2}, {&music_, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    MoveToWindow(c.page->List(), 300, 300);
    MouseDown(1);
    MouseUp(1);
    EXPECT_EQ(Take(), (std::vector<Heard>{{WM_COMMAND, MAKEWPARAM(1002, c.code), nullptr}}));
  }
}

// The list menu: right-click a row, then click the menu at an entry's height.
class MediaListMenu : public MediaListPages {
 protected:
  // Clicks the entry (0 property, 1 delete clip, 2 delete all) of the menu
  // opened on the row; the commands that reached the page.
  std::vector<UINT> Choose(CMediaListPage& page, int row, int entry, int item) {
    constexpr int kTop = 2, kItem = 22, kSeparator = 7;
    const int y = kTop + item * kItem + (item > 0 ? kSeparator : 0) + kItem / 2;
    std::vector<UINT> commands;
    const int filter = vs::PushMessageFilter([&](MSG* m) {
      if (m->message == WM_COMMAND && m->hwnd == page.m_hWnd) commands.push_back(LOWORD(m->wParam));
      return false;
    });
    POINT at = Centre(page, row, entry);
    MoveToWindow(page.List(), at.x, at.y);
    // The list asks for the menu on the press; the menu's loop runs the click.
    bool opened = false;
    WhenMenuOpens([y](HWND menu) { ClickWindow(CWnd::FromHandle(menu), 40, y); }, &opened);
    MouseDown(1);
    MouseUp(1);
    PumpUntilIdle();
    EXPECT_TRUE(opened);
    vs::PopMessageFilter(filter);
    return commands;
  }
};

TEST_F(MediaListMenu, EachCommandFromTheRowsMenu) {
  CClipBase* movie = Clip<CClipMovie>("m", 0, 9000);
  ASSERT_EQ(movies_.AddClip(movie), 1);
  ASSERT_EQ(movies_.AddCutClip(Clip<CClipMovie>("m", 1000, 2000), movie), 1);
  ASSERT_EQ(movies_.AddClip(Clip<CClipMovie>("n", 0, 9000)), 1);
  CClipBase* song = Clip<CClipBgm>("s", 0, 9000, 0, false);
  ASSERT_EQ(music_.AddClip(song), 1);
  ASSERT_EQ(music_.AddCutClip(Clip<CClipBgm>("s", 1000, 2000, 0, false), song), 1);
  ASSERT_EQ(photos_.AddClip(Clip<CClipPhoto>("p", 0, 5000)), 1);
  ASSERT_EQ(photos_.AddClip(Clip<CClipPhoto>("q", 0, 5000)), 1);
  Take();

  using C = CMediaListPage;
  struct Case {
    const char* what;
    CMediaListPage* page;
    int row, entry, item;
    std::vector<UINT> commands;  // what reached the page (a grayed item: nothing)
    int rows_after, cuts_after;  // of the page's row 0 (photos: rows only)
    std::vector<UINT> notices;   // what the main window heard
  } cases[] = {
      {"property of a movie file: grayed", &movies_, 0, 0, 0, {}, 2, 1, {}},
      {"property of a movie cut", &movies_, 0, 1, 0, {C::kProperty}, 2, 1, {}},
      {"property of a music cut", &music_, 0, 1, 0, {C::kProperty}, 1, 1, {}},
      {"property of a photo: always grayed", &photos_, 1, 0, 0, {}, 2, 0, {}},
      {"delete a movie cut", &movies_, 0, 1, 1, {C::kDeleteClip}, 2, 0, {WM_MEDIA_CLIP_DELETED}},
      {"delete a movie file", &movies_, 0, 0, 1, {C::kDeleteClip}, 1, 0, {WM_MEDIA_CLIP_DELETED}},
      {"delete a photo", &photos_, 1, 0, 1, {C::kDeleteClip}, 1, 0, {WM_MEDIA_CLIP_DELETED}},
      {"delete all music", &music_, 0, 1, 2, {C::kDeleteAll}, 0, 0, {WM_MEDIA_CLIPS_CLEARED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Choose(*c.page, c.row, c.entry, c.item), c.commands);
    EXPECT_EQ(c.page->RowCount(), c.rows_after);
    EXPECT_EQ(c.page->CutCount(0), c.cuts_after);
    std::vector<UINT> notices;
    for (const Heard& h : Take()) {
      notices.push_back(h.message);
      EXPECT_EQ(h.w, static_cast<WPARAM>(c.page->ClipType()));
    }
    EXPECT_EQ(notices, c.notices);
  }
}

// Without the scroll bars' skin a page has no list: it lists nothing (the
// clip stays with the caller) and deletes every cut handed to it.
using MediaListPagesWithoutSkin = HeadlessUiTest;

TEST_F(MediaListPagesWithoutSkin, ListNothingAndDeleteTheCuts) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-noskin-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  {
    AppContext context(pattern + "/");
    InstallAppContext(&context);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "", "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 502, 374}, nullptr, 0));
    CListCtrlFileMovie movies;
    CListCtrlFileBgm music;
    ASSERT_TRUE(movies.Create(RECT{0, 0, 502, 374}, &host));
    ASSERT_TRUE(music.Create(RECT{0, 0, 502, 374}, &host));
    EXPECT_EQ(movies.List(), nullptr);
    EXPECT_EQ(music.List(), nullptr);
    int deleted = 0;
    auto* movie = new Counted<CClipMovie>(&deleted);
    movie->SetThumbnail(SolidThumbnail(RGB(1, 2, 3)));
    EXPECT_EQ(movies.AddClip(movie), 0);
    EXPECT_EQ(music.AddClip(movie), 0);
    EXPECT_EQ(deleted, 0);
    auto* cut = new Counted<CClipMovie>(&deleted);
    cut->SetThumbnail(SolidThumbnail(RGB(1, 2, 3)));
    EXPECT_EQ(movies.AddCutClip(cut, movie), 0);
    EXPECT_EQ(deleted, 1);
    delete movie;
    movies.DestroyWindow();
    music.DestroyWindow();
    host.DestroyWindow();
    InstallAppContext(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

}  // namespace
