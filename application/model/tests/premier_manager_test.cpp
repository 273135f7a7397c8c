#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "clips/premier_manager.h"
#include "model_test_support.h"

namespace {

// "name@start" for every main clip, then "|" and "owner@start" per transition.
std::string Layout(const CClipPremierManager& m) {
  std::ostringstream out;
  for (const CClipBase* c : m.m_arrClips[0]) out << c->m_strName << "@" << c->m_tmStart.m_nTime << " ";
  out << "|";
  for (const CClipBase* t : m.m_arrClips[1])
    out << " " << (t->GetLinkedClip() ? t->GetLinkedClip()->m_strName : "-") << "@" << t->m_tmStart.m_nTime;
  return out.str();
}

class MainTrack : public ::testing::Test {
 protected:
  // Appends main clips given as name and length and lays them out.
  void Build(std::initializer_list<std::pair<const char*, int>> clips) {
    for (auto [name, length] : clips) {
      CClipPhoto* clip = MakePhoto(length, name);
      clip->m_tmStart = m.GetEndTime(CLIP_LIST_MAIN);
      m.m_arrClips[0].push_back(clip);
    }
    m.RelayoutMainTrack();
  }
  CClipBase* Clip(const char* name) {
    for (CClipBase* c : m.m_arrClips[0])
      if (c->m_strName == name) return c;
    return nullptr;
  }
  CClipBase* Attach(const char* owner, int length) {
    std::unique_ptr<CClipTrans> t(MakeTrans(length));
    return m.PasteClip(t.get(), Clip(owner)->m_tmStart + 1);
  }
  CClipPremierManager m;
};

}  // namespace

TEST_F(MainTrack, RelayoutOverlapsTransitions) {
  Build({{"a", 5000}, {"b", 8000}, {"c", 4000}});
  ASSERT_NE(Attach("b", 1000), nullptr);
  ASSERT_NE(Attach("c", 2000), nullptr);
  EXPECT_EQ(Layout(m), "a@0 b@4000 c@10000 | b@4000 c@10000");
  EXPECT_EQ(m.GetEndTime(CLIP_LIST_MAIN), 14000);
}

TEST_F(MainTrack, TitlesArePinnedFirstAndLast) {
  Build({{"a", 1000}, {"b", 1000}, {"c", 1000}});
  std::unique_ptr<CClipTitle> opening(MakeTitle(TITLE_SUBKIND_OPENING, 2000));
  opening->m_strName = "open";
  std::unique_ptr<CClipTitle> ending(MakeTitle(TITLE_SUBKIND_ENDING, 2000));
  ending->m_strName = "end";
  m.PasteClip(ending.get(), 0);
  m.PasteClip(opening.get(), 99999);
  EXPECT_EQ(Layout(m), "open@0 a@2000 b@3000 c@4000 end@5000 |");
  // Pasting again fills the titles on the track instead of adding new ones.
  opening->m_tmOut = 3000;
  opening->m_strName = "open2";
  CClipBase* onTrack = m.PasteClip(opening.get(), 0);
  EXPECT_EQ(onTrack, m.m_arrClips[0][0]);
  EXPECT_EQ(Layout(m), "open2@0 a@3000 b@4000 c@5000 end@6000 |");
  // Two ending titles: the later one in array order goes last, the other
  // sorts with key 0.
  CClipTitle* second = MakeTitle(TITLE_SUBKIND_ENDING, 1000);
  second->m_strName = "end2";
  m.m_arrClips[0].push_back(second);
  m.RelayoutMainTrack();
  EXPECT_EQ(Layout(m), "open2@0 end@3000 a@5000 b@6000 c@7000 end2@8000 |");
}

TEST_F(MainTrack, PastedMediaGoBeforeAClipStartingThereAndAfterOneContainingIt) {
  struct Case {
    int time;
    const char* layout;
  } cases[] = {
      {0, "x@0 a@2000 b@7000 |"},
      {5000, "a@0 x@5000 b@7000 |"},
      {6000, "a@0 b@5000 x@10000 |"},
      {10000, "a@0 b@5000 x@10000 |"},
  };
  for (const Case& c : cases) {
    CClipPremierManager fresh;
    std::swap(m.m_arrClips, fresh.m_arrClips);
    Build({{"a", 5000}, {"b", 5000}});
    std::unique_ptr<CClipPhoto> x(MakePhoto(2000, "x"));
    ASSERT_NE(m.PasteClip(x.get(), c.time), nullptr);
    EXPECT_EQ(Layout(m), c.layout) << c.time;
    m.DeleteAll();
  }
}

