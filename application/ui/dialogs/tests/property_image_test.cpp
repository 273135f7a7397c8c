// The image overlay dialog on the headless back-end: what it shows, what a
// save writes back (kind, effect and the name and id that go with them,
// opacity with a shape's rotation kept, length, start), what it refuses with
// a message while the clip stays as it was (a length outside the limits,
// letters, a kind or effect that is not installed), and the ways out that
// change nothing.
#include <gtest/gtest.h>

#include "ui/dialogs/effect_choices.h"
#include "ui/dialogs/property_image.h"
#include "ui/dialogs/tests/property_dialog_fixture.h"

namespace {

using Time = std::array<std::string, 4>;

class PropertyImageTest : public EffectPropertyDialogTest {
 protected:
  // Runs the dialog on the overlay.
  INT_PTR Open(int fromTimeline, const std::function<void(CPropertyImage&)>& act) {
    CPropertyImage dialog(image_, fromTimeline, context_.get());
    return Run<CPropertyImage>(dialog, act);
  }
  // Steps a list with the Down or Up key, as a user does.
  static void Step(CKubComboBox& list, int steps) {
    list.SetFocus();
    for (int i = 0; i < std::abs(steps); ++i) vs::testing::PressKey(steps > 0 ? VK_DOWN : VK_UP);
    vs::testing::PumpUntilIdle();
  }
  // Drags the opacity slider's thumb by `dx` pixels.
  static void DragThumb(CZRSlider& slider, int dx) {
    const RECT thumb = slider.ThumbRect();
    const int x = (thumb.left + thumb.right) / 2;
    vs::testing::MoveToWindow(&slider, x, 4);
    vs::testing::MouseDown();
    vs::testing::MoveToWindow(&slider, x + dx, 4);
    vs::testing::MouseUp();
    vs::testing::PumpUntilIdle();
  }
  static std::vector<std::string> Items(const CKubComboBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetLBText(i));
    return items;
  }
  struct Snapshot {
    std::int32_t subKind, effect, opacity, start, out;
    std::string name, name2;
    std::int64_t id;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Now() const {
    const CClipBase& c = *image_;
    return {c.m_nSubKind, c.m_nEffectIndex, c.m_nOpacity, c.m_tmStart.m_nTime, c.m_tmOut.m_nTime,
            c.m_strName, c.m_strName2, c.m_llEffectId};
  }
};

TEST_F(PropertyImageTest, ShowsTheKindsTheKindsEffectsTheOpacityTheLengthAndTheStart) {
  // Its skin-control section names only controls of its own.
  ::testing::internal::CaptureStderr();
  Open(1, [&](CPropertyImage& d) {
    std::vector<std::string> kinds;
    for (int kind = 0; kind < 4; ++kind) kinds.push_back(library_->GetImageKindName(kind));
    EXPECT_EQ(Items(d.m_kind), kinds);
    EXPECT_EQ(d.m_kind.GetCurSel(), IMAGE_SUBKIND_FRAME);
    EXPECT_EQ(Items(d.m_effect), EffectNames(library_.get(), IMAGE_FRAME));
    EXPECT_EQ(d.m_effect.GetCurSel(), 1);
    EXPECT_EQ(d.m_opacity.GetPos(), 30);
    EXPECT_EQ(d.m_duration.GetTime(), 4000);
    EXPECT_EQ(d.m_trackTime.GetTime(), 2000);
    EXPECT_FALSE(d.m_trackTime.DisplayOnly());
    Click(d.m_cancel);
  });
  Open(0, [&](CPropertyImage& d) {
    EXPECT_EQ(d.m_trackTime.GetTime(), 0);
    EXPECT_TRUE(d.m_trackTime.DisplayOnly());
    Click(d.m_close);
  });
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("skin-control file"), std::string::npos) << log;
}

TEST_F(PropertyImageTest, NoFrameCaptionLiesOverALabelOrField) {
  Open(1, [&](CPropertyImage& d) {
    EXPECT_EQ(ControlsUnderFrameCaptions(d), std::vector<int>{});
    Click(d.m_cancel);
  });
}

