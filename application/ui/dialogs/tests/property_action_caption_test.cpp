// The action caption's dialog on the headless back-end over the generated
// program folder and effect library: what each control writes, the effect
// that reaches the working copy and the picture preview at once, the ways
// out that change nothing, and damaged input.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "caption_dialog_fixture.h"
#include "clips/clip_codes.h"
#include "ui/controls/tests/position_editor_fixture.h"
#include "ui/dialogs/property_text_action.h"

using namespace caption_dialog_testing;

namespace {

CPropertyTextAction& Action(CPropertyDialog& d) { return static_cast<CPropertyTextAction&>(d); }

// Moves the picture in the preview by (dx, dy) pixels, as the user drags it.
bool DragPicture(CZRTextImgPosiCtrl& picture, int dx, int dy) {
  const RECT r = picture.PictureRect();
  const POINT from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return position_editor_test::PressAndTrack(&picture, from.x, from.y, [&] {
    vs::testing::MoveToWindow(&picture, from.x + dx / 2, from.y + dy / 2);
    vs::testing::MoveToWindow(&picture, from.x + dx, from.y + dy);
    vs::testing::MouseUp();
  });
}

class ActionDialogTest : public CaptionDialogTest {
 protected:
  // An action caption on entry 0 whose fill colour and tail the dialog
  // must never touch; its picture sits on preview pixels.
  CClipText* MakeAction() {
    CClipText* clip = Make(TEXT_SUBKIND_ACTION);
    clip->m_nEffectIndex = 0;
    clip->m_nOpacity = 0x002D0000 | 30;
    clip->SetFillColor(0x0A0B0C);
    clip->SetBalloonTail(2);
    clip->SetPositionRect(ClipRect{2500, 2500, 5000, 7500});
    return clip;
  }
};

// Each row changes one thing as a user does and saves: the dialog ends OK,
// the clip carries the change and the action entry's name and id; the fill
// colour and tail stay whatever they were.
TEST_F(ActionDialogTest, EachControlWritesItsFieldAndMarksTheClipChanged) {
  using Change = std::function<void(CPropertyTextAction&, AnsweringChoosers&)>;
  struct Row {
    const char* what;
    Change change;
    std::function<bool(const CClipBase&)> changed;
  };
  const Row rows[] = {
      {"effect", [](CPropertyTextAction& d, AnsweringChoosers&) { Choose(d.m_effect, 2); },
       [](const CClipBase& c) { return c.m_nEffectIndex == 2; }},
      {"font", [](CPropertyTextAction& d, AnsweringChoosers&) { Choose(d.m_font, d.m_font.GetCurSel() == 0 ? 1 : 0); },
       [](const CClipBase& c) { return c.GetFontName() != "Arial"; }},
      {"size", [](CPropertyTextAction& d, AnsweringChoosers&) { Choose(d.m_size, 9); },
       [](const CClipBase& c) { return c.GetFontSize() == 9; }},
      {"bold", [](CPropertyTextAction& d, AnsweringChoosers&) { Click(d.m_bold); },
       [](const CClipBase& c) { return c.IsBold() == 0; }},
      {"italic", [](CPropertyTextAction& d, AnsweringChoosers&) { Click(d.m_italic); },
       [](const CClipBase& c) { return c.IsItalic() != 0; }},
      {"underline", [](CPropertyTextAction& d, AnsweringChoosers&) { Click(d.m_underline); },
       [](const CClipBase& c) { return c.IsUnderline() != 0; }},
      {"font colour", [](CPropertyTextAction& d, AnsweringChoosers& ch) { ch.answers = {0x00FF00}; Click(d.m_fontColour); },
       [](const CClipBase& c) { return c.GetFontColor() == 0x00FF00; }},
      {"shadow colour none",
       [](CPropertyTextAction& d, AnsweringChoosers& ch) { ch.answers = {0xFF00FF}; Click(d.m_shadowColour); },
       [](const CClipBase& c) { return c.GetShadowColor() == 0xFF00FF; }},
      {"transparency", [](CPropertyTextAction& d, AnsweringChoosers&) { MoveSlider(d, d.m_slider, 75); },
       [](const CClipBase& c) { return c.m_nOpacity == (0x002D0000 | 75); }},
      // Ctrl+Enter in the caption starts a new line (Enter saves).
      {"text with a line break", [](CPropertyTextAction& d, AnsweringChoosers&) {
         Retype(d.m_text, "動く");
         vs::testing::KeyDown(VK_CONTROL);
         vs::testing::PressKey(VK_RETURN);
         vs::testing::KeyUp(VK_CONTROL);
         vs::testing::TypeText("Action");
       },
       [](const CClipBase& c) { return c.GetText(0) == "動く\nAction"; }},
      {"picture moved", [](CPropertyTextAction& d, AnsweringChoosers&) { EXPECT_TRUE(DragPicture(d.m_picture, 24, -18)); },
       [](const CClipBase& c) {
         // 244 x 184 preview: (61, 46)-(122, 138) moved by (24, -18).
         return c.GetPositionRect() == ClipRect{85 * 10000 / 244, 28 * 10000 / 184, 146 * 10000 / 244,
                                                120 * 10000 / 184};
       }},
      {"length", [](CPropertyTextAction& d, AnsweringChoosers&) { TypeTime(d.m_duration, "00", "00", "06", "20"); },
       [](const CClipBase& c) { return c.m_tmOut.m_nTime == 6200; }},
      {"start", [](CPropertyTextAction& d, AnsweringChoosers&) { TypeTime(d.m_trackTime, "00", "01", "00", "00"); },
       [](const CClipBase& c) { return c.m_tmStart.m_nTime == 60000; }},
  };
  ASSERT_GE(effects_->Count(TEXT_ACTION), 3);
  for (const Row& row : rows) {
    CClipText* clip = MakeAction();
    const CaptionFields before = Of(*clip);
    CPropertyTextAction dialog(clip, 1);
    EXPECT_EQ(driver_.Run(dialog, {[&](CPropertyDialog& d) { row.change(Action(d), choosers_); }, Save}), IDOK)
        << row.what;
    EXPECT_TRUE(row.changed(*clip)) << row.what;
    EXPECT_NE(Of(*clip), before) << row.what;
    EXPECT_EQ(clip->m_strName, effects_->GetTextActionName(clip->m_nEffectIndex)) << row.what;
    EXPECT_EQ(clip->m_strName2, clip->m_strName) << row.what;
    EXPECT_EQ(clip->m_llEffectId, effects_->GetTextActionId(clip->m_nEffectIndex)) << row.what;
    EXPECT_EQ(clip->GetFillColor(), 0x0A0B0Cu) << row.what;
    EXPECT_EQ(clip->GetBalloonTail(), 2) << row.what;
  }
}

// Saved untouched: a cancel, and the clip as it was, also with edges no
// preview pixel shows exactly.
TEST_F(ActionDialogTest, AnUntouchedSaveIsNoChange) {
  for (const ClipRect& rect : {ClipRect{2500, 2500, 5000, 7500}, ClipRect{1234, 4321, 6789, 9876}}) {
    CClipText* clip = MakeAction();
    clip->SetPositionRect(rect);
    const CaptionFields before = Of(*clip);
    CPropertyTextAction dialog(clip, 1);
    EXPECT_EQ(driver_.Run(dialog, {Save}), IDCANCEL) << rect.left;
    EXPECT_EQ(Of(*clip), before) << rect.left;
  }
}

// The effect goes into the working copy when chosen, and the preview shows
// that entry's picture with the caption at its two offsets at once; a
// cancel drops it.
TEST_F(ActionDialogTest, EffectReachesTheWorkingCopyAndThePreviewAtOnce) {
  for (int entry = 0; entry < effects_->Count(TEXT_ACTION); ++entry)
    for (bool save : {true, false}) {
      CClipText* clip = MakeAction();
      clip->m_nEffectIndex = entry == 0 ? 1 : 0;
      const CaptionFields before = Of(*clip);
      int copyEffect = -1, h = -99, v = -99, type = 0;
      std::string picture;
      CPropertyTextAction dialog(clip, 1);
      const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog& d) {
                                                    auto& a = Action(d);
                                                    Choose(a.m_effect, entry);
                                                    copyEffect = a.m_pDataClip->m_nEffectIndex;
                                                    h = a.m_picture.m_nHOffset;
                                                    v = a.m_picture.m_nVOffset;
                                                    type = a.m_picture.m_nCaptionType;
                                                    picture = a.m_picture.m_strFolder + a.m_picture.PictureFile();
                                                  },
                                                  save ? Step(Save) : Step([](CPropertyDialog& d) {
                                                    ClickWindow(&d.m_cancel, 10, 10);
                                                  })});
      EXPECT_EQ(copyEffect, entry);
      EXPECT_EQ(h, effects_->GetTextActionValue1(entry)) << entry;
      EXPECT_EQ(v, effects_->GetTextActionValue2(entry)) << entry;
      EXPECT_EQ(type, CZRTextImgPosiCtrl::kCaptionBeside);
      EXPECT_EQ(picture, std::string(VISTREL_PROGRAM_DIR) + "/" + CPropertyTextAction::kDataFolder +
                             effects_->GetTextActionDataName(entry));
      if (save) {
        EXPECT_EQ(result, IDOK) << entry;
        EXPECT_EQ(clip->m_nEffectIndex, entry);
        EXPECT_EQ(clip->m_llEffectId, effects_->GetTextActionId(entry));
      } else {
        EXPECT_EQ(result, IDCANCEL) << entry;
        EXPECT_EQ(Of(*clip), before) << entry;
      }
    }
}