TEST_F(MainTrack, TransitionPasteRefusals) {
  Build({{"a", 3000}, {"b", 3000}, {"c", 3000}});
  std::unique_ptr<CClipTrans> t(MakeTrans(1000));
  EXPECT_EQ(m.PasteClip(t.get(), 100), nullptr);  // the first clip never gets one
  std::unique_ptr<CClipTrans> longer(MakeTrans(3000));
  EXPECT_EQ(m.PasteClip(longer.get(), 3100), nullptr);  // longer than the previous clip
  EXPECT_EQ(m.PasteClip(t.get(), 50000), nullptr);      // nothing under the time
  EXPECT_NE(m.PasteClip(t.get(), 3100), nullptr);
  // Pasting onto a clip that has one updates it but keeps its out-point.
  std::unique_ptr<CClipTrans> other(MakeTrans(700));
  other->m_strName = "renamed";
  CClipBase* same = m.PasteClip(other.get(), Clip("b")->m_tmStart + 1500);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(m.m_arrClips[1].size(), 1u);
  EXPECT_EQ(same->m_strName, "renamed");
  EXPECT_EQ(same->m_tmOut.m_nTime, 1000);

  CClipPremierManager titled;
  std::swap(m.m_arrClips, titled.m_arrClips);
  Build({{"a", 3000}, {"b", 3000}});
  std::unique_ptr<CClipTitle> opening(MakeTitle(TITLE_SUBKIND_OPENING, 3000));
  m.PasteClip(opening.get(), 0);
  EXPECT_EQ(m.PasteClip(t.get(), 3100), nullptr);  // right after an opening title
  EXPECT_EQ(m.PasteClip(t.get(), 100), nullptr);   // onto the title
  EXPECT_NE(m.PasteClip(t.get(), 6100), nullptr);
}

TEST_F(MainTrack, RemovingTheFirstClipDropsTheNewFirstClipsTransition) {
  Build({{"a", 3000}, {"b", 3000}, {"c", 3000}});
  Attach("b", 1000);
  Attach("c", 1000);
  ASSERT_EQ(m.RemoveMainClip(Clip("a")), 1);
  m.RelayoutMainTrack();
  EXPECT_EQ(Layout(m), "b@0 c@2000 | c@2000");
  EXPECT_EQ(Clip("b")->GetLinkedClip(), nullptr);
  std::unique_ptr<CClipPhoto> stranger(MakePhoto(1));
  EXPECT_EQ(m.RemoveMainClip(stranger.get()), 0);
}

TEST_F(MainTrack, DragMoveFollowsTheRuleOfTheHalf) {
  Build({{"a", 5000}, {"b", 5000}, {"c", 5000}});
  CClipBase* c = Clip("c");
  std::unique_ptr<CClipBase> copy(c->Clone(false, false));
  struct Step {
    int cursor, delta, expect;
  } steps[] = {{6000, -100, 5000}, {8000, 100, 10000}, {12000, 100, 10000}, {1000, -100, 0}, {99999, 100, 0}};
  for (const Step& s : steps) {
    EXPECT_EQ(m.MoveToTime(c, copy.get(), s.cursor, s.delta), 1);
    EXPECT_EQ(copy->m_tmStart.m_nTime, s.expect) << s.cursor;
  }
  copy->m_tmStart = 5000;
  EXPECT_EQ(m.MoveClipToPosition(c, copy.get()), 1);
  EXPECT_EQ(Layout(m), "a@0 c@5000 b@10000 |");
  std::unique_ptr<CClipTrans> t(MakeTrans(500));
  EXPECT_EQ(m.MoveToTime(t.get(), copy.get(), 0, 1), 0);
}