TEST_F(PropertyImageTest, TheOpacitySliderAloneChangesTheLowHalfAndKeepsTheRotation) {
  int shown = 0;
  const INT_PTR result = Open(1, [&](CPropertyImage& d) {
    DragThumb(d.m_opacity, 40);
    shown = d.m_opacity.GetPos();
    EXPECT_GT(shown, 30);
    Click(d.m_save);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(image_->m_nOpacity, (45 << 16) | shown);
  EXPECT_EQ(image_->m_tmOut.m_nTime, 4000);
  EXPECT_EQ(image_->m_nEffectIndex, 1);
}

TEST_F(PropertyImageTest, AnotherKindRefillsTheEffectsAndRenamesTheClipAfterItsFirst) {
  const INT_PTR result = Open(1, [&](CPropertyImage& d) {
    Step(d.m_kind, 2);  // frames to shapes
    EXPECT_EQ(d.m_kind.GetCurSel(), IMAGE_SUBKIND_SHAPE);
    EXPECT_EQ(Items(d.m_effect), EffectNames(library_.get(), IMAGE_SHAPE));
    EXPECT_EQ(d.m_effect.GetCurSel(), 0);
    Step(d.m_effect, 1);
    vs::testing::PressKey(VK_RETURN);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(image_->m_nSubKind, IMAGE_SUBKIND_SHAPE);
  EXPECT_EQ(image_->m_nEffectIndex, 1);
  EXPECT_EQ(image_->m_strName, library_->GetImageShapeName(1));
  EXPECT_EQ(image_->m_strName2, image_->m_strName);
  EXPECT_EQ(image_->m_llEffectId, library_->GetImageShapeId(1));
  // What the shape list set passes through.
  EXPECT_EQ(image_->m_nOpacity, (45 << 16) | 30);
}

// Lengths and starts typed: a start is taken only from the timeline; a
// length outside 0.5 s to an hour is refused with a message and nothing of
// the same save is applied; letters never get into the fields.
TEST_F(PropertyImageTest, LengthsAndStartsTyped) {
  struct Case {
    const char* name;
    int fromTimeline;
    Time length, start;
    bool saved;
    std::int32_t out, startAfter;
    const char* refusal;
  } cases[] = {
      {"a longer one and a later start", 1, {"00", "00", "07", "25"}, {"00", "00", "03", "00"}, true, 7250, 3000,
       nullptr},
      {"the shortest", 1, {"00", "00", "00", "50"}, {"00", "00", "02", "00"}, true, 500, 2000, nullptr},
      {"the longest", 1, {"01", "00", "00", "00"}, {"00", "00", "02", "00"}, true, 3600000, 2000, nullptr},
      {"below the limit, with a start", 1, {"00", "00", "00", "49"}, {"00", "00", "05", "00"}, false, 4000, 2000,
       "image_length_range"},
      {"past the limit", 1, {"01", "00", "00", "01"}, {"00", "00", "02", "00"}, false, 4000, 2000,
       "image_length_range"},
      {"letters in the start are not taken", 1, {"00", "00", "06", "00"}, {"00", "ab", "cd", "x0"}, true, 6000,
       2000, nullptr},
      {"from a list the start stays", 0, {"00", "00", "06", "00"}, {"00", "00", "09", "00"}, true, 6000, 2000,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_->m_tmOut = 4000;
    image_->m_tmStart = 2000;
    const Snapshot before = Now();
    std::string box;
    const INT_PTR result = Open(c.fromTimeline, [&](CPropertyImage& d) {
      TypeTime(d.m_duration, c.length);
      // A display-only field takes no typing.
      if (!d.m_trackTime.DisplayOnly()) TypeTime(d.m_trackTime, c.start);
      box = Box([] { vs::testing::PressKey(VK_RETURN); });
      if (!c.refusal) return;
      EXPECT_FALSE(d.EndRequested());
      EXPECT_EQ(Now(), before);
      Click(d.m_cancel);
    });
    EXPECT_EQ(result, c.saved ? IDOK : IDCANCEL);
    EXPECT_EQ(image_->m_tmOut.m_nTime, c.out);
    EXPECT_EQ(image_->m_tmStart.m_nTime, c.startAfter);
    if (c.refusal) {
      EXPECT_EQ(Now(), before);
      EXPECT_TRUE(Says(box, c.refusal));
    } else {
      EXPECT_EQ(box, "");
    }
  }
}

// Saving what was shown, Escape, the close and the cancel buttons after
// edits: the clip is untouched and the dialog ends with IDCANCEL. An opacity
// the slider cannot show survives an untouched slider.
TEST_F(PropertyImageTest, NothingChangedAndEveryWayOutLeaveTheClip) {
  for (const WayOut& c : kWaysOut) {
    SCOPED_TRACE(c.name);
    image_->m_nOpacity = (45 << 16) | 150;
    image_->m_tmOut = 4005;
    const Snapshot before = Now();
    const INT_PTR result = Open(1, [&](CPropertyImage& d) {
      EXPECT_EQ(d.m_opacity.GetPos(), 100);
      if (c.edit) {
        DragThumb(d.m_opacity, -30);
        Step(d.m_kind, 1);
        TypeTime(d.m_duration, {"00", "00", "09", "00"});
      }
      Leave(d, c.way);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Now(), before);
  }
}

// An overlay whose effect is not installed, a kind without any effect
// installed, and a kind the dialog does not know: the lists have nothing
// chosen, a save says what to choose and the dialog stays; once the user
// chooses, the save goes through.
TEST_F(PropertyImageTest, AnEffectOrKindThatIsNotInstalledIsRefusedUntilOneIsChosen) {
  // A library without any shape.
  auto partial = std::make_unique<CDefineEffect>(std::string(VISTREL_PROGRAM_DIR) + "/");
  for (int code : {IMAGE_BASE, IMAGE_FRAME, IMAGE_ANI}) partial->LoadCategoryClips(code);
  ASSERT_EQ(partial->Count(IMAGE_SHAPE), 0);
  context_->SetEffectLibrary(partial.get());
  struct Case {
    const char* name;
    std::int32_t subKind, effect;
    std::function<void(CPropertyImage&)> before;  // what the user does first
    const char* refusal;
    std::function<void(CPropertyImage&)> choose;  // then chooses
    std::int32_t subKindAfter, effectAfter;
  } cases[] = {
      {"an effect past the kind's", IMAGE_SUBKIND_FRAME, 40,
       [](CPropertyImage& d) { EXPECT_EQ(d.m_effect.GetCurSel(), -1); }, "image_effect_missing",
       [](CPropertyImage& d) { Step(d.m_effect, 1); }, IMAGE_SUBKIND_FRAME, 0},
      {"a kind without effects", IMAGE_SUBKIND_FRAME, 1,
       [](CPropertyImage& d) {
         Step(d.m_kind, 2);
         EXPECT_EQ(d.m_effect.GetCount(), 0);
       },
       "image_kind_empty", [](CPropertyImage& d) { Step(d.m_kind, -3); }, IMAGE_SUBKIND_BASE, 0},
      {"a kind the dialog does not know", 9, 0,
       [](CPropertyImage& d) {
         EXPECT_EQ(d.m_kind.GetCurSel(), -1);
         EXPECT_EQ(d.m_effect.GetCount(), 0);
       },
       "image_kind_missing", [](CPropertyImage& d) { Step(d.m_kind, 3); }, IMAGE_SUBKIND_ANI, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_->m_nSubKind = c.subKind;
    image_->m_nEffectIndex = c.effect;
    image_->m_strName = image_->m_strName2 = "Old Frame";
    const Snapshot before = Now();
    std::string box;
    const INT_PTR result = Open(1, [&](CPropertyImage& d) {
      c.before(d);
      box = Box([&] { Click(d.m_save); });
      EXPECT_FALSE(d.EndRequested());
      EXPECT_EQ(Now(), before);
      c.choose(d);
      Click(d.m_save);
    });
    EXPECT_TRUE(Says(box, c.refusal));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(image_->m_nSubKind, c.subKindAfter);
    EXPECT_EQ(image_->m_nEffectIndex, c.effectAfter);
    const int category = ImageKindCategory(c.subKindAfter);
    EXPECT_EQ(image_->m_strName, partial->GetName(category, c.effectAfter));
    EXPECT_EQ(image_->m_llEffectId, partial->GetId(category, c.effectAfter));
  }
  context_->SetEffectLibrary(library_.get());
}

}  // namespace
