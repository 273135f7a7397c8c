// The durations a transition or title pick stamps, as a table over the
// options in force: a transition's copy lasts the default transition
// duration; a title's copy plays for the default title duration from its
// start and can be stretched up to the maximum title duration. The drag's
// own release stamps again, so a copy carries the options of the drop.
#include <gtest/gtest.h>

#include <cstdint>

#include "clips/clip_durations.h"
#include "ui/panels/picklists/list_ctrl_title_ending.h"
#include "ui/panels/picklists/list_ctrl_title_opening.h"
#include "ui/panels/picklists/list_ctrl_trans.h"
#include "ui/panels/picklists/tests/pick_list_fixture.h"

using namespace pick_list_test;

namespace {

class StampDurations : public PickListTest {
 protected:
  void TearDown() override {
    SetCurrentClipDurations(nullptr);
    PickListTest::TearDown();
  }
};

// The options' durations of transitions and titles; 0 keeps the built-in one.
struct Options {
  std::int32_t transition = 0, title = 0, title_max = 0;
  ClipDurationTable Table() const {
    ClipDurationTable t{};
    t.SetBuiltinDurations();
    if (transition) t.m_nDefaultDuration[CLIP_TYPE_TRANS] = transition;
    if (title) t.m_nDefaultDuration[CLIP_TYPE_TITLE] = title;
    if (title_max) t.m_nMaxDuration[CLIP_TYPE_TITLE] = title_max;
    return t;
  }
};

TEST_F(StampDurations, ADroppedCopyCarriesTheDurationsOfTheOptionsAtTheDrop) {
  struct Case {
    const char* name;
    PageFactory make;
    Options at_click, at_drop;
    // What the copy carries: length, out point.
    std::int32_t length, out;
  } cases[] = {
      {"transition, built-in", Make<CListCtrlTrans>(), {}, {}, 1000, 1000},
      {"transition, 2.5 s in the options", Make<CListCtrlTrans>(), {2500}, {2500}, 2500, 2500},
      {"transition, the options changed after the click", Make<CListCtrlTrans>(), {2500}, {700}, 700, 700},
      {"opening title, built-in", Make<CListCtrlTitleOpening>(), {}, {}, 3600000, 5000},
      {"opening title, 7 s up to 90 s", Make<CListCtrlTitleOpening>(), {0, 7000, 90000}, {0, 7000, 90000}, 90000,
       7000},
      {"ending title, 3 s up to 1 min", Make<CListCtrlTitleEnding>(), {0, 3000, 60000}, {0, 3000, 60000}, 60000, 3000},
      {"ending title, the options changed after the click", Make<CListCtrlTitleEnding>(), {0, 3000, 60000},
       {0, 8000, 20000}, 20000, 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = c.make();
    Open(*page);
    ASSERT_GT(page->ItemCount(), 1);
    const ClipDurationTable at_click = c.at_click.Table(), at_drop = c.at_drop.Table();
    SetCurrentClipDurations(&at_click);
    ClickItem(*page, 1);
    SetCurrentClipDurations(&at_drop);
    target_.dropped.clear();
    DragItemToTarget(*page, 1);
    ASSERT_EQ(target_.dropped.size(), 1u);
    const CClipBase& copy = *target_.dropped[0];
    EXPECT_EQ(copy.m_nEffectIndex, 1);
    EXPECT_EQ(copy.m_tmLength.m_nTime, c.length);
    EXPECT_EQ(copy.m_tmOut.m_nTime, c.out);
    EXPECT_EQ(copy.m_tmIn.m_nTime, 0);
    EXPECT_EQ(copy.GetPlayLength().m_nTime, c.out) << "plays for the default from its start";
    SetCurrentClipDurations(nullptr);
    page->DestroyWindow();
  }
}

}  // namespace
