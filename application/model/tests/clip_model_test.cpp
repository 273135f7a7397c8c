/*
 * Exercises the clip classes by themselves, without a project around them: default values, timing
 * and hit tests, text styles, cloning and property dialogs. Clips are set up through their public
 * fields and base class setters and read back through the matching getters, so the tests also pin
 * down which class answers with its own value and which with a base default. The clone tests
 * compare addresses to tell copied objects from shared ones. The dialog test registers a launcher
 * outside the clips and has to remove it again.
 */
#include <gtest/gtest.h>

#include <functional>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clips/clip_durations.h"
#include "clips/clip_logo.h"
#include "clips/property_dialogs.h"
#include "model_test_support.h"

TEST(ClipModel, DefaultsPerClass) {
  CClipPhoto photo;
  // Together with the next check this needs the current photo default to be 5000 ms when the test
  // runs.
  EXPECT_EQ(photo.m_tmLength.m_nTime, CurrentClipDurations().DefaultOf(CLIP_TYPE_PHOTO));
  EXPECT_EQ(photo.GetPlayLength().m_nTime, 5000);
  EXPECT_EQ(photo.m_strName, "Zentaril PhotoClip");
  CClipMovie movie;
  EXPECT_EQ(movie.m_tmLength.m_nTime, 0);
  EXPECT_EQ(movie.m_tmOut.m_nTime, 0);
  EXPECT_EQ(movie.GetVolume(), 100);
  EXPECT_EQ(movie.m_nClipType, CLIP_TYPE_MOVIE);
  CClipTitle title;
  EXPECT_EQ(title.GetFontName(), "Tahoma");
  EXPECT_EQ(title.GetShadowColor(), 0xFFFFFFu);
  EXPECT_EQ(title.m_nClipList, CLIP_LIST_MAIN);
  CClipText text;
  EXPECT_EQ(text.GetFontName(), "Arial");
  EXPECT_EQ(text.GetFontSize(), 20);
  EXPECT_EQ(text.GetFontColor(), 0xFF0000u);
  CClipImage image;
  EXPECT_EQ(image.GetPositionRect(), (ClipRect{3100, 2466, 6850, 7466}));
  CClipLogo logo;
  EXPECT_EQ(logo.m_nClipTrack, CLIP_TRACK_NONE);
  EXPECT_EQ(logo.m_strName2, "Zentaril LogoClip");
}

// A transition stands in for the classes that don't override these accessors. Text getters fall
// back to the clip's name whatever the index, and the original path falls back to the clip's path.
TEST(ClipModel, BaseAccessorsAnswerDefaults) {
  CClipTrans trans;
  trans.m_strPath = "/media/x.avi";
  EXPECT_EQ(trans.GetFileTitle(), trans.m_strName);
  EXPECT_EQ(trans.GetText(0), trans.m_strName);
  EXPECT_EQ(trans.GetText(1), trans.m_strName);
  EXPECT_EQ(trans.GetFontName(), trans.m_strName);
  EXPECT_EQ(trans.GetVolume(), 100);
  EXPECT_EQ(trans.GetShadowColor(), 0xFFFFFFu);
  EXPECT_EQ(trans.GetFillColor(), 0xFFFFFFu);
  EXPECT_EQ(trans.GetHorzAlign(), 1);
  EXPECT_EQ(trans.GetVertAlign(), 1);
  EXPECT_EQ(trans.GetOriginalPath(), "/media/x.avi");
  // The base setter is accepted but has no effect, so the volume still reads 100.
  trans.SetVolume(5);
  EXPECT_EQ(trans.GetVolume(), 100);
}

