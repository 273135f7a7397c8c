/*
 * Runs clips through a clip manager made anew in each test: adding, pasting, dragging, trimming,
 * deleting and clearing, then checks the counts, times and modified flag it answers with. A clip
 * accepted by AddClip belongs to the manager from then on, while a pasted one stays the test's
 * own, since the track gets a copy. A commit takes the clip on the track together with a clone of
 * it, as the drag steps before it do.
 */
#include <gtest/gtest.h>

#include <memory>

#include "clips/general_manager.h"
#include "model_test_support.h"

TEST(GeneralManager, DispatchByTrackAndList) {
  CClipGeneralManager g;
  EXPECT_EQ(CClipGeneralManager::Instance(), &g);
  EXPECT_EQ(g.AddClip(MakeTimed<CClipBgm>(0, 1000)), 1);
  EXPECT_EQ(g.AddClip(MakeTimed<CClipText>(3000, 1000)), 1);
  EXPECT_EQ(g.AddClip(MakeTimed<CClipText>(1000, 1000)), 1);
  // A refused clip is not taken over, so the test must free it; the clips accepted above are
  // passed as bare pointers.
  std::unique_ptr<CClipText> wrong(MakeTimed<CClipText>(0, 1));
  wrong->m_nClipTrack = CLIP_TRACK_MAIN;
  wrong->m_nClipList = CLIP_LIST_IMAGE;
  EXPECT_EQ(g.AddClip(wrong.get()), 0);
  // Added without sorting.
  EXPECT_EQ(g.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, 0)->m_tmStart.m_nTime, 3000);
  EXPECT_EQ(g.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_BGM), 0);
  EXPECT_EQ(g.GetCount(CLIP_TRACK_AUDIO, CLIP_LIST_BGM), 1);
  EXPECT_EQ(g.GetAt(CLIP_TRACK_AUDIO, CLIP_LIST_BGM, 1), nullptr);
  EXPECT_EQ(g.CountClipsAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0), -1);
  // At 3500 the text running from 3000 to 4000 is counted and the one from 1000 to 2000 is over,
  // so the answer is 1.
  EXPECT_EQ(g.CountClipsAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, 3500), 1);
  EXPECT_EQ(g.CountClipsAt(7, CLIP_LIST_TEXT, 3500), 0);
  EXPECT_EQ(g.GetTrackEndTime(CLIP_TRACK_AUDIO, CLIP_LIST_BGM), 1000);
  EXPECT_EQ(g.GetTrackEndTime(CLIP_TRACK_AUDIO, CLIP_LIST_TEXT), 0);
}

TEST(GeneralManager, ModifiedFlagIsSetByCommitsPasteAndDeleteOnly) {
  CClipGeneralManager g;
  std::unique_ptr<CClipPhoto> photo(MakePhoto(5000));
  CClipBase* onTrack = g.PasteClip(CLIP_TRACK_MAIN, photo.get(), 0);
  ASSERT_NE(onTrack, nullptr);
  EXPECT_EQ(g.IsModified(), 1);
  // Cleared again before the next steps, so that a flag left from an earlier one can't pass for
  // theirs.
  g.SetModified(false);
  std::unique_ptr<CClipBase> copy(onTrack->Clone(false, false));
  g.MoveBy(onTrack, copy.get(), CLIP_TRACK_MAIN, 100, 10);
  g.TrimEndBy(onTrack, copy.get(), CLIP_TRACK_MAIN, 100, -10);
  EXPECT_EQ(g.IsModified(), 0);  // drag steps leave it
  EXPECT_EQ(g.PasteClip(3, photo.get(), 0), nullptr);
  EXPECT_EQ(g.IsModified(), 1);  // even a refused paste marks the project
  g.SetModified(false);
  EXPECT_EQ(g.CommitTrimEnd(CLIP_TRACK_MAIN, onTrack, copy.get()), 1);
  EXPECT_EQ(g.IsModified(), 1);
  g.SetModified(false);
  EXPECT_EQ(g.DeleteClip(CLIP_TRACK_MAIN, onTrack), 1);
  EXPECT_EQ(g.IsModified(), 1);
  g.SetModified(false);
  ProjectClipArrays none;
  g.AdoptProject(none);
  EXPECT_EQ(g.IsModified(), 0);
}

TEST(GeneralManager, OverlayCommitTrimStartPlaysFromZero) {
  CClipGeneralManager g;
  CClipImage* img = MakeTimed<CClipImage>(1000, 4000);
  g.AddClip(img);
  std::unique_ptr<CClipBase> copy(img->Clone(false, false));
  ASSERT_EQ(g.TrimStartBy(img, copy.get(), CLIP_TRACK_OVERLAY, 0, 500), 1);
  ASSERT_EQ(g.CommitTrimStart(CLIP_TRACK_OVERLAY, img, copy.get()), 1);
  // Trimming 500 off the front moves the start from 1000 to 1500 and cuts the length from 4000 to
  // 3500; with the in-point at 0 the out-point equals that length.
  EXPECT_EQ(img->m_tmStart.m_nTime, 1500);
  EXPECT_EQ(img->m_tmIn.m_nTime, 0);
  EXPECT_EQ(img->m_tmOut.m_nTime, 3500);
}

TEST(GeneralManager, SetStartToMainClip) {
  CClipGeneralManager g;
  std::unique_ptr<CClipPhoto> probe(MakePhoto(10));
  EXPECT_EQ(g.SetStartToMainClip(0, probe.get()), 0);
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<CClipPhoto> p(MakePhoto(2000));
    g.PasteClip(CLIP_TRACK_MAIN, p.get(), g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN));
  }
  // The photos start at 0, 2000 and 4000. An index past the end, 7 here, takes the last one's
  // start; a negative index, an empty track or a transition is refused with 0.
  EXPECT_EQ(g.SetStartToMainClip(7, probe.get()), 1);
  EXPECT_EQ(probe->m_tmStart.m_nTime, 4000);
  EXPECT_EQ(g.SetStartToMainClip(-1, probe.get()), 0);
  std::unique_ptr<CClipTrans> t(MakeTrans(500));
  EXPECT_EQ(g.SetStartToMainClip(0, t.get()), 0);
}

TEST(GeneralManager, ClearProjectEmptiesEveryTrack) {
  CClipGeneralManager g;
  std::unique_ptr<CClipPhoto> p(MakePhoto(2000));
  g.PasteClip(CLIP_TRACK_MAIN, p.get(), 0);
  CClipBase* second = g.PasteClip(CLIP_TRACK_MAIN, p.get(), 2000);
  std::unique_ptr<CClipTrans> t(MakeTrans(500));
  g.PasteClip(CLIP_TRACK_MAIN, t.get(), second->m_tmStart + 600);
  g.AddClip(MakeTimed<CClipBgm>(0, 1000));
  // The selected clip is one the clear removes, so the selection has to go with it or it would
  // point to a clip that is gone.
  g.SetSelectedClip(second);
  g.ClearProject();
  for (int s = 0; s < PROJECT_SECTION_COUNT; ++s) EXPECT_TRUE(g.SectionArray(s).empty());
  EXPECT_EQ(g.SelectedClip(), nullptr);
}
