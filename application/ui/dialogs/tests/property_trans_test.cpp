// The transition dialog on the headless back-end: what it shows, what a save
// writes back (length, effect, the name and id of the effect), what it
// refuses with a message while the clip stays as it was (lengths outside the
// limits or too long for the clips beside it, letters), and an effect that
// is not installed.
#include <gtest/gtest.h>

#include <string>

#include "ui/dialogs/property_trans.h"
#include "ui/dialogs/tests/property_dialog_fixture.h"

namespace {

using Time = std::array<std::string, 4>;

class PropertyTransTest : public EffectPropertyDialogTest {
 protected:
  // Runs the dialog on the transition into the second clip.
  INT_PTR Open(int fromTimeline, const std::function<void(CPropertyTrans&)>& act) {
    CPropertyTrans dialog(Transition(), fromTimeline, context_.get());
    return Run<CPropertyTrans>(dialog, act);
  }
};

TEST_F(PropertyTransTest, ShowsTheInstalledTransitionsTheLengthAndTheStart) {
  // Its skin-control section names only controls of its own.
  ::testing::internal::CaptureStderr();
  const CClipBase& trans = *Transition();
  Open(1, [&](CPropertyTrans& d) {
    ASSERT_EQ(d.m_effect.GetCount(), library_->Count(TRANS_BASE));
    for (int i = 0; i < d.m_effect.GetCount(); ++i) EXPECT_EQ(d.m_effect.GetLBText(i), library_->GetTransName(i));
    EXPECT_EQ(d.m_effect.GetCurSel(), 0);
    EXPECT_EQ(d.m_duration.GetTime(), 1000);
    EXPECT_FALSE(d.m_duration.DisplayOnly());
    EXPECT_TRUE(d.m_trackTime.DisplayOnly());
    EXPECT_EQ(d.m_trackTime.GetTime(), trans.m_tmStart.m_nTime);
    EXPECT_GT(trans.m_tmStart.m_nTime, 0);
    Click(d.m_cancel);
  });
  // From a list the start shows as 0.
  Open(0, [&](CPropertyTrans& d) {
    EXPECT_EQ(d.m_trackTime.GetTime(), 0);
    Click(d.m_close);
  });
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("skin-control file"), std::string::npos) << log;
}

// Each frame's caption and top line stay clear of the labels and fields:
// the time frame's "Time" is not drawn over "Length" or its field.
TEST_F(PropertyTransTest, NoFrameCaptionLiesOverALabelOrField) {
  Open(1, [&](CPropertyTrans& d) {
    EXPECT_EQ(ControlsUnderFrameCaptions(d), std::vector<int>{});
    Click(d.m_cancel);
  });
}