TEST_F(MainTrack, MovingAClipDropsItsTransitionAndItsSuccessors) {
  Build({{"a", 4000}, {"b", 4000}, {"c", 4000}, {"d", 4000}});
  Attach("b", 1000);
  Attach("c", 1000);
  Attach("d", 1000);
  CClipBase* b = Clip("b");
  std::unique_ptr<CClipBase> copy(b->Clone(false, false));
  copy->m_tmStart = 0;
  m.MoveClipToPosition(b, copy.get());
  EXPECT_EQ(Layout(m), "b@0 a@4000 c@8000 d@11000 | d@11000");
}

TEST_F(MainTrack, EndHandleLimits) {
  Build({{"a", 5000}, {"b", 5000}, {"c", 5000}});
  CClipBase* b = Clip("b");
  std::unique_ptr<CClipBase> copy(b->Clone(false, false));
  // Lengthening a photo beyond its source length is refused and undone.
  EXPECT_EQ(m.TrimEnd(b, copy.get(), 0, 1), 0);
  EXPECT_EQ(copy->m_tmOut.m_nTime, 5000);
  EXPECT_EQ(m.TrimEnd(b, copy.get(), 0, -4500), 1);
  EXPECT_EQ(m.TrimEnd(b, copy.get(), 0, -1), 0);  // below the 500 ms minimum
  EXPECT_EQ(copy->m_tmOut.m_nTime, 500);

  // A movie with its own and the next clip's 1000 ms transitions keeps 2500 ms.
  CClipPremierManager movies;
  std::swap(m.m_arrClips, movies.m_arrClips);
  for (const char* n : {"m1", "m2", "m3"}) {
    CClipMovie* mv = MakeMovie(10000, n);
    mv->m_tmStart = m.GetEndTime(CLIP_LIST_MAIN);
    m.m_arrClips[0].push_back(mv);
  }
  m.RelayoutMainTrack();
  Attach("m2", 1000);
  Attach("m3", 1000);
  CClipBase* m2 = Clip("m2");
  std::unique_ptr<CClipBase> mc(m2->Clone(false, false));
  EXPECT_EQ(m.TrimEnd(m2, mc.get(), 0, -7500), 1);
  EXPECT_EQ(m.TrimEnd(m2, mc.get(), 0, -1), 0);
  EXPECT_EQ(mc->GetPlayLength().m_nTime, 2500);
  // A movie trimmed at its start may not run past the end of its file.
  m2->m_tmIn = 4000;
  m.RelayoutMainTrack();
  std::unique_ptr<CClipBase> tail(m2->Clone(false, false));
  EXPECT_EQ(m.TrimEnd(m2, tail.get(), 0, 3000), 0);
  EXPECT_EQ(tail->m_tmOut.m_nTime, 10000);
  // A refused step for a clip that is not on the track leaves the copy alone.
  std::unique_ptr<CClipPhoto> stranger(MakePhoto(5000));
  std::unique_ptr<CClipBase> sc(stranger->Clone(false, false));
  EXPECT_EQ(m.TrimEnd(stranger.get(), sc.get(), 0, -100), 0);
  EXPECT_EQ(sc->m_tmOut.m_nTime, 5000);
}

TEST_F(MainTrack, StartHandleStepsAndCommits) {
  Build({{"a", 5000}, {"b", 5000}});
  CClipBase* b = Clip("b");
  std::unique_ptr<CClipBase> copy(b->Clone(false, false));
  EXPECT_EQ(m.TrimStart(b, copy.get(), 0, -100), 0);  // in-point would go below 0
  EXPECT_EQ(copy->m_tmStart.m_nTime, 5000);
  EXPECT_EQ(m.TrimStart(b, copy.get(), 0, 1000), 1);
  EXPECT_EQ(copy->m_tmIn.m_nTime, 1000);
  EXPECT_EQ(m.CommitTrimStart(b, copy.get()), 1);
  EXPECT_EQ(Layout(m), "a@0 b@5000 |");
  EXPECT_EQ(b->GetPlayLength().m_nTime, 4000);

  CClipBase* t = Attach("b", 1000);
  ASSERT_NE(t, nullptr);
  std::unique_ptr<CClipBase> tc(t->Clone(false, true));
  EXPECT_EQ(m.TrimStart(t, tc.get(), 0, -1000), 1);   // lengthen to 2000 ms
  EXPECT_EQ(m.TrimStart(t, tc.get(), 0, -3000), 0);   // past the previous clip's room
  EXPECT_EQ(m.TrimStart(t, tc.get(), 0, 1600), 0);    // below the transition minimum
}