// The preview follows the controls on screen: the picture's pixels show
// and fade with the slider, and the caption takes the chosen colour.
TEST_F(ActionDialogTest, PreviewFollowsTheSliderAndTheColours) {
  CClipText* clip = MakeAction();
  clip->m_nEffectIndex = 2;  // the caption inside the picture's middle row
  clip->m_nOpacity = 0;
  clip->SetText(0, "");
  clip->SetShadowColor(0xFF00FF);
  choosers_.answers = {0x00FF00};
  choosers_.offered_none.clear();
  vs::Bitmap opaque, clear, captioned;
  int transparency = -1;
  CPropertyTextAction dialog(clip, 0);
  driver_.Run(dialog, {[&](CPropertyDialog& d) {
                         auto& a = Action(d);
                         PumpUntilIdle();
                         opaque = vs::testing::WindowPixels(&a.m_picture);
                         MoveSlider(d, a.m_slider, 100);
                         transparency = a.m_picture.m_nTransparency;
                         PumpUntilIdle();
                         clear = vs::testing::WindowPixels(&a.m_picture);
                         MoveSlider(d, a.m_slider, 0);
                         Click(a.m_fontColour);
                         Click(a.m_shadowColour);
                         Choose(a.m_size, 9);
                         Retype(a.m_text, "WWWW");
                         PumpUntilIdle();
                         captioned = vs::testing::WindowPixels(&a.m_picture);
                       },
                       [](CPropertyDialog& d) { ClickWindow(&d.m_cancel, 10, 10); }});
  ASSERT_GT(opaque.Width(), 0);
  EXPECT_EQ(transparency, 100);
  // The picture's middle, inside (61, 46)-(122, 138): drawn, then gone to
  // the preview's plain ground at transparency 100.
  const COLORREF ground = clear.GetPixel(5, 5);
  EXPECT_NE(opaque.GetPixel(91, 60), ground) << std::hex << opaque.GetPixel(91, 60);
  EXPECT_EQ(clear.GetPixel(91, 60), ground) << std::hex << clear.GetPixel(91, 60);
  // Offsets 0, 0 of entry 2: the caption starts at the picture's right edge
  // on its middle row, in the chosen green.
  int green = 0;
  for (int x = 122; x < captioned.Width(); ++x)
    for (int y = 80; y < 104; ++y) green += captioned.GetPixel(x, y) == COLORREF{0x00FF00};
  EXPECT_GT(green, 20);
  EXPECT_EQ(choosers_.offered_none, (std::vector<BOOL>{FALSE, TRUE}));
}

