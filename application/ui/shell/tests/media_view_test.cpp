// The preview panel in the main window with the real engine (sound through
// SDL's dummy driver in tests): the whole project plays and the time
// display and trim slider follow it, transport through the worker, the
// shown clip deleted while it plays, and cutting a marked range into a new
// clip under its file.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clips/clip_movie.h"
#include "loading_fixture.h"
#include "ui/shell/main_messages.h"
#include "ui/toolkit/load_sprite.h"
#include "ui/toolkit/skin_image.h"

using namespace shell_test;
using client_test::MediaBatch;
using vs::testing::PumpUntilIdle;

namespace {

class MediaView : public MainWindowWithEngine {
 protected:
  static void SetUpTestSuite() {
    MainWindowWithEngine::SetUpTestSuite();
    dir_ = MediaBatch()
               .Movie("red.mp4", "0xC02020", 1, 440, "-c:v libx264 -c:a aac")
               .Movie("blue.mp4", "0x2020C0", 1, 660, "-c:v libx264 -c:a aac")
               .Movie("long.mp4", "0x20C020", 3, 550, "-c:v libx264 -g 5 -c:a aac")
               .Tone("song.mp3", 3, 660)
               .Picture("still.jpg", "0x808080")
               .Command("-f lavfi -i color=c=0xC02020:s=180x320:r=15:d=1 -c:v libx264 -pix_fmt yuv420p '$tall.mp4'")
               .Make();
    ASSERT_FALSE(dir_.empty());
  }
  CMediaView& V() { return W().Preview(); }
  // A media file in its list, as the loader leaves it.
  CClipBase* Listed(int kind, const std::string& file) { return LoadListed(kind, dir_ + file); }
  // The project: red then blue, a second each.
  void AddTwoMovies() {
    for (const char* file : {"red.mp4", "blue.mp4"}) {
      auto* clip = new CClipMovie();
      clip->m_strPath = dir_ + file;
      clip->m_tmLength = clip->m_tmOut = 1000;
      clips_->AddClip(clip);
    }
    clips_->m_Premier.RelayoutMainTrack();
  }
  void ClickButton(UINT id) {
    vs::testing::ClickWindow(&V().Button(id), 12, 10);
    PumpUntilIdle();
  }
  vs::Bitmap TimePixels() {
    PumpUntilIdle();
    return TimePixelsAsPainted();
  }
  vs::Bitmap TimePixelsAsPainted() {
    vs::Bitmap all = vs::testing::WindowPixelsAsPainted(&V());
    const RECT& r = V().TimeRect();
    vs::Bitmap part = vs::Bitmap::Create(RectWidth(r) + 40, 12);
    for (int y = 0; y < part.Height(); ++y)
      for (int x = 0; x < part.Width(); ++x) part.SetPixel(x, y, all.GetPixel(r.left + x, r.top + y));
    return part;
  }
  static bool SamePixels(const vs::Bitmap& a, const vs::Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  }
  static inline std::string dir_;
};

TEST_F(MediaView, TheTimeDisplayReadsHoursMinutesSecondsAndHundredths) {
  struct Case {
    std::int32_t position, duration;
    const char* text;
  } cases[] = {{65430, 180000, "00:01:05.43 / 00:03:00.00"},
               {0, 0, "00:00:00.00 / 00:00:00.00"},
               {3600000 + 59999, 7 * 3600000, "01:00:59.99 / 07:00:00.00"},
               {-5000, 100 * 3600000 - 1, "00:00:00.00 / 99:59:59.99"},
               {100 * 3600000, 2147483647, "99:59:59.99 / 99:59:59.99"}};
  for (const Case& c : cases) EXPECT_EQ(CMediaView::TimeText(c.position, c.duration), c.text);
}

// Every glyph of the time display shows whole where the layout puts it: the
// digits advance by the width w of digit 0, and the text lies left of the
// transport buttons, also after only the display was repainted.
TEST_F(MediaView, TheTimeDisplayShowsEveryGlyphWholeBesideTheButtons) {
  CLoadSprite glyphs;
  ASSERT_GE(glyphs.LoadFile(ContextOf(&V()).SkinFolder("img") + "media_view_img_number.kub"), 1);
  ASSERT_EQ(glyphs.GetCount(), 13);
  std::vector<vs::Bitmap> images;
  for (int i = 0; i < 13; ++i) images.push_back(glyphs.GetImage(i)->CreateHBitmap());
  const int w = images[0].Width();
  RECT play;
  V().Button(CMediaView::kPlay).GetWindowRect(&play);
  V().ScreenToClient(&play);
  // Compares each glyph's own pixels (key colour left out) with the panel.
  auto expectWhole = [&](const std::string& text) {
    SCOPED_TRACE(text);
    const vs::Bitmap shown = vs::testing::WindowPixels(&V());
    int x = 12, wrong = 0, rightmost = 0;
    for (char ch : text) {
      int index, at;
      if (ch >= '0' && ch <= '9') {
        x += w + 1;
        index = ch - '0', at = x;
      } else if (ch == ':' || ch == '.') {
        index = ch == ':' ? 10 : 11, at = x + w - 1;
        x += w - 3;
      } else if (ch == '/') {
        index = 12, at = x + w + 3;
        x += w + 5;
      } else {
        continue;
      }
      const vs::Bitmap& g = images[index];
      for (int gy = 0; gy < g.Height(); ++gy)
        for (int gx = 0; gx < g.Width(); ++gx) {
          const COLORREF c = g.GetPixel(gx, gy);
          if (c == SkinImageKeyColor) continue;
          rightmost = std::max(rightmost, at + gx);
          if (shown.GetPixel(at + gx, 348 + gy) != c) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(rightmost, play.left);
  };
  AddTwoMovies();
  W().SendMessage(WM_TIMELINE_CHANGED, 0, 0);
  PumpUntilIdle();
  expectWhole(CMediaView::TimeText(0, 2000));
  // Only the display is repainted when the position moves.
  ASSERT_TRUE(V().SeekTo(1879));
  PumpUntilIdle();
  expectWhole(CMediaView::TimeText(1879, 2000));
  // One movie put in the preview: the whole text changes, the project's
  // length too.
  CClipBase* red = clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0);
  ASSERT_NE(red, nullptr);
  ASSERT_TRUE(V().LoadIntoPreview(red, red));
  V().Commands().Clear();  // held where it was put, not played
  PumpUntilIdle();
  ASSERT_NE(V().Duration(), 2000);
  expectWhole(CMediaView::TimeText(V().Position(), V().Duration()));
}

TEST_F(MediaView, TheWholeProjectPlaysAndTheDisplayFollows) {
  AddTwoMovies();
  const vs::Bitmap empty = TimePixels();
  W().SendMessage(WM_TIMELINE_CHANGED, 0, 0);
  EXPECT_EQ(config_->m_nPreviewKind, 15);
  EXPECT_EQ(V().Duration(), 2000);
  EXPECT_GT(V().Engine().m_nAudioSourceCount, 0);
  // A rebuild never starts playing.
  EXPECT_EQ(V().Commands().PlayState(), PLAYER_STATE_IDLE);
  const vs::Bitmap atStart = TimePixels();
  EXPECT_FALSE(SamePixels(atStart, empty));  // the duration changed the text

  const int thumbAtStart = V().TrimSlider().ItemX(CSliderCut::kThumb);
  {
    // The player starts only once the click is handled: the frames that
    // follow keep the queue busy, and pumping the click to idle would
    // otherwise play the whole project inside it.
    std::lock_guard hold(PreviewCommands::g_csPreview);
    ClickButton(CMediaView::kPlay);
  }
  // Checked while it plays: the queue does not empty before the end.
  ASSERT_TRUE(PumpUntil([&] {
    return V().Position() >= 600 && !SamePixels(TimePixelsAsPainted(), atStart);
  }));
  EXPECT_EQ(V().Commands().PlayState(), PLAYER_STATE_PLAYING);
  EXPECT_EQ(V().PlayImage(), "media_view_btn_pause.kub");
  EXPECT_GT(V().TrimSlider().ItemX(CSliderCut::kThumb), thumbAtStart);

  // Played to the end, the preview stops at the start.
  ASSERT_TRUE(PumpUntil([&] { return V().Commands().PlayState() == PLAYER_STATE_STOPPED; }));
  PumpUntilIdle();
  EXPECT_EQ(V().Position(), 0);
  EXPECT_EQ(V().PlayImage(), "media_view_btn_play.kub");

  // Pause at a sought place: the engine stands there.
  V().SeekTo(1500);
  ASSERT_TRUE(PumpUntil([&] { return V().Commands().Pending() == PLAYER_NONE; }));
  std::lock_guard lock(PreviewCommands::g_csPreview);
  EXPECT_EQ(V().Engine().GetPosition(), 1500);
}

TEST_F(MediaView, AnItemShownIsLetGoWhenItsClipIsDeletedWhilePlaying) {
  CClipBase* movie = Listed(LOAD_MOVIE, "long.mp4");
  ASSERT_NE(movie, nullptr);
  V().LoadIntoPreview(movie, movie);
  EXPECT_EQ(config_->m_nPreviewKind, 0);
  EXPECT_TRUE(V().Button(CMediaView::kClip).IsWindowEnabled());
  EXPECT_TRUE(V().TrimSlider().MarksEnabled());
  ASSERT_TRUE(PumpUntil([&] { return V().Position() >= 300; }));
  // The user deletes the file's row while it plays.
  W().MediaList(LOAD_MOVIE)->Select(0, 0);
  ASSERT_EQ(W().MediaList(LOAD_MOVIE)->DeleteSelected(), 1);
  PumpUntilIdle();
  EXPECT_EQ(config_->m_nPreviewKind, -1);
  EXPECT_EQ(V().Duration(), 0);
  EXPECT_EQ(V().Position(), 0);
  EXPECT_EQ(V().Player().m_pClip, nullptr);
  EXPECT_EQ(V().Engine().m_nPlayerMode, PLAYER_CLOSED);
  EXPECT_FALSE(V().Button(CMediaView::kClip).IsWindowEnabled());
  EXPECT_FALSE(V().TrimSlider().MarksEnabled());
  // The worker goes on with nothing to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  PumpUntilIdle();
  EXPECT_EQ(V().Commands().PlayState(), PLAYER_STATE_IDLE);

  // A photo shown stays when a movie of another row goes.
  CClipBase* photo = Listed(LOAD_PHOTO, "still.jpg");
  CClipBase* other = Listed(LOAD_MOVIE, "red.mp4");
  V().LoadIntoPreview(photo, photo);
  EXPECT_EQ(W().MediaList(LOAD_MOVIE)->DeleteSelected(), 1);
  EXPECT_EQ(config_->m_nPreviewKind, 1);
  EXPECT_EQ(V().Player().m_pClip, photo);
  (void)other;
}

TEST_F(MediaView, AMarkedRangeBecomesAClipUnderItsFile) {
  CClipBase* movie = Listed(LOAD_MOVIE, "long.mp4");
  ASSERT_NE(movie, nullptr);
  V().LoadIntoPreview(movie, movie);
  PumpUntilIdle();
  struct Case {
    const char* what;
    std::int32_t start, end;  // the marks as the slider reports them
    int cuts;                 // cut segments under the file afterwards
    std::int32_t in, out;
    bool box;
  } cases[] = {
      {"a range", 500, 1700, 1, 500, 1700, false},
      {"marks dragged past each other", 2600, 1100, 2, 1100, 2600, false},
      {"shorter than a movie's minimum", 1000, 1400, 2, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box_texts_.clear();
    V().SendMessage(WM_SLIDERCUT_MARK_CHANGED, 0, c.start);
    V().SendMessage(WM_SLIDERCUT_MARK_CHANGED, 1, c.end);
    V().PostMessage(WM_COMMAND, CMediaView::kClip, 0);
    // A box, wanted or not, is answered (and kept) rather than waited on.
    vs::PostThreadTask([this] {
      if (auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow()))) {
        box_texts_.push_back(box->Text());
        box->EndDialog(IDOK);
      }
    });
    PumpUntilIdle();
    CMediaListPage* list = W().MediaList(LOAD_MOVIE);
    ASSERT_EQ(list->CutCount(0), c.cuts);
    if (c.box) {
      std::string text = Lang("pop_msg", "clip_minimum_cut_time");
      // The box shows the marker as a blank line before the minimum.
      text.replace(text.find("@@@"), 3, "\n\n0.50");
      EXPECT_EQ(box_texts_, std::vector<std::string>{text});
      continue;
    }
    const CClipBase* cut = list->ClipAt(0, c.cuts);
    EXPECT_EQ(cut->m_tmIn.m_nTime, c.in);
    EXPECT_EQ(cut->m_tmOut.m_nTime, c.out);
    EXPECT_EQ(cut->m_strPath, movie->m_strPath);
    // A movie's cut shows the frame at its start, made for it.
    ASSERT_NE(cut->GetThumbnail(), nullptr);
    EXPECT_NE(cut->GetThumbnail(), movie->GetThumbnail());
    EXPECT_TRUE(box_texts_.empty());
  }

  // Music cuts go under the music file; a photo cannot be cut.
  CClipBase* song = Listed(LOAD_MUSIC, "song.mp3");
  V().LoadIntoPreview(song, song);
  V().SendMessage(WM_SLIDERCUT_MARK_CHANGED, 0, 200);
  V().SendMessage(WM_SLIDERCUT_MARK_CHANGED, 1, 2200);
  V().PostMessage(WM_COMMAND, CMediaView::kClip, 0);
  PumpUntilIdle();
  ASSERT_EQ(W().MediaList(LOAD_MUSIC)->CutCount(0), 1);
  EXPECT_EQ(W().MediaList(LOAD_MUSIC)->ClipAt(0, 1)->m_tmOut.m_nTime, 2200);
  CClipBase* photo = Listed(LOAD_PHOTO, "still.jpg");
  V().LoadIntoPreview(photo, photo);
  EXPECT_FALSE(V().Button(CMediaView::kClip).IsWindowEnabled());
  EXPECT_FALSE(V().TrimSlider().MarksEnabled());
  V().CutRangeToClip();
  EXPECT_EQ(W().MediaList(LOAD_MUSIC)->CutCount(0), 1);
  EXPECT_EQ(W().MediaList(LOAD_MOVIE)->CutCount(0), 2);
}

// F24 and F23 put the cut's start and end where the preview stands, F22
// cuts that range into a clip under its file; while no movie or music is
// shown they do nothing.
TEST_F(MediaView, TheCutKeysMarkAndCutAtThePreviewsPosition) {
  const auto key = [&](UINT vk) {
    context_->HotKeyFocusWord() = 16;
    W().SetFocus();
    vs::testing::PressKey(vk);
    PumpUntilIdle();
  };
  constexpr UINT kF22 = 0x85, kF23 = 0x86, kF24 = 0x87;
  CClipBase* photo = Listed(LOAD_PHOTO, "still.jpg");
  CClipBase* movie = Listed(LOAD_MOVIE, "long.mp4");
  ASSERT_NE(movie, nullptr);
  V().LoadIntoPreview(photo, photo);
  for (UINT vk : {kF24, kF23, kF22}) key(vk);
  EXPECT_EQ(W().MediaList(LOAD_MOVIE)->CutCount(0), 0);

  V().LoadIntoPreview(movie, movie);
  V().Commands().Clear();  // held, not played
  const auto standAt = [&](std::int32_t ms) {
    EXPECT_TRUE(V().SeekTo(ms));
    EXPECT_TRUE(PumpUntil([&] { return V().Commands().Pending() == PLAYER_NONE; }));
    return V().Position();
  };
  // The marks go where the preview stands: at the sought time, give or take
  // the frame the engine shows there (15 a second).
  standAt(600);
  key(kF24);
  const std::int32_t start = V().CutStart();
  EXPECT_NEAR(start, 600, 67);
  standAt(2200);
  key(kF23);
  const std::int32_t end = V().CutEnd();
  EXPECT_NEAR(end, 2200, 67);
  std::int64_t marks[2] = {};
  ASSERT_TRUE(V().TrimSlider().GetCutRange(&marks[0], &marks[1]));
  EXPECT_NEAR(marks[1], end, 10);  // the slider keeps whole pixels
  key(kF22);
  CMediaListPage* list = W().MediaList(LOAD_MOVIE);
  ASSERT_EQ(list->CutCount(0), 1);
  EXPECT_EQ(list->ClipAt(0, 1)->m_tmIn.m_nTime, start);
  EXPECT_EQ(list->ClipAt(0, 1)->m_tmOut.m_nTime, end);
}

// M mutes and unmutes the preview as the volume's icon does.
TEST_F(MediaView, TheMKeyTogglesTheMute) {
  for (int muted : {1, 0, 1}) {
    context_->HotKeyFocusWord() = 16;
    W().SetFocus();
    vs::testing::PressKey('M');
    PumpUntilIdle();
    EXPECT_EQ(V().Muted(), muted);
    EXPECT_EQ(V().VolumeSlider().GetMute(), muted);
    EXPECT_EQ(V().VolumeSlider().GetPos(), muted ? 0 : V().Volume());
  }
}

// A movie previewed from its list keeps its shape: a portrait one stands
// between black bars in the middle of the video window, a 4:3 one fills it.
TEST_F(MediaView, AMoviePreviewedAloneKeepsItsShape) {
  struct Case {
    const char* file;
    int width;  // of the picture in the 360 x 270 window
  } cases[] = {{"tall.mp4", 152}, {"red.mp4", 360}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CClipBase* movie = Listed(LOAD_MOVIE, c.file);
    ASSERT_NE(movie, nullptr);
    V().VideoWindow().Surface()->Clear();
    V().LoadIntoPreview(movie, movie);
    ASSERT_TRUE(PumpUntil([&] { return V().VideoWindow().Surface()->Latest().has_value(); }));
    const vs::Bitmap shown = vs::testing::WindowPixels(&V().VideoWindow());
    ASSERT_EQ(shown.Width(), 360);
    const int bar = (360 - c.width) / 2;
    for (int y : {20, 135, 250}) {
      SCOPED_TRACE(y);
      if (bar > 0) {
        EXPECT_EQ(shown.GetPixel(bar - 2, y), RGB(0, 0, 0));
        EXPECT_EQ(shown.GetPixel(360 - bar + 1, y), RGB(0, 0, 0));
      }
      for (int x : {bar + 2, 180, 360 - bar - 3}) EXPECT_GT(GetRValue(shown.GetPixel(x, y)), 0x90) << x;
    }
  }
}

TEST_F(MediaView, AListItemDroppedOnThePanelIsShown) {
  CClipBase* photo = Listed(LOAD_PHOTO, "still.jpg");
  ASSERT_NE(photo, nullptr);
  ASSERT_NE(V().Player().m_pClip, photo);
  // Dropped on the video window, a control of the panel: the panel takes it.
  ListItemNotify record;
  V().VideoWindow().PostMessage(WM_LIST_ITEM_DROPPED, reinterpret_cast<WPARAM>(&record), 0);
  V().VideoWindow().PostMessage(WM_LIST_ITEM_DROPPED, 0, 0);
  PumpUntilIdle();
  EXPECT_NE(V().Player().m_pClip, photo);
  record.item_data = photo;
  V().VideoWindow().PostMessage(WM_LIST_ITEM_DROPPED, reinterpret_cast<WPARAM>(&record), 0);
  PumpUntilIdle();
  EXPECT_EQ(V().Player().m_pClip, photo);
  EXPECT_EQ(config_->m_nPreviewKind, 1);
}

TEST_F(MediaView, VolumeAndMute) {
  CKubSkinVolSlider& slider = V().VolumeSlider();
  V().SendMessage(WM_VOLSLIDER_MUTE, CMediaView::kVolumeSlider, 1);
  EXPECT_EQ(V().Muted(), 1);
  EXPECT_EQ(slider.GetPos(), 0);
  // Moving the slider while muted un-mutes.
  slider.SetPos(40);
  V().SendMessage(WM_SKINSLIDER_POS_CHANGING, CMediaView::kVolumeSlider, 40);
  EXPECT_EQ(V().Muted(), 0);
  EXPECT_EQ(V().Volume(), 40);
  V().SendMessage(WM_VOLSLIDER_MUTE, CMediaView::kVolumeSlider, 1);
  V().SendMessage(WM_VOLSLIDER_MUTE, CMediaView::kVolumeSlider, 0);
  EXPECT_EQ(slider.GetPos(), 40);
  // Other controls' notices are not the volume's.
  V().SendMessage(WM_VOLSLIDER_MUTE, 999, 1);
  EXPECT_EQ(V().Muted(), 0);
}

}  // namespace