TEST_F(MainTrack, NeighboursAndLookups) {
  Build({{"a", 1000}, {"b", 1000}, {"c", 1000}});
  CClipBase* t = Attach("b", 500);
  CClipBase *prev = nullptr, *next = nullptr;
  m.GetNeighbours(t, &prev, &next);
  EXPECT_EQ(prev, Clip("a"));
  EXPECT_EQ(next, Clip("c"));
  EXPECT_EQ(m.GetAt(5, CLIP_LIST_MAIN), nullptr);
  EXPECT_EQ(m.GetAt(0, CLIP_LIST_TRANS), t);
  EXPECT_EQ(m.GetEndTime(CLIP_LIST_IMAGE), 0);
  EXPECT_EQ(m.FindClipAt(CLIP_LIST_MAIN, nullptr, 600), Clip("a"));
  EXPECT_EQ(m.FindClipAt(CLIP_LIST_MAIN, Clip("a"), 500), Clip("b"));
  EXPECT_EQ(m.FindClipAt(CLIP_LIST_MAIN, Clip("a"), 100), Clip("a"));
  EXPECT_EQ(m.RemoveTransition(t), 1);
  EXPECT_EQ(Clip("b")->GetLinkedClip(), nullptr);
}

TEST_F(MainTrack, TracksLongerThanTheOldFixedArraysStayOrdered) {
  for (int i = 0; i < 700; ++i) {
    std::unique_ptr<CClipPhoto> p(MakePhoto(1000));
    ASSERT_NE(m.PasteClip(p.get(), 0), nullptr);
  }
  ASSERT_EQ(m.m_arrClips[0].size(), 700u);
  for (int i = 0; i < 700; ++i) EXPECT_EQ(m.m_arrClips[0][i]->m_tmStart.m_nTime, 1000 * i);
}

// Clips whose keys tie (equal starts, two opening titles, an ending title
// that is not the last one and a clip at 0) keep the order they had in the
// array; only a smaller key moves a clip forward.
TEST_F(MainTrack, RelayoutKeepsEqualKeysInTheirOrder) {
  struct Case {
    std::vector<std::pair<const char*, int>> clips;  // name and start; "open"/"end" names make titles
    const char* order;
  } cases[] = {
      {{{"a", 3000}, {"b", 3000}, {"c", 1000}}, "c a b"},
      {{{"a", 0}, {"b", 0}, {"c", 0}}, "a b c"},
      {{{"a", 2000}, {"b", 1000}, {"c", 2000}, {"d", 1000}}, "b d a c"},
      {{{"a", 5000}, {"b", 4000}, {"c", 5000}, {"d", 4000}, {"e", 5000}}, "b d a c e"},
      {{{"x", 500}, {"open1", 0}, {"y", 500}, {"open2", 0}}, "open1 open2 x y"},
      {{{"end1", 9000}, {"a", 0}, {"open", 0}, {"end2", 0}}, "open end1 a end2"},
  };
  for (const Case& c : cases) {
    m.DeleteAll();
    std::string given;
    for (auto [name, start] : c.clips) {
      const std::string n = name;
      CClipBase* clip = n.rfind("open", 0) == 0  ? MakeTitle(TITLE_SUBKIND_OPENING, 1000)
                        : n.rfind("end", 0) == 0 ? MakeTitle(TITLE_SUBKIND_ENDING, 1000)
                                                 : static_cast<CClipBase*>(MakePhoto(1000));
      clip->m_strName = n;
      clip->m_tmStart = start;
      m.m_arrClips[0].push_back(clip);
      given += n + "@" + std::to_string(start) + " ";
    }
    SCOPED_TRACE(given);
    EXPECT_EQ(m.RelayoutMainTrack(), 1);
    std::string order;
    for (const CClipBase* clip : m.m_arrClips[0]) order += (order.empty() ? "" : " ") + clip->m_strName;
    EXPECT_EQ(order, c.order);
    // Laid end to end in that order.
    for (std::size_t i = 0; i < m.m_arrClips[0].size(); ++i)
      EXPECT_EQ(m.m_arrClips[0][i]->m_tmStart.m_nTime, static_cast<std::int32_t>(1000 * i));
  }
}