// Changes made and then abandoned: each way out leaves clip and project as
// they were, the effect chosen in the working copy included.
TEST_F(ActionDialogTest, WaysOutAfterChangesLeaveTheClipAlone) {
  const Step exits[] = {
      [](CPropertyDialog& d) { ClickWindow(&d.m_cancel, 10, 10); },
      [](CPropertyDialog& d) { ClickWindow(&d.m_close, 5, 5); },
      [](CPropertyDialog&) { vs::testing::PressKey(VK_ESCAPE); },
  };
  for (const Step& leave : exits) {
    CClipText* clip = MakeAction();
    clips_.AddClip(clip->Clone(false, false));
    const int count = clips_.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT);
    const CaptionFields before = Of(*clip);
    choosers_.answers = {0x00FF00};
    CPropertyTextAction dialog(clip, 1);
    EXPECT_EQ(driver_.Run(dialog, {[](CPropertyDialog& d) {
                                     auto& a = Action(d);
                                     Choose(a.m_effect, 1);
                                     Retype(a.m_text, "changed");
                                     Click(a.m_fontColour);
                                     MoveSlider(d, a.m_slider, 90);
                                     DragPicture(a.m_picture, 20, 20);
                                     TypeTime(a.m_duration, "00", "00", "09", "00");
                                   },
                                   leave}),
              IDCANCEL);
    EXPECT_EQ(Of(*clip), before);
    EXPECT_EQ(clip->GetBalloonTail(), 2);
    EXPECT_EQ(clips_.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), count);
  }
}