// Lengths typed and saved with the save button or Enter; the neighbours
// allow less than 4 s on the timeline (the second clip is 5 s and the
// third's transition 1 s); from a list only 0.5 s to 20 s counts.
TEST_F(PropertyTransTest, LengthsTypedAndSaved) {
  struct Case {
    const char* name;
    int fromTimeline;
    Time typed;
    bool enter;
    bool saved;
    std::int32_t length;    // the clip's length afterwards
    const char* refusal;    // the message's key, or null
    const char* detail;     // what the message adds
  } cases[] = {
      {"a shorter one", 1, {"00", "00", "01", "50"}, false, true, 1500, nullptr, nullptr},
      {"the longest that fits", 1, {"00", "00", "03", "99"}, true, true, 3990, nullptr, nullptr},
      {"no longer than its owner less the next transition", 1, {"00", "00", "04", "00"}, false, false, 1000,
       "trans_length_neighbours", "00:00:03.99"},
      {"longer than the clip before", 1, {"00", "00", "06", "00"}, true, false, 1000, "trans_length_neighbours",
       "00:00:03.99"},
      {"below the limit", 1, {"00", "00", "00", "49"}, false, false, 1000, "trans_length_range",
       "00:00:00.50 - 00:00:20.00"},
      {"the shortest", 1, {"00", "00", "00", "50"}, false, true, 500, nullptr, nullptr},
      {"from a list, the longest", 0, {"00", "00", "20", "00"}, false, true, 20000, nullptr, nullptr},
      {"from a list, past the limit", 0, {"00", "00", "20", "01"}, false, false, 1000, "trans_length_range",
       "00:00:00.50 - 00:00:20.00"},
      // The fields take digits only: letters leave the length as it was.
      {"letters", 1, {"ab", "cd", "ef", "gh"}, true, false, 1000, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CClipBase& trans = *Transition();
    trans.m_tmOut = 1000;
    const std::string name = trans.m_strName;
    std::string box;
    const INT_PTR result = Open(c.fromTimeline, [&](CPropertyTrans& d) {
      TypeTime(d.m_duration, c.typed);
      box = Box([&] {
        if (c.enter) vs::testing::PressKey(VK_RETURN);
        else Click(d.m_save);
      });
      if (!c.refusal) return;
      // Refused: the dialog is still there for the user to go on.
      EXPECT_FALSE(d.EndRequested());
      Click(d.m_cancel);
    });
    EXPECT_EQ(result, c.saved ? IDOK : IDCANCEL);
    EXPECT_EQ(trans.GetPlayLength().m_nTime, c.length);
    EXPECT_EQ(trans.m_strName, name);
    if (c.refusal) {
      EXPECT_TRUE(Says(box, c.refusal, c.detail));
    } else {
      EXPECT_EQ(box, "");
    }
  }
}

// On the timeline the clip before bounds a transition: it must stay longer
// than the transition and its own transition together. The other clips are
// long, so that only this bound applies.
TEST_F(PropertyTransTest, TheClipBeforeMustOutlastTheTransitionAndItsOwn) {
  struct Case {
    const char* name;
    int owner;               // the main clip the transition leads into
    std::int32_t before;     // the length of the clip before it
    Time typed;
    bool saved;
    const char* longest;     // what the refusal offers
  } cases[] = {
      {"as long as the clip before", 1, 2500, {"00", "00", "02", "50"}, false, "00:00:02.49"},
      {"just shorter than the clip before", 1, 2500, {"00", "00", "02", "49"}, true, nullptr},
      {"as long as the clip before less its own transition", 2, 3000, {"00", "00", "02", "00"}, false, "00:00:01.99"},
      {"just shorter than that", 2, 3000, {"00", "00", "01", "99"}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) main_[i]->m_tmLength = main_[i]->m_tmOut = i == c.owner - 1 ? c.before : 15000;
    for (int owner : {1, 2}) main_[owner]->GetLinkedClip()->m_tmOut = 1000;
    clips_.m_Premier.RelayoutMainTrack();
    CClipBase& trans = *main_[c.owner]->GetLinkedClip();
    CPropertyTrans dialog(&trans, 1, context_.get());
    std::string box;
    const INT_PTR result = Run<CPropertyTrans>(dialog, [&](CPropertyTrans& d) {
      TypeTime(d.m_duration, c.typed);
      box = Box([&] { Click(d.m_save); });
      if (!c.saved) Click(d.m_cancel);
    });
    EXPECT_EQ(result, c.saved ? IDOK : IDCANCEL);
    const std::int32_t typed = std::stoi(c.typed[2]) * 1000 + std::stoi(c.typed[3]) * 10;
    EXPECT_EQ(trans.GetPlayLength().m_nTime, c.saved ? typed : 1000);
    if (c.saved) {
      EXPECT_EQ(box, "");
    } else {
      EXPECT_TRUE(Says(box, "trans_length_neighbours", c.longest)) << box;
    }
  }
}

TEST_F(PropertyTransTest, NoRoomForAnyLongerTransitionSaysSo) {
  // The owner of 1.2 s with the next transition of 1 s leaves less than the
  // shortest transition.
  main_[1]->m_tmOut = 1200;
  std::string box;
  const INT_PTR result = Open(1, [&](CPropertyTrans& d) {
    TypeTime(d.m_duration, {"00", "00", "01", "10"});
    box = Box([&] { Click(d.m_save); });
    vs::testing::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(Says(box, "trans_no_room"));
  EXPECT_EQ(Transition()->GetPlayLength().m_nTime, 1000);
}

TEST_F(PropertyTransTest, AnotherEffectRenamesTheClipAndGivesItTheEffectsId) {
  CClipBase& trans = *Transition();
  CClipBase* owner = trans.GetLinkedClip();
  const INT_PTR result = Open(1, [&](CPropertyTrans& d) {
    d.m_effect.SetFocus();
    for (int i = 0; i < 3; ++i) vs::testing::PressKey(VK_DOWN);
    vs::testing::PumpUntilIdle();
    EXPECT_EQ(d.m_effect.GetCurSel(), 3);
    vs::testing::PressKey(VK_RETURN);  // Enter saves as the button does
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(trans.m_nEffectIndex, 3);
  EXPECT_EQ(trans.m_strName, library_->GetTransName(3));
  EXPECT_EQ(trans.m_strName2, library_->GetTransName(3));
  EXPECT_EQ(trans.m_llEffectId, library_->GetId(TRANS_BASE, 3));
  EXPECT_EQ(trans.GetPlayLength().m_nTime, 1000);
  // The transition still leads into its clip, and the clip to it.
  EXPECT_EQ(trans.GetLinkedClip(), owner);
  EXPECT_EQ(owner->GetLinkedClip(), &trans);
}

// Saving what was shown, Escape, the close and the cancel buttons: the clip
// is untouched (the dialog ends with IDCANCEL, so nothing is marked changed).
TEST_F(PropertyTransTest, NothingChangedAndEveryWayOutLeaveTheClip) {
  for (const WayOut& c : kWaysOut) {
    SCOPED_TRACE(c.name);
    CClipBase& trans = *Transition();
    trans.m_tmOut = 1235;  // shown as 1.23 s, kept when saved untouched
    const std::string name = trans.m_strName;
    const INT_PTR result = Open(1, [&](CPropertyTrans& d) {
      if (c.edit) {
        TypeTime(d.m_duration, {"00", "00", "02", "00"});
        d.m_effect.SetFocus();
        vs::testing::PressKey(VK_DOWN);
      }
      Leave(d, c.way);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(trans.m_tmOut.m_nTime, 1235);
    EXPECT_EQ(trans.m_nEffectIndex, 0);
    EXPECT_EQ(trans.m_strName, name);
  }
}

TEST_F(PropertyTransTest, AnEffectThatIsNotInstalledIsKeptUnlessAnotherIsChosen) {
  CClipBase& trans = *Transition();
  trans.m_nEffectIndex = library_->Count(TRANS_BASE) + 5;
  trans.m_strName = trans.m_strName2 = "Gone Wipe";
  trans.m_llEffectId = 0x1234567;
  const INT_PTR result = Open(1, [&](CPropertyTrans& d) {
    EXPECT_EQ(d.m_effect.GetCurSel(), -1);
    TypeTime(d.m_duration, {"00", "00", "02", "00"});
    Click(d.m_save);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(trans.GetPlayLength().m_nTime, 2000);
  EXPECT_EQ(trans.m_nEffectIndex, library_->Count(TRANS_BASE) + 5);
  EXPECT_EQ(trans.m_strName, "Gone Wipe");
  EXPECT_EQ(trans.m_strName2, "Gone Wipe");
  EXPECT_EQ(trans.m_llEffectId, 0x1234567);
}

}  // namespace
