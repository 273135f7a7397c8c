/*
 * Drives CClipEffectManager for overlay clips and CClipBgmManager for music by filling their
 * m_arrClips directly and reading the clips' times back. A move or trim step changes a clone, and
 * DropClip then carries the clone's start over to the track. Overlay clips may share a moment,
 * while sorted music is chained so that no piece starts before the previous one ends. Clips put
 * into an array are left to the manager; clips that are only passed in stay with the test's
 * unique_ptr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "clips/bgm_manager.h"
#include "clips/effect_manager.h"
#include "model_test_support.h"

namespace {
// Lists the clips in array order, each followed by a space, which is why the expected strings end
// in one.
std::string Starts(const CClipCtrlPtrArray& clips) {
  std::ostringstream out;
  for (const CClipBase* c : clips) out << c->m_strName << "@" << c->m_tmStart.m_nTime << " ";
  return out.str();
}
template <class T>
T* Named(const char* name, int start, int length) {
  T* clip = MakeTimed<T>(start, length);
  clip->m_strName = name;
  return clip;
}
}  // namespace

TEST(OverlayTrack, SortKeepsEqualStartsInTheirOrder) {
  CClipEffectManager m;
  m.m_arrClips[1] = {Named<CClipText>("a", 3000, 4000), Named<CClipText>("b", 3000, 1000),
                     Named<CClipText>("c", 1000, 4000)};
  EXPECT_EQ(m.SortByStart(m.m_arrClips[1][0]), 1);
  EXPECT_EQ(Starts(m.m_arrClips[1]), "c@1000 a@3000 b@3000 ");
  // The end of the clip that starts last (last of the equal starts), not the
  // one that ends last.
  EXPECT_EQ(m.GetEndTime(CLIP_LIST_TEXT), 4000);
  EXPECT_EQ(m.GetEndTime(CLIP_LIST_BGM), 0);
  // At 3500 all three play: a from 3000 to 7000, b from 3000 to 4000 and c from 1000 to 5000.
  EXPECT_EQ(m.CountClipsAt(CLIP_LIST_TEXT, 3500), 3);
  EXPECT_EQ(m.CountClipsAt(CLIP_LIST_IMAGE, 3500), 0);
  CClipCtrlPtrArray found;
  m.CollectClipsAt(CLIP_LIST_TEXT, found, 4000);
  // b ends exactly at 4000 and is still found, so the end of a clip counts as inside it.
  EXPECT_EQ(found.size(), 3u);
  std::unique_ptr<CClipBgm> music(MakeTimed<CClipBgm>(0, 1000));
  EXPECT_EQ(m.SortByStart(music.get()), 0);
}

// The steps build on each other, as all of them change the same copy. Each row gives the times
// expected afterwards, so a refused row repeats those of the row before. Trimming the end by -3500
// leaves 500 ms and one more is refused; trimming the start by 3001 would put the in-point at 2501
// and leave 499 ms before the out-point at 3000.
TEST(OverlayTrack, StepsRefuseAndUndo) {
  CClipEffectManager m;
  CClipImage* img = Named<CClipImage>("i", 1000, 4000);
  m.m_arrClips[0].push_back(img);
  std::unique_ptr<CClipBase> copy(img->Clone(false, false));
  struct Step {
    int which;  // 0 move, 1 trim end, 2 trim start
    int delta, result, start, in, out;
  } steps[] = {
      {0, -500, 1, 500, 0, 4000},  {0, -600, 0, 500, 0, 4000},   {1, -3500, 1, 500, 0, 500},
      {1, -1, 0, 500, 0, 500},     {1, 2500, 1, 500, 0, 3000},   {2, -600, 0, 500, 0, 3000},
      {2, -500, 1, 0, -500, 3000}, {2, 3001, 0, 0, -500, 3000},
  };
  for (const Step& s : steps) {
    int r = s.which == 0 ? m.MoveBy(copy.get(), 0, s.delta)
            : s.which == 1 ? m.TrimEnd(img, copy.get(), 0, s.delta)
                           : m.TrimStart(img, copy.get(), 0, s.delta);
    EXPECT_EQ(r, s.result) << s.which << " " << s.delta;
    EXPECT_EQ(copy->m_tmStart.m_nTime, s.start);
    EXPECT_EQ(copy->m_tmIn.m_nTime, s.in);
    EXPECT_EQ(copy->m_tmOut.m_nTime, s.out);
  }
}

TEST(OverlayTrack, PasteRemoveAndDeleteAll) {
  CClipEffectManager m;
  std::unique_ptr<CClipText> text(Named<CClipText>("t", 0, 1000));
  CClipBase* pasted = m.PasteClip(text.get(), 2500);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->m_tmStart.m_nTime, 2500);
  EXPECT_EQ(m.m_arrClips[1].size(), 1u);
  // A photo belongs to the main track, so the overlay manager neither pastes nor removes it.
  std::unique_ptr<CClipPhoto> photo(MakePhoto(1000));
  EXPECT_EQ(m.PasteClip(photo.get(), 0), nullptr);
  EXPECT_EQ(m.RemoveClip(photo.get()), 0);
  EXPECT_EQ(m.RemoveClip(pasted), 1);
  // The list is already empty here, and DeleteAll answers 1 only when it had something to delete.
  EXPECT_EQ(m.DeleteAll(CLIP_LIST_TEXT), 0);
  m.PasteClip(text.get(), 0);
  EXPECT_EQ(m.DeleteAll(CLIP_LIST_TEXT), 1);
  EXPECT_TRUE(m.m_arrClips[1].empty());
}

TEST(MusicTrack, SortChainsOverlaps) {
  CClipBgmManager m;
  m.m_arrClips = {Named<CClipBgm>("a", 0, 10000), Named<CClipBgm>("b", 5000, 3000), Named<CClipBgm>("c", 9000, 2000)};
  EXPECT_EQ(m.SortByStart(m.m_arrClips[0]), 1);
  // a ends at 10000, so b moves there from 5000 and ends at 13000, which in turn pushes c from
  // 9000 to 13000.
  EXPECT_EQ(Starts(m.m_arrClips), "a@0 b@10000 c@13000 ");
}

TEST(MusicTrack, DropAtAnotherClipsStartGoesFirst) {
  CClipBgmManager m;
  m.m_arrClips = {Named<CClipBgm>("a", 0, 4000), Named<CClipBgm>("b", 4000, 4000), Named<CClipBgm>("c", 8000, 4000)};
  CClipBase* c = m.m_arrClips[2];
  std::unique_ptr<CClipBase> copy(c->Clone(false, false));
  // The clone's start is the drop position. It equals the start of b, so c goes in front and b is
  // pushed to 4000 + 4000 = 8000.
  copy->m_tmStart = 4000;
  EXPECT_EQ(m.DropClip(c, copy.get()), 1);
  EXPECT_EQ(Starts(m.m_arrClips), "a@0 c@4000 b@8000 ");
  // A drop whose copy is not music changes nothing.
  std::unique_ptr<CClipText> text(Named<CClipText>("x", 0, 100));
  EXPECT_EQ(m.DropClip(c, text.get()), 0);
  EXPECT_EQ(Starts(m.m_arrClips), "a@0 c@4000 b@8000 ");
}

TEST(MusicTrack, StepsAndLimits) {
  CClipBgmManager m;
  m.m_arrClips = {Named<CClipBgm>("a", 0, 4000), Named<CClipBgm>("b", 4000, 4000)};
  CClipBase* b = m.m_arrClips[1];
  std::unique_ptr<CClipBase> copy(b->Clone(false, false));
  // Moving left of 0 stops at 0 (no clip under the probe moves by the delta).
  copy->m_tmStart = 100;
  EXPECT_EQ(m.MoveBy(b, copy.get(), -5000, -5000), 1);
  EXPECT_EQ(copy->m_tmStart.m_nTime, 0);
  // Snaps to the start or end of another clip by the rule of the half.
  copy->m_tmStart = 4000;
  // Time 1000 lies in the first half of a, which runs from 0 to 4000, so the copy goes to its
  // start; 3000 below lies in the second half and gives its end.
  EXPECT_EQ(m.MoveBy(b, copy.get(), 1000, -10), 1);
  EXPECT_EQ(copy->m_tmStart.m_nTime, 0);
  copy->m_tmStart = 4000;
  EXPECT_EQ(m.MoveBy(b, copy.get(), 3000, 10), 1);
  EXPECT_EQ(copy->m_tmStart.m_nTime, 4000);

  std::unique_ptr<CClipBase> trim(b->Clone(false, false));
  // The clip is 4000 ms long: taking off 3501 would leave 499, under the 500 ms minimum, while
  // 3500 leaves exactly 500.
  EXPECT_EQ(m.TrimEnd(trim.get(), 0, -3501), 0);
  EXPECT_EQ(m.TrimEnd(trim.get(), 0, -3500), 1);
  EXPECT_EQ(m.TrimEnd(trim.get(), 0, 3501), 0);  // past the end of the file
  EXPECT_EQ(trim->m_tmOut.m_nTime, 500);
  std::unique_ptr<CClipBase> head(b->Clone(false, false));
  EXPECT_EQ(m.TrimStart(head.get(), 0, -1), 0);  // in-point below 0
  EXPECT_EQ(m.TrimStart(head.get(), 0, 3500), 1);
  EXPECT_EQ(m.TrimStart(head.get(), 0, 1), 0);   // below 500 ms
  // Trimming the start moves the clip's start along with its in-point: 4000 + 3500 = 7500.
  EXPECT_EQ(head->m_tmStart.m_nTime, 7500);
}

TEST(MusicTrack, PasteAndRemove) {
  CClipBgmManager m;
  std::unique_ptr<CClipBgm> music(Named<CClipBgm>("m", 0, 3000));
  CClipBase* first = m.PasteClip(music.get(), 0);
  CClipBase* second = m.PasteClip(music.get(), 1000);
  CClipBase* third = m.PasteClip(music.get(), 6000);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(second->m_tmStart.m_nTime, 3000);  // chained behind the first
  EXPECT_EQ(m.RemoveClip(second), 1);
  EXPECT_EQ(third->m_tmStart.m_nTime, 6000);  // a gap remains where it was
  std::unique_ptr<CClipText> text(Named<CClipText>("t", 0, 100));
  EXPECT_EQ(m.PasteClip(text.get(), 0), nullptr);
  EXPECT_EQ(m.RemoveClip(text.get()), 0);
}