// Damaged or unusual input: nothing crashes, and the clip changes only when
// the user saves a change.
TEST_F(ActionDialogTest, DamagedInputOpensAndSavesSoundly) {
  // An effect no longer installed opens on the first action; a save of a
  // change stores it with its id, an untouched one leaves the clip alone.
  CClipText* untouched = MakeAction();
  untouched->m_nEffectIndex = 999;
  CPropertyTextAction untouchedDialog(untouched, 1);
  EXPECT_EQ(driver_.Run(untouchedDialog, {Save}), IDCANCEL);
  EXPECT_EQ(untouched->m_nEffectIndex, 999);
  CClipText* gone = MakeAction();
  gone->m_nEffectIndex = 999;
  std::string picture;
  CPropertyTextAction goneDialog(gone, 1);
  EXPECT_EQ(driver_.Run(goneDialog, {[&](CPropertyDialog& d) {
                                       picture = Action(d).m_picture.PictureFile();
                                       Click(Action(d).m_bold);
                                     },
                                     Save}),
            IDOK);
  EXPECT_EQ(picture, effects_->GetTextActionDataName(0));
  EXPECT_EQ(gone->m_nEffectIndex, 0);
  EXPECT_EQ(gone->m_llEffectId, effects_->GetTextActionId(0));

  // Invalid UTF-8 is stored mended only on a save; an empty text and one of
  // 10,000 characters are kept whole.
  CClipText* broken = MakeAction();
  broken->SetText(0, std::string("ab\xff" "c"));
  CPropertyTextAction cancelDialog(broken, 1);
  EXPECT_EQ(driver_.Run(cancelDialog, {[](CPropertyDialog& d) { ClickWindow(&d.m_cancel, 10, 10); }}), IDCANCEL);
  EXPECT_EQ(broken->GetText(0), std::string("ab\xff" "c"));
  CPropertyTextAction mendDialog(broken, 1);
  EXPECT_EQ(driver_.Run(mendDialog, {Save}), IDOK);
  EXPECT_EQ(broken->GetText(0), "ab\xEF\xBF\xBD" "c");
  for (const std::string& text : {std::string(), std::string(10000, 'x')}) {
    CClipText* clip = MakeAction();
    clip->SetText(0, text);
    CPropertyTextAction dialog(clip, 1);
    EXPECT_EQ(driver_.Run(dialog, {Save}), IDCANCEL);
    EXPECT_EQ(clip->GetText(0), text);
  }

  // A picture missing for the chosen effect: the preview shows none, the
  // caption and the rest still save.
  CClipText* clip = MakeAction();
  bool pictureShown = true;
  CPropertyTextAction missingDialog(clip, 1);
  EXPECT_EQ(driver_.Run(missingDialog, {[&](CPropertyDialog& d) {
                                          auto& a = Action(d);
                                          a.m_picture.m_strFolder = ::testing::TempDir() + "/no-such-folder/";
                                          Choose(a.m_effect, 1);
                                          pictureShown = a.m_picture.SetPictureFile(a.m_picture.PictureFile()) != FALSE;
                                          Retype(a.m_text, "still");
                                        },
                                        Save}),
            IDOK);
  EXPECT_FALSE(pictureShown);
  EXPECT_EQ(clip->GetText(0), "still");
  EXPECT_EQ(clip->m_nEffectIndex, 1);
}

}  // namespace