TEST(ClipModel, EndTimeAndHitTest) {
  CClipPhoto clip;
  clip.m_tmStart = 2000;
  clip.m_tmIn = 500;
  clip.m_tmOut = 1500;
  // The end is the start plus the played part: 2000 + (1500 - 500) = 3000.
  EXPECT_EQ(clip.GetEndTime().m_nTime, 3000);

  clip.m_tmStart = 0, clip.m_tmIn = 0, clip.m_tmOut = 1500;
  // 1 means near the start, 2 near the end, 0 in between and -1 outside, with a reach of 1000 ms.
  // In this 1500 ms clip, 800 lies within reach of both ends and the start wins.
  EXPECT_EQ(clip.HitTest(800), 1);
  EXPECT_EQ(clip.HitTest(1200), 2);
  EXPECT_EQ(clip.HitTest(1501), -1);
  clip.m_tmStart = 10000, clip.m_tmOut = 10000;
  // For a clip from 10000 to 20000 both ends are inclusive, and so is the reach: 11000 still
  // counts as the start, 11001 no longer does.
  struct {
    int t, expect;
  } cases[] = {{10000, 1}, {11000, 1}, {11001, 0}, {19000, 2}, {20000, 2}, {9999, -1}};
  for (auto c : cases) EXPECT_EQ(clip.HitTest(c.t), c.expect) << c.t;
  CClipTrans trans;
  trans.m_tmOut = 1000;
  // 500 lies inside the transition's 0 to 1000, yet a transition is never hit.
  EXPECT_EQ(trans.HitTest(500), -1);
  std::unique_ptr<CClipPhoto> bar(MakeTimed<CClipPhoto>(2000, 5000));
  // At a scale of 10 per second, the start of 2 s gives left 20 and the end at 7 s gives right 70.
  TimelineRect r = GetTimelineRect(*bar, 10, 0);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 70);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.bottom, 48);
}

TEST(ClipModel, StyleFlagsArePackedInNibbles) {
  CClipText text;
  text.SetBold(true);
  text.SetItalic(true);
  text.SetUnderline(true);
  // Bold is 0x001, italic 0x010 and underline 0x100. The query functions return the masked bit and
  // not 1, so compare them with 0.
  EXPECT_EQ(text.GetTextStyle(), 0x111);
  text.SetItalic(false);
  EXPECT_EQ(text.GetTextStyle(), 0x101);
  EXPECT_EQ(text.IsItalic(), 0);
  EXPECT_EQ(text.IsUnderline(), 0x100);
  EXPECT_NE(text.IsBold(), 0);
  // An index outside the text slots is ignored on writing and reads as empty.
  text.SetText(7, "ignored");
  EXPECT_EQ(text.GetText(7), "");
}

TEST(ClipModel, CloneCopiesBitmapAndLinkOnRequest) {
  CClipPhoto photo;
  photo.m_nClipState = CLIP_STATE_SELECTED;
  auto bitmap = std::make_unique<ClipBitmap>();
  bitmap->width = 2, bitmap->height = 1, bitmap->pixels.assign(8, 7);
  // Kept before the move so the clone's bitmap can be told apart from the photo's: the pixels must
  // be equal and the address different.
  const ClipBitmap* original = bitmap.get();
  photo.SetThumbnail(std::move(bitmap));
  CClipTrans trans;
  photo.SetLinkedClip(&trans);

  std::unique_ptr<CClipBase> withBitmap(photo.Clone(true, false));
  // The selected state isn't carried over; a clone starts as normal.
  EXPECT_EQ(withBitmap->m_nClipState, CLIP_STATE_NORMAL);
  ASSERT_NE(withBitmap->GetThumbnail(), nullptr);
  EXPECT_NE(withBitmap->GetThumbnail(), original);
  EXPECT_EQ(withBitmap->GetThumbnail()->pixels, original->pixels);
  EXPECT_EQ(withBitmap->GetLinkedClip(), nullptr);

  std::unique_ptr<CClipBase> withLink(photo.Clone(false, true));
  EXPECT_EQ(withLink->GetThumbnail(), nullptr);
  // The link is shared, not cloned: both photos point at the same transition.
  EXPECT_EQ(withLink->GetLinkedClip(), &trans);
  EXPECT_EQ(photo.CopyTo(nullptr, true, true), nullptr);

  CClipMovie movie;
  movie.SetVolume(37);
  // Larger than 32 bits can hold, so a copy that narrows the id would fail.
  movie.m_llEffectId = 123456789012LL;
  std::unique_ptr<CClipBase> movieCopy(movie.Clone(false, false));
  EXPECT_EQ(movieCopy->GetVolume(), 37);
  EXPECT_EQ(movieCopy->m_llEffectId, 123456789012LL);
  EXPECT_NE(dynamic_cast<CClipMovie*>(movieCopy.get()), nullptr);
}

