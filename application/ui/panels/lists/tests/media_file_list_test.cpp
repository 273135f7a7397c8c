// The rows of the media file lists: what each page takes and refuses, the
// row texts, cut segments under their file, deleting with the notices to
// the main window, and the photo durations.
#include "ui/panels/lists/media_file_list.h"

#include <gtest/gtest.h>

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_durations.h"

namespace {

ClipBitmapPtr Picture() {
  auto b = std::make_unique<ClipBitmap>();
  b->width = 105, b->height = 80;
  b->pixels.assign(105 * 80 * 4, 0x40);
  return b;
}

template <class T>
std::unique_ptr<CClipBase> Clip(const std::string& name, std::int32_t in, std::int32_t out, bool thumbnail = true) {
  auto clip = std::make_unique<T>();
  clip->m_strName = name;
  clip->m_tmIn = in;
  clip->m_tmOut = out;
  if (thumbnail) clip->SetThumbnail(Picture());
  return clip;
}

// Counts the deletions of clips it watches (a clip class of the test's own
// would do too; these hooks need no class).
struct Notices {
  std::vector<std::pair<int, CClipBase*>> seen;
  void Watch(CMediaFileList& list) {
    list.m_onDeleting = [this](int type, CClipBase* clip) { seen.emplace_back(type, clip); };
  }
};

TEST(MediaFileList, EachPageTakesWhatItCanShow) {
  struct Case {
    const char* what;
    int page;
    std::function<std::unique_ptr<CClipBase>()> make;
    int added;
  } cases[] = {
      {"a movie with a picture", CLIP_TYPE_MOVIE, [] { return Clip<CClipMovie>("m", 0, 1000); }, 1},
      {"a movie without a picture", CLIP_TYPE_MOVIE, [] { return Clip<CClipMovie>("m", 0, 1000, false); }, 0},
      {"a photo without a picture", CLIP_TYPE_PHOTO, [] { return Clip<CClipPhoto>("p", 0, 1000, false); }, 0},
      {"music needs no picture", CLIP_TYPE_BGM, [] { return Clip<CClipBgm>("b", 0, 1000, false); }, 1},
      {"nothing", CLIP_TYPE_MOVIE, [] { return std::unique_ptr<CClipBase>(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMediaFileList list(c.page);
    EXPECT_EQ(list.AddClip(c.make()), c.added);
    EXPECT_EQ(list.RowCount(), c.added);
    EXPECT_EQ(list.SelectedRow(), c.added ? 0 : -1);
  }
}

TEST(MediaFileList, RowTextsShowTheRangeInWholeSeconds) {
  CMediaFileList movies(CLIP_TYPE_MOVIE), photos(CLIP_TYPE_PHOTO);
  ASSERT_EQ(movies.AddClip(Clip<CClipMovie>("beach", 65000, 3725500)), 1);
  EXPECT_EQ(movies.RowText(0), "beach [00:01:05~01:02:05]");
  EXPECT_EQ(movies.ClipAt(0)->m_strName2, "beach [00:01:05~01:02:05]");
  // Hours are not bounded at 99.
  ASSERT_EQ(movies.AddClip(Clip<CClipMovie>("long", 0, 100 * 3600000 + 59999)), 1);
  EXPECT_EQ(movies.RowText(1), "long [00:00:00~100:00:59]");
  ASSERT_EQ(photos.AddClip(Clip<CClipPhoto>("sunset", 0, 5000)), 1);
  EXPECT_EQ(photos.RowText(0), "sunset");
}

TEST(MediaFileList, CutsGoUnderTheirFileAndDieWithIt) {
  CMediaFileList music(CLIP_TYPE_BGM);
  Notices notices;
  notices.Watch(music);
  ASSERT_EQ(music.AddClip(Clip<CClipBgm>("a", 0, 60000)), 1);
  ASSERT_EQ(music.AddClip(Clip<CClipBgm>("b", 0, 30000)), 1);
  CClipBase* a = music.ClipAt(0);
  ASSERT_EQ(music.AddCutClip(Clip<CClipBgm>("a", 5000, 9000), a), 1);
  ASSERT_EQ(music.AddCutClip(Clip<CClipBgm>("a", 10000, 20000), a), 1);
  EXPECT_EQ(music.CutCount(0), 2);
  EXPECT_EQ(music.SelectedRow(), 0);
  EXPECT_EQ(music.SelectedEntry(), 2);
  EXPECT_EQ(music.RowText(0, 2), "a [00:00:10~00:00:20]");

  // Deleting a cut segment names the cut and leaves the file.
  CClipBase* cut = music.SelectedClip();
  ASSERT_EQ(music.DeleteSelected(), 1);
  EXPECT_EQ(music.CutCount(0), 1);
  // Deleting the file row takes its cuts; the one notice names the file.
  music.Select(0, 0);
  ASSERT_EQ(music.DeleteSelected(), 1);
  EXPECT_EQ(music.RowCount(), 1);
  EXPECT_EQ(notices.seen, (std::vector<std::pair<int, CClipBase*>>{{CLIP_TYPE_BGM, cut}, {CLIP_TYPE_BGM, a}}));

  // A cut of a file no longer listed is dropped, not added anywhere.
  EXPECT_EQ(music.AddCutClip(Clip<CClipBgm>("a", 0, 9000), a), 0);
  EXPECT_EQ(music.AddCutClip(Clip<CClipBgm>("a", 0, 9000), nullptr), 0);
  EXPECT_EQ(music.CutCount(0), 0);
  // The photo page has no cut segments.
  CMediaFileList photos(CLIP_TYPE_PHOTO);
  ASSERT_EQ(photos.AddClip(Clip<CClipPhoto>("p", 0, 5000)), 1);
  EXPECT_EQ(photos.AddCutClip(Clip<CClipPhoto>("p", 0, 1000), photos.ClipAt(0)), 0);
}

TEST(MediaFileList, DeletingWithoutSelectionDoesNothingAndDeleteAllTellsFirst) {
  CMediaFileList movies(CLIP_TYPE_MOVIE);
  Notices notices;
  notices.Watch(movies);
  ASSERT_EQ(movies.AddClip(Clip<CClipMovie>("m", 0, 1000)), 1);
  movies.Select(5, 0);
  EXPECT_EQ(movies.DeleteSelected(), 0);
  EXPECT_TRUE(notices.seen.empty());
  movies.m_onDeleting = [&](int type, CClipBase* clip) {
    // The rows are still there while the main window hears the notice.
    EXPECT_EQ(movies.RowCount(), 1);
    notices.seen.emplace_back(type, clip);
  };
  EXPECT_EQ(movies.DeleteAll(), 1);
  EXPECT_EQ(movies.RowCount(), 0);
  EXPECT_EQ(notices.seen, (std::vector<std::pair<int, CClipBase*>>{{CLIP_TYPE_MOVIE, nullptr}}));
}

TEST(MediaFileList, PhotoDurationsOnSelectionAndActivation) {
  CMediaFileList photos(CLIP_TYPE_PHOTO), movies(CLIP_TYPE_MOVIE);
  ASSERT_EQ(photos.AddClip(Clip<CClipPhoto>("p", 0, 1234)), 1);
  ASSERT_EQ(movies.AddClip(Clip<CClipMovie>("m", 0, 1234)), 1);
  const ClipDurationTable& d = CurrentClipDurations();
  CClipBase* photo = photos.ClipAt(0);
  photos.StampSelectedPhoto(photo);
  EXPECT_EQ(photo->m_tmLength.m_nTime, d.MaxOf(CLIP_TYPE_PHOTO));
  EXPECT_EQ(photo->m_tmOut.m_nTime, d.DefaultOf(CLIP_TYPE_PHOTO));
  photos.StampActivatedPhoto(photo);
  EXPECT_EQ(photo->m_tmLength.m_nTime, d.DefaultOf(CLIP_TYPE_PHOTO));
  EXPECT_EQ(photo->m_tmOut.m_nTime, d.DefaultOf(CLIP_TYPE_PHOTO));
  // Other pages stamp nothing.
  movies.StampActivatedPhoto(movies.ClipAt(0));
  EXPECT_EQ(movies.ClipAt(0)->m_tmOut.m_nTime, 1234);
}

}  // namespace