// Every kind's copy is of its own class and carries the fields it adds and
// those of the class it builds on (the movie a photo's, the title a caption's).
TEST(ClipModel, CopiesCarryEveryFieldOfTheirKind) {
  // One row per clip class. The values in set must differ from the class defaults, or a field that
  // the copy drops would go unnoticed.
  struct Case {
    const char* kind;
    std::function<CClipBase*()> make;
    std::function<void(CClipBase&)> set;
    std::function<void(const CClipBase&)> expect;
  };
  auto file_fields = [](CClipBase& c) {
    c.SetFileTitle("title");
    c.SetExtraValue(9);
  };
  auto expect_file_fields = [](const CClipBase& c) {
    EXPECT_EQ(c.GetFileTitle(), "title");
    EXPECT_EQ(c.GetExtraValue(), 9);
  };
  auto caption_fields = [](CClipBase& c) {
    c.SetText(1, "second");
    c.SetFontColor(0x123456);
    c.SetBalloonTail(2);
  };
  auto expect_caption_fields = [](const CClipBase& c) {
    EXPECT_EQ(c.GetText(1), "second");
    EXPECT_EQ(c.GetFontColor(), 0x123456u);
    EXPECT_EQ(c.GetBalloonTail(), 2);
  };
  const Case cases[] = {
      {"bgm", [] { return new CClipBgm; },
       [&](CClipBase& c) {
         file_fields(c);
         c.SetVolume(12);
       },
       [&](const CClipBase& c) {
         expect_file_fields(c);
         EXPECT_EQ(c.GetVolume(), 12);
       }},
      {"photo", [] { return new CClipPhoto; },
       [&](CClipBase& c) {
         file_fields(c);
         c.SetOriginalPath("/o.jpg");
       },
       [&](const CClipBase& c) {
         expect_file_fields(c);
         EXPECT_EQ(c.GetOriginalPath(), "/o.jpg");
       }},
      {"movie", [] { return new CClipMovie; },
       [&](CClipBase& c) {
         file_fields(c);
         c.SetOriginalPath("/o.avi");
         c.SetVolume(40);
       },
       [&](const CClipBase& c) {
         expect_file_fields(c);
         EXPECT_EQ(c.GetOriginalPath(), "/o.avi");
         EXPECT_EQ(c.GetVolume(), 40);
       }},
      {"image", [] { return new CClipImage; },
       [](CClipBase& c) {
         c.SetFillColor(0x00FF00);
         c.SetPositionRect({1, 2, 3, 4});
       },
       [](const CClipBase& c) {
         EXPECT_EQ(c.GetFillColor(), 0x00FF00u);
         EXPECT_EQ(c.GetPositionRect().right, 3);
       }},
      {"text", [] { return new CClipText; }, caption_fields, expect_caption_fields},
      {"title", [] { return new CClipTitle; }, caption_fields, expect_caption_fields},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CClipBase> clip(c.make());
    clip->m_strPath = "/media/file";
    c.set(*clip);
    std::unique_ptr<CClipBase> copy(clip->Clone(false, false));
    ASSERT_NE(copy, nullptr);
    // Compares the exact class, so a movie copied as the photo it builds on fails here.
    EXPECT_EQ(typeid(*copy), typeid(*clip));
    EXPECT_EQ(copy->m_strPath, "/media/file");
    c.expect(*copy);
  }
}

TEST(ClipModel, PropertyDialogsRunThroughTheirLaunchers) {
  std::string opened;
  // The launcher captures a local by reference, so it must not outlive this test.
  RegisterPropertyDialog("CPropertyTextBalloon", [&](CClipBase* clip, int fromTimeline) {
    opened = "balloon";
    clip->SetFontSize(3);
    // Only the OK code makes ShowProperty return 1; the 2 returned for a call from elsewhere
    // becomes 0.
    return fromTimeline ? PROPERTY_DIALOG_IDOK : 2;
  });
  CClipText text;
  text.m_nSubKind = TEXT_SUBKIND_BALLOON;
  EXPECT_EQ(text.ShowProperty(1), 1);
  EXPECT_EQ(opened, "balloon");
  EXPECT_EQ(text.ShowProperty(0), 0);
  // A sub-kind without a dialog gives 0.
  text.m_nSubKind = 9;
  EXPECT_EQ(text.ShowProperty(1), 0);
  CClipPhoto photo;
  EXPECT_EQ(photo.ShowProperty(1), 0);  // no launcher registered
  // Needed before the captured string goes out of scope, and so that later tests find no launcher.
  UnregisterAllPropertyDialogs();
}

// Valid indexes run from 0 to 9. A new caption has size 20, so its size must be checked before it
// is used as an index.
TEST(ClipModel, FontSizeIndexesOutsideTheScaleTableAreRefused) {
  for (int size : {0, 5, 9}) EXPECT_TRUE(IsFontSizeIndex(size)) << size;
  for (int size : {-1, 10, 20, 0x7FFFFFFF}) EXPECT_FALSE(IsFontSizeIndex(size)) << size;
  EXPECT_FALSE(IsFontSizeIndex(CClipText().GetFontSize()));  // a fresh caption has not been styled yet
}
