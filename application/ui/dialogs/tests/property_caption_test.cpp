// The caption and title property dialogs on the headless back-end over the
// generated program folder and effect library, worked as a user works them
// (colours through a stand-in for the pop-ups): which changes mark the clip
// changed, what the news caption keeps where, the titles' fixed track time
// and length bounds, the live preview, the ways out that change nothing,
// and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "caption_dialog_fixture.h"
#include "clips/clip_title.h"
#include "ui/dialogs/picture_caption_property_dialog.h"
#include "ui/dialogs/property_dialog_launchers.h"
#include "ui/dialogs/property_text_balloon.h"
#include "ui/dialogs/property_text_base.h"
#include "ui/dialogs/property_text_news.h"
#include "ui/dialogs/property_text_title.h"
#include "ui/dialogs/property_title.h"
#include "files/project_file.h"
#include "ui/panels/picklists/caption_text.h"

using namespace caption_dialog_testing;

namespace {

// The height is the frame's times (1500 + 500 x step) over 30000, rounded down: 600 at step 0
// gives 30, a twentieth, and 600 at step 9 gives 120, a fifth. The 184 rows pin the rounding, as
// 184 x 3500 / 30000 is 21.46 and must come out as 21; a frame of height 0 gives 0.
TEST(CaptionFontHeight, TwentiethToFifthOfTheFrame) {
  struct Row {
    int frame, step, pixels;
  } rows[] = {{600, 0, 30}, {600, 9, 120}, {184, 4, 21}, {184, 0, 9}, {1080, 5, 144}, {0, 9, 0}};
  for (const Row& r : rows) EXPECT_EQ(CaptionFontHeight(r.frame, r.step), r.pixels) << r.frame << " " << r.step;
}

// One dialog takes all the steps in turn, so the preview must follow a second and a third choice
// as well as the first.
TEST_F(CaptionDialogTest, SizeStepsScaleThePreviewsText) {
  CClipText* clip = Make(0);
  std::vector<int> heights;
  std::vector<Step> steps;
  // The step number is captured by value because the steps run after this loop has ended; the list
  // of heights is captured by reference so that the results come back.
  for (int step = 0; step < kCaptionSizeSteps; ++step)
    steps.push_back([step, &heights](CPropertyDialog& d) {
      Choose(Caption(d).m_size, step);
      // Read straight after the choice, with no pumping between, so the preview's font has to
      // change inside the handling of the choice itself.
      heights.push_back(Caption(d).m_preview.m_font.size);
    });
  CPropertyTextBase dialog(clip, 1);
  driver_.Run(dialog, steps);
  // Stops here if a step did not run, since the loop below indexes the list by step number.
  ASSERT_EQ(heights.size(), 10u);
  // 184 is the preview's height in pixels. Step 4, for example, gives 184 x 3500 / 30000 = 21.
  for (int step = 0; step < kCaptionSizeSteps; ++step) EXPECT_EQ(heights[step], 184 * (1500 + 500 * step) / 30000);
  // The labels count the steps in tenths, not the share of the frame: "10%" is a twentieth of the
  // height and "100%" a fifth.
  EXPECT_EQ(dialog.m_size.GetLBText(0), "10%");
  EXPECT_EQ(dialog.m_size.GetLBText(9), "100%");
}

// Each row changes one thing as a user does and saves: the dialog ends OK
// and the clip carries the change; untouched, the save is a cancel.
TEST_F(CaptionDialogTest, EachEditedFieldMarksTheClipChanged) {
  // The change is made on the open dialog; the check reads the clip afterwards, so a value has to
  // travel from the control through the save to pass.
  struct Row {
    const char* what;
    std::function<void(CCaptionPropertyDialog&, AnsweringChoosers&)> change;
    std::function<bool(const CClipBase&)> changed;
  };
  // The toggles are judged against the clip the fixture makes, which starts bold but neither
  // italic nor underlined. The font row picks whichever of the first two entries is not selected,
  // so it is a real change wherever Arial stands in the list. The opacity row expects the high
  // half, 0x002D0000, kept and just the low half replaced by the slider's 200.
  const Row rows[] = {
      {"effect", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { Choose(d.m_effect, 1); },
       [](const CClipBase& c) { return c.m_nEffectIndex == 1; }},
      {"font", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { Choose(d.m_font, d.m_font.GetCurSel() == 0 ? 1 : 0); },
       [](const CClipBase& c) { return c.GetFontName() != "Arial"; }},
      {"size", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { Choose(d.m_size, 7); },
       [](const CClipBase& c) { return c.GetFontSize() == 7; }},
      {"bold", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { Click(d.m_bold); },
       [](const CClipBase& c) { return c.IsBold() == 0; }},
      {"italic", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { Click(d.m_italic); },
       [](const CClipBase& c) { return c.IsItalic() != 0; }},
      {"underline", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { Click(d.m_underline); },
       [](const CClipBase& c) { return c.IsUnderline() != 0; }},
      {"font colour",
       [](CCaptionPropertyDialog& d, AnsweringChoosers& ch) { ch.answers = {0x00FF00}; Click(d.m_fontColour); },
       [](const CClipBase& c) { return c.GetFontColor() == 0x00FF00; }},
      {"shadow colour none",
       [](CCaptionPropertyDialog& d, AnsweringChoosers& ch) { ch.answers = {0xFF00FF}; Click(d.m_shadowColour); },
       [](const CClipBase& c) { return c.GetShadowColor() == 0xFF00FF; }},
      {"box colour", [](CCaptionPropertyDialog& d, AnsweringChoosers& ch) { ch.answers = {0x0000FF}; Click(d.m_fillColour); },
       [](const CClipBase& c) { return c.GetFillColor() == 0x0000FF; }},
      {"opacity", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { MoveSlider(d, d.m_slider, 200); },
       [](const CClipBase& c) { return c.m_nOpacity == (0x002D0000 | 200); }},
      {"text", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { Retype(d.m_text, "字幕"); },
       [](const CClipBase& c) { return c.GetText(0) == "字幕"; }},
      {"anchor", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { DragAnchor(d.m_preview, -61, 46); },
       [](const CClipBase& c) {
         // The drag by (-61, 46) starts at the middle of the 244 x 184 preview, (122, 92), and
         // ends at (61, 138). In ten-thousandths of the preview that is 61 x 10000 / 244 = 2500
         // across and 138 x 10000 / 184 = 7500 down.
         const ClipRect r = c.GetPositionRect();
         // An anchored caption uses left and top alone as its place; the 77 and 88 in right and
         // bottom are marker values that the save must carry through unchanged.
         return r.left == 61 * 10000 / 244 && r.top == 138 * 10000 / 184 && r.right == 77 && r.bottom == 88;
       }},
      {"length", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { TypeTime(d.m_duration, "00", "00", "07", "50"); },
       [](const CClipBase& c) { return c.m_tmOut.m_nTime == 7500; }},
      {"start", [](CCaptionPropertyDialog& d, AnsweringChoosers&) { TypeTime(d.m_trackTime, "00", "00", "20", "00"); },
       [](const CClipBase& c) { return c.m_tmStart.m_nTime == 20000; }},
  };
  // The effect row picks entry 1, which needs a library with at least two basic effects.
  ASSERT_GE(effects_->Count(TEXT_BASE), 2);
  for (const Row& row : rows) {
    // A new clip for each row, so that a change saved by one row cannot make the next row's check
    // pass.
    CClipText* clip = Make(0);
    const CaptionFields before = Of(*clip);
    CPropertyTextBase dialog(clip, 1);
    const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog& d) { row.change(Caption(d), choosers_); }, Save});
    EXPECT_EQ(result, IDOK) << row.what;
    EXPECT_TRUE(row.changed(*clip)) << row.what;
    // Backs up the row's own check: the clip must differ from its snapshot, so a check that was
    // already true before the edit does not go unnoticed.
    EXPECT_NE(Of(*clip), before) << row.what;
    // A save writes the effect's name from the library whichever field was edited, so the name and
    // the index stay a pair.
    EXPECT_EQ(clip->m_strName, effects_->GetTextBaseName(clip->m_nEffectIndex)) << row.what;
  }
  // Untouched: a cancel, the clip as it was, also with a centre that no
  // preview pixel shows exactly (1234 lies between pixels 30 and 31).
  for (const ClipRect& rect : {ClipRect{5000, 5000, 77, 88}, ClipRect{1234, 4321, 0, 0}}) {
    CClipText* clip = Make(0);
    // With 1234 the anchor falls on pixel 30 (1234 x 244 / 10000 = 30.1), and pixel 30 converts
    // back to 1229. A dialog that wrote its pixel back on every save would therefore move the
    // caption and report a change.
    clip->SetPositionRect(rect);
    const CaptionFields before = Of(*clip);
    CPropertyTextBase dialog(clip, 1);
    EXPECT_EQ(driver_.Run(dialog, {Save}), IDCANCEL) << rect.left;
    EXPECT_EQ(Of(*clip), before) << rect.left;
  }
}

TEST_F(CaptionDialogTest, TitleCaptionsLocationButtonsAreItsPlace) {
  // A click of -1 means that no button is pressed. Place 7 has no button: left alone it is saved
  // as 7 with a cancel, while a click on button 1 replaces it with 1 and counts as a change.
  struct Row {
    int opened, click, saved;
    INT_PTR result;
  } rows[] = {{1, -1, 1, IDCANCEL}, {1, 0, 0, IDOK}, {0, 2, 2, IDOK}, {7, -1, 7, IDCANCEL}, {7, 1, 1, IDOK}};
  for (const Row& r : rows) {
    CClipText* clip = Make(1);
    clip->SetVertAlign(r.opened);
    const ClipRect rect = clip->GetPositionRect();
    CPropertyTextTitle dialog(clip, 1);
    std::vector<Step> steps;
    // The row is captured by reference, which holds because the table outlives the run of the
    // dialog.
    if (r.click >= 0) steps.push_back([&r](CPropertyDialog& d) { Click(static_cast<CPropertyTextTitle&>(d).m_location[r.click]); });
    steps.push_back(Save);
    EXPECT_EQ(driver_.Run(dialog, steps), r.result) << r.opened << "->" << r.click;
    EXPECT_EQ(clip->GetVertAlign(), r.saved) << r.opened << "->" << r.click;
    // The title caption's place is its vertical alignment, so neither the buttons nor the save may
    // touch the position rectangle.
    EXPECT_EQ(clip->GetPositionRect(), rect);
    // This dialog creates no window for the place preview it inherits, so code shared with the
    // other captions has to cope with a preview that has no handle.
    EXPECT_FALSE(dialog.m_preview.m_hWnd);
  }
}

TEST_F(CaptionDialogTest, NewsLineTwoStyleLivesInTheShadowColourAndItsColourInTheFill) {
  struct Row {
    ClipColor opened;
    std::vector<UINT> clicks;  // line 2 toggles
    ClipColor saved;
    INT_PTR result;
  } rows[] = {
      {0x110, {}, 0x110, IDCANCEL},
      {0x111, {CPropertyTextNews::kLine2Bold}, 0x110, IDOK},
      {0x000, {CPropertyTextNews::kLine2Italic, CPropertyTextNews::kLine2Underline}, 0x110, IDOK},
      {0x001, {CPropertyTextNews::kLine2Underline}, 0x101, IDOK},
  };
  for (const Row& r : rows) {
    CClipText* clip = Make(2);
    clip->SetShadowColor(r.opened);
    // 40 lies below this dialog's slider end of 100, so the transparency needs no bringing into
    // range and the toggles are the one thing under test.
    clip->m_nOpacity = 0x002D0000 | 40;
    CPropertyTextNews dialog(clip, 1);
    std::vector<Step> steps;
    // The toggle is looked up by its control id when the step runs, since the controls do not
    // exist yet while the list is being built.
    for (UINT id : r.clicks) steps.push_back([id](CPropertyDialog& d) { Click(*d.GetDlgItem(static_cast<int>(id))); });
    steps.push_back(Save);
    EXPECT_EQ(driver_.Run(dialog, steps), r.result) << std::hex << r.opened;
    EXPECT_EQ(clip->GetShadowColor(), r.saved) << std::hex << r.opened;
  }
  // Line 2's colour is the fill colour, chosen without "none"; its text is
  // line 1 of the clip; size, place and alignments stay.
  CClipText* clip = Make(2);
  const ClipRect rect = clip->GetPositionRect();
  choosers_.answers = {0x00AA00, 0x0000BB};
  // Emptied so that the comparison below sees just the two choosers opened by this dialog.
  choosers_.offered_none.clear();
  CPropertyTextNews dialog(clip, 1);
  EXPECT_EQ(driver_.Run(dialog, {[](CPropertyDialog& d) {
                                   auto& news = static_cast<CPropertyTextNews&>(d);
                                   Click(news.m_fontColour);
                                   Click(news.m_fillColour);
                                   Retype(news.m_line2, "Second");
                                 },
                                 Save}),
            IDOK);
  EXPECT_EQ(clip->GetFontColor(), 0x00AA00u);
  EXPECT_EQ(clip->GetFillColor(), 0x0000BBu);
  EXPECT_EQ(clip->GetText(1), "Second");
  // One entry for each chooser opened, saying whether it offered "none". Neither may here, unlike
  // the shadow colour of other captions, because this fill colour is the colour of a text.
  EXPECT_EQ(choosers_.offered_none, (std::vector<BOOL>{FALSE, FALSE}));
  // The news caption edits no size, place or alignment, so the values that came with the clip must
  // survive a save that changes other fields.
  EXPECT_EQ(clip->GetFontSize(), 3);
  EXPECT_EQ(clip->GetPositionRect(), rect);
  EXPECT_EQ(clip->GetVertAlign(), 1);
  // The news slider ends at 100, while the basic caption's slider in the table of edits above
  // reaches at least 200.
  EXPECT_EQ(dialog.m_slider.m_nMax, 100);
}

TEST_F(CaptionDialogTest, NewsTransparencyAboveTheSliderIsSavedAsItsEnd) {
  // Saved with another change; an untouched save leaves it as it was.
  CClipText* clip = Make(2);
  // 180 is past the slider's end of 100, so the dialog can show it just as 100.
  clip->m_nOpacity = 0x002D0000 | 180;
  CPropertyTextNews dialog(clip, 1);
  // The toggled bold makes the save a real one; all the controls are then written, and the shown
  // 100 replaces the 180 while the high half 0x002D0000 stays.
  EXPECT_EQ(driver_.Run(dialog, {[](CPropertyDialog& d) { Click(Caption(d).m_bold); }, Save}), IDOK);
  EXPECT_EQ(clip->m_nOpacity, 0x002D0000 | 100);
  CClipText* untouched = Make(2);
  untouched->m_nOpacity = 0x002D0000 | 180;
  CPropertyTextNews again(untouched, 1);
  EXPECT_EQ(driver_.Run(again, {Save}), IDCANCEL);
  // No control was touched, so the value brought into range for display must not leak into the
  // clip.
  EXPECT_EQ(untouched->m_nOpacity, 0x002D0000 | 180);
}

// Both titles: the track time is only shown; lengths from 2 s to 1 h.
TEST_F(CaptionDialogTest, TitlesKeepTheirStartAndTakeTwoSecondsToAnHour) {
  // A length out of bounds is refused, not moved to the nearest bound: 1.50 s and one hundredth
  // over an hour both leave the clip's 4000 ms. Both bounds are themselves allowed, 2.00 s as 2000
  // and one hour as 3600000.
  struct Row {
    const char* hh;
    const char* mm;
    const char* ss;
    const char* cc;
    int out;
  } rows[] = {{"00", "00", "01", "50", 4000}, {"00", "00", "02", "00", 2000}, {"01", "00", "00", "00", 3600000},
              {"01", "00", "00", "01", 4000}, {"00", "00", "59", "99", 59990}};
  for (int subKind : {TITLE_SUBKIND_OPENING, TITLE_SUBKIND_ENDING})
    for (const Row& r : rows) {
      auto* clip = Make<CClipTitle>(subKind);
      // The opening and the ending title have dialog classes of their own, so the pointer to their
      // common base lets one body run both.
      std::unique_ptr<CPropertyDialog> dialog;
      if (subKind == TITLE_SUBKIND_OPENING) dialog = std::make_unique<CPropertyTitleOpening>(clip, 1);
      else dialog = std::make_unique<CPropertyTitleEnding>(clip, 1);
      std::string shown;
      bool editable = true;
      driver_.Run(*dialog, {[&](CPropertyDialog& d) {
                              auto& c = Caption(d);
                              shown = ShownTime(c.m_trackTime);
                              // Read before anything is typed, so that it tells how the dialog
                              // opened.
                              editable = !c.m_trackTime.DisplayOnly();
                              TypeTime(c.m_duration, r.hh, r.mm, r.ss, r.cc);
                            },
                            Save});
      EXPECT_EQ(shown, "00:00:12.34") << subKind;
      EXPECT_FALSE(editable) << subKind;
      EXPECT_EQ(clip->m_tmOut.m_nTime, r.out) << subKind << " " << r.ss << "." << r.cc;
      // 12340 ms is the 00:00:12.34 shown; the save must hand the start back unchanged even though
      // the length was edited.
      EXPECT_EQ(clip->m_tmStart.m_nTime, 12340);
    }
  // From a pick list the track time shows zeros.
  auto* clip = Make<CClipTitle>(TITLE_SUBKIND_OPENING);
  // The second argument is 0 here and 1 in the runs above. With 0 the clip's own start is not
  // shown, though the clip has one.
  CPropertyTitleOpening dialog(clip, 0);
  std::string shown;
  driver_.Run(dialog, {[&](CPropertyDialog& d) { shown = ShownTime(Caption(d).m_trackTime); }});
  EXPECT_EQ(shown, "00:00:00.00");
}

TEST_F(CaptionDialogTest, TitlePreviewIsTheFillColourAndIgnoresTheSlider) {
  auto* clip = Make<CClipTitle>(TITLE_SUBKIND_ENDING);
  // A colour value keeps red in its low byte, so 0x0000FF is pure red and not blue.
  choosers_.answers = {0x0000FF};
  vs::Bitmap filled;
  int transBefore = -1, transAfter = -1;
  CPropertyTitleEnding dialog(clip, 0);
  driver_.Run(dialog, {[&](CPropertyDialog& d) {
                         auto& c = Caption(d);
                         Click(c.m_fillColour);
                         // Lets the pending paint run before the pixels are read; without it the
                         // bitmap could still show the colour from before the click.
                         PumpUntilIdle();
                         filled = vs::testing::WindowPixels(&c.m_preview);
                         // Taken on both sides of the slider's move, so that the pair shows
                         // whether the slider reached the preview.
                         transBefore = c.m_preview.m_nBoxTrans;
                         MoveSlider(d, c.m_slider, 250);
                         transAfter = c.m_preview.m_nBoxTrans;
                       },
                       Save});
  // An empty bitmap would make the pixel check below meaningless, so the test stops here.
  ASSERT_GT(filled.Width(), 0);
  // A corner far from the title is the fill colour (red).
  EXPECT_EQ(filled.GetPixel(2, 2), COLORREF{0x0000FF}) << std::hex << filled.GetPixel(2, 2);
  EXPECT_EQ(transBefore, 40);
  EXPECT_EQ(transAfter, 40);
  // The slider's 250 is in the clip's low half although the preview stayed at 40: the value is
  // stored but not previewed.
  EXPECT_EQ(clip->m_nOpacity & 0xFFFF, 250);
  EXPECT_EQ(clip->GetFillColor(), 0x0000FFu);
}

// Changes made and then abandoned: each way out leaves clip and project as
// they were.
TEST_F(CaptionDialogTest, WaysOutAfterChangesLeaveTheClipAlone) {
  // The three ways are the Cancel button, the close button and Escape. They run as the second
  // step, after the edits have reached the controls.
  const std::function<void(CPropertyDialog&)> exits[] = {
      [](CPropertyDialog& d) { ClickWindow(&d.m_cancel, 10, 10); },
      [](CPropertyDialog& d) { ClickWindow(&d.m_close, 5, 5); },
      [](CPropertyDialog&) { vs::testing::PressKey(VK_ESCAPE); },
  };
  for (const auto& leave : exits) {
    CClipText* clip = Make(0);
    // A copy goes into the project while the dialog works on the clip itself, so the project holds
    // a caption and its count would show one added or removed by an abandoned edit.
    clips_.AddClip(clip->Clone(false, false));
    const int count = clips_.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT);
    const CaptionFields before = Of(*clip);
    // Set again on each pass, because the click on the font colour takes an answer.
    choosers_.answers = {0x00FF00};
    CPropertyTextBase dialog(clip, 1);
    EXPECT_EQ(driver_.Run(dialog, {[](CPropertyDialog& d) {
                                     auto& c = Caption(d);
                                     Retype(c.m_text, "changed");
                                     Click(c.m_fontColour);
                                     DragAnchor(c.m_preview, 30, 30);
                                     TypeTime(c.m_duration, "00", "00", "09", "00");
                                   },
                                   leave}),
              IDCANCEL);
    // The snapshot was taken before the dialog was built, so this also covers anything that
    // building or opening it might have written to the clip.
    EXPECT_EQ(Of(*clip), before);
    EXPECT_EQ(clips_.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), count);
  }
}

// Damaged or unusual input: nothing crashes, the dialog shows what it can,
// and the clip changes only when the user saves a change.
TEST_F(CaptionDialogTest, DamagedInputOpensAndSavesSoundly) {
  // A face the machine does not have stays listed and kept.
  CClipText* gone = Make(0);
  // A name that no installed font is expected to have. The list must add it and select it; falling
  // back to another entry would make an untouched save change the font.
  gone->SetFontName("No Such Face 1987");
  CPropertyTextBase faceDialog(gone, 1);
  std::string shownFace;
  EXPECT_EQ(driver_.Run(faceDialog, {[&](CPropertyDialog& d) {
                                        shownFace = Caption(d).m_font.GetLBText(Caption(d).m_font.GetCurSel());
                                      },
                                      Save}),
            IDCANCEL);
  EXPECT_EQ(shownFace, "No Such Face 1987");
  EXPECT_EQ(gone->GetFontName(), "No Such Face 1987");

  // Invalid UTF-8 is shown mended and stored mended only on a save.
  CClipText* broken = Make(0);
  // The literal is split before the "c" because c is a hex digit and would otherwise be read as
  // part of the \xfe escape.
  broken->SetText(0, std::string("ab\xff\xfe" "c"));
  CPropertyTextBase brokenDialog(broken, 1);
  // Opening alone mends what is shown, so the cancel must leave the two raw bytes in the clip.
  EXPECT_EQ(driver_.Run(brokenDialog, {[](CPropertyDialog& d) { ClickWindow(&d.m_cancel, 10, 10); }}), IDCANCEL);
  EXPECT_EQ(broken->GetText(0), std::string("ab\xff\xfe" "c"));
  CPropertyTextBase mendDialog(broken, 1);
  // Nothing is edited here, yet the save ends OK: the mended text differs from the stored one and
  // so counts as a change, unlike numbers merely brought into range for display.
  EXPECT_EQ(driver_.Run(mendDialog, {Save}), IDOK);
  // Each of the two bad bytes becomes one replacement character, EF BF BD in UTF-8; the letters
  // around them stay.
  EXPECT_EQ(broken->GetText(0), "ab\xEF\xBF\xBD\xEF\xBF\xBD" "c");

  // An empty text and one of 10,000 characters are kept whole.
  for (const std::string& text : {std::string(), std::string(10000, 'x')}) {
    CClipText* clip = Make(0);
    clip->SetText(0, text);
    CPropertyTextBase dialog(clip, 1);
    // A cancel shows that neither text was altered on its way through the text box; a single
    // character lost would have made the save a change.
    EXPECT_EQ(driver_.Run(dialog, {Save}), IDCANCEL);
    EXPECT_EQ(clip->GetText(0), text);
  }

  // An effect no longer installed and a size outside the steps open on the
  // first effect and "50%"; a save of another change stores valid ones.
  CClipText* odd = Make(0);
  // 999 is past the library's entries and 20 is past the size steps 0 to 9, so neither has a list
  // entry to select.
  odd->m_nEffectIndex = 999;
  odd->SetFontSize(20);
  CPropertyTextBase oddDialog(odd, 1);
  // Italic is the one real edit; it makes the save write the other controls too, with the values
  // they show.
  EXPECT_EQ(driver_.Run(oddDialog, {[](CPropertyDialog& d) { Click(Caption(d).m_italic); }, Save}), IDOK);
  EXPECT_EQ(odd->m_nEffectIndex, 0);
  // Step 4 is the one labelled "50%", as step 0 is "10%" and each step adds ten.
  EXPECT_EQ(odd->GetFontSize(), 4);
  // The id must follow the index to entry 0, so that both name the same effect.
  EXPECT_EQ(odd->m_llEffectId, effects_->GetTextBaseId(0));
}

// Values out of range are shown brought into range; that alone is no change:
// an untouched save leaves the clip (and the project's changed mark) alone.
TEST_F(CaptionDialogTest, ValuesBroughtIntoRangeOnlyToShowThemAreNoChange) {
  // The flag picks the title caption and its dialog, the one here that has place buttons; the
  // other rows use the basic caption.
  struct Row {
    const char* what;
    std::function<void(CClipText&)> set;
    bool title = false;
  } rows[] = {
      {"an effect no longer installed", [](CClipText& c) { c.m_nEffectIndex = 999; }},
      {"a size past the steps", [](CClipText& c) { c.SetFontSize(20); }},
      {"a negative size", [](CClipText& c) { c.SetFontSize(-3); }},
      {"a box transparency past the slider", [](CClipText& c) { c.m_nOpacity = 0x002D0000 | 300; }},
      {"an empty font name", [](CClipText& c) { c.SetFontName(""); }},
      {"colours with their high byte set",
       [](CClipText& c) {
         // Colours have 24 bits, so the top bytes 0x7F and 0xFF cannot be shown. Comparing the
         // stored value with the shown one bit for bit would take each of these for an edit.
         c.SetFontColor(0x7F123456);
         c.SetFillColor(0xFF000000u);
       }},
      {"a title caption's place past its buttons", [](CClipText& c) { c.SetVertAlign(7); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CClipText* clip = Make(row.title ? 1 : 0);
    row.set(*clip);
    // Taken after the row has set its value, so the snapshot holds the value out of range and the
    // comparison below proves that it was kept.
    const CaptionFields before = Of(*clip);
    std::unique_ptr<CPropertyDialog> dialog;
    if (row.title)
      dialog = std::make_unique<CPropertyTextTitle>(clip, 1);
    else
      dialog = std::make_unique<CPropertyTextBase>(clip, 1);
    EXPECT_EQ(driver_.Run(*dialog, {Save}), IDCANCEL);
    EXPECT_EQ(Of(*clip), before);
  }
}

// A caption line holds what a project file can store: a longer paste or
// typing is cut at the limit where it is typed, and the user is told the
// limit; the project then saves and reads back with the line as cut.
TEST_F(CaptionDialogTest, ACaptionLineIsCutToWhatAProjectFileHoldsWhereItIsTyped) {
  // Four bytes in UTF-8 but two UTF-16 units, and the limit counts units. A cut that counted bytes
  // or characters would keep a different number of them than the row expects.
  const std::string emoji = "\xF0\x9F\x8E\xAC";  // two UTF-16 units
  struct Row {
    const char* what;
    std::string pasted;
    std::string kept;
    // True where the paste is longer than the limit. A text of exactly the limit fits, so it must
    // be kept without a message.
    bool told;
  } rows[] = {
      {"300 letters", std::string(300, 'x'), std::string(kCaptionLineLimit, 'x'), true},
      {"100,000 letters", std::string(100000, 'y'), std::string(kCaptionLineLimit, 'y'), true},
      {"pairs of units, never split", [&] { std::string t; for (int i = 0; i < 200; ++i) t += emoji; return t; }(),
       [&] { std::string t; for (unsigned i = 0; i < kCaptionLineLimit / 2; ++i) t += emoji; return t; }(), true},
      {"exactly the limit", std::string(kCaptionLineLimit, 'z'), std::string(kCaptionLineLimit, 'z'), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CClipText* clip = Make(0);
    // The project takes the clip over, since it is the project that gets saved below.
    clips_.AddClip(clip);
    // The fixture's own hold on the clip is given up, so that the clip is left with one owner and
    // is not freed twice.
    loose_.back().release();
    CPropertyTextBase dialog(clip, 1);
    std::string shown;
    const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog& d) {
                                                  Caption(d).m_text.SetFocus();
                                                  // Selects the whole text, so that the paste replaces
                                                  // it and the length kept is that of the paste alone.
                                                  Caption(d).m_text.SetSel(0, -1);
                                                  vs::SetClipboardText(row.pasted);
                                                  // Pasting through the keys sends the text along the
                                                  // same way as a user's paste; setting the window
                                                  // text directly could pass by the limit.
                                                  vs::testing::KeyDown(VK_CONTROL);
                                                  vs::testing::PressKey('V');
                                                  vs::testing::KeyUp(VK_CONTROL);
                                                },
                                                [&](CPropertyDialog& d) { shown = Caption(d).m_text.GetWindowText(); },
                                                Save});
    const std::vector<std::string> boxes = driver_.Boxes();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, row.kept);
    EXPECT_EQ(clip->GetText(0), row.kept);
    // One message for each paste that was cut, and none otherwise; the count also guards the index
    // below.
    ASSERT_EQ(boxes.size(), row.told ? 1u : 0u);
    if (row.told) {
      // The message has to name the limit in figures, whatever the language of the words around
      // it.
      EXPECT_NE(boxes[0].find(std::to_string(kCaptionLineLimit)), std::string::npos) << boxes[0];
    }

    const std::string path = ::testing::TempDir() + "caption-limit.vpj";
    CProjectHandler saver("Vistrel");
    ASSERT_EQ(saver.SaveProject(path, clips_), 1) << saver.m_strFailedClip;
    // Read into a second, empty project, so that what is checked comes from the file and not from
    // the clips in memory.
    CClipGeneralManager reread;
    CProjectHandler loader("Vistrel");
    ASSERT_EQ(loader.LoadProjectInto(path, reread), 1);
    ASSERT_EQ(reread.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), clips_.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT));
    // Each row adds one more caption to the same project, so the file grows from row to row and
    // this row's caption is the last.
    const int last = reread.GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT) - 1;
    EXPECT_EQ(reread.GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, last)->GetText(0), row.kept);
    std::remove(path.c_str());
  }
}

TEST_F(CaptionDialogTest, ClipsOpenTheirDialogs) {
  // Done before the first ShowProperty below, as the clips reach their dialogs through this
  // registration.
  RegisterClipPropertyDialogs();
  // Sub-kinds are numbered separately for captions and titles: 0 is the basic caption with
  // template 528 but also the opening title with template 531. The flag is needed to tell them
  // apart.
  struct Row {
    bool title;
    int subKind;
    UINT templateId;
  } rows[] = {{false, 0, 528}, {false, 1, 529}, {false, 2, 530}, {false, 3, 547}, {false, 4, 548}, {true, 0, 531},
              {true, 1, 532}};
  for (const Row& r : rows) {
    // The cast gives both branches of the conditional one pointer type, as the two calls return
    // different clip classes.
    CClipBase* clip = r.title ? static_cast<CClipBase*>(Make<CClipTitle>(r.subKind)) : Make(r.subKind);
    // ShowProperty builds and runs the dialog itself, so the test has no dialog object to pass;
    // the driver works whichever dialog opens during the call.
    const int opened = driver_.RunAround([&] { return clip->ShowProperty(1); },
                                         {[](CPropertyDialog& d) { Retype(Caption(d).m_text, "new"); }, Save});
    EXPECT_EQ(driver_.SeenTemplate(), r.templateId);
    EXPECT_EQ(opened, PROPERTY_DIALOG_IDOK);
    EXPECT_EQ(clip->GetText(0), "new");
  }
  // Every entry of their skin sections finds its control.
  for (const Row& r : rows) {
    // A second pass with nothing edited, so that what is logged comes from opening and laying out
    // the dialog.
    CClipBase* clip = r.title ? static_cast<CClipBase*>(Make<CClipTitle>(r.subKind)) : Make(r.subKind);
    ::testing::internal::CaptureStderr();
    driver_.RunAround([&] { return clip->ShowProperty(1); }, {[](CPropertyDialog&) { vs::testing::PressKey(VK_ESCAPE); }});
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The dialogs open even when a skin entry matches no control; the log is where that shows, so
    // its text is searched for the complaint.
    EXPECT_EQ(log.find("skin-control file"), std::string::npos) << r.templateId << ": " << log;
  }
  // A sub-kind without a dialog answers 0.
  EXPECT_EQ(Make(5)->ShowProperty(1), 0);
}

// Enter in a caption's text box saves the dialog; Ctrl+Enter types a line
// break where the text takes several lines, and the label over the box
// says so; the news caption's two lines take one line each.
TEST_F(CaptionDialogTest, EnterInTheTextSavesAndCtrlEnterBreaksTheLine) {
  RegisterClipPropertyDialogs();
  const std::string lines_label = context_->LangText("property", "text_input_lines");
  // Makes sure that the label tells the user about the key; without this, the comparison below
  // could pass with a text that says nothing of it.
  ASSERT_NE(lines_label.find("Ctrl+Enter"), std::string::npos);
  struct Row {
    const char* what;
    bool title;
    int subKind;
    // Says whether the text box takes several lines. It decides both the keys pressed and the
    // label and text expected.
    bool lines;
  } rows[] = {{"basic", false, 0, true},   {"title caption", false, 1, true}, {"news", false, 2, false},
              {"balloon", false, 3, true}, {"action", false, 4, true},        {"opening", true, 0, true},
              {"ending", true, 1, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CClipBase* clip = r.title ? static_cast<CClipBase*>(Make<CClipTitle>(r.subKind)) : Make(r.subKind);
    std::string label;
    bool still_open = false;
    const int saved = driver_.RunAround([&] { return clip->ShowProperty(1); },
                                        {[&](CPropertyDialog& d) {
                                           Retype(Caption(d).m_text, "Top");
                                           // One line: Ctrl+Enter, as Enter, would save.
                                           if (r.lines) {
                                             vs::testing::KeyDown(VK_CONTROL);
                                             vs::testing::PressKey(VK_RETURN);
                                             vs::testing::KeyUp(VK_CONTROL);
                                           }
                                           vs::testing::TypeText("Bottom");
                                         },
                                         [&](CPropertyDialog& d) {
                                           // This step runs just when the dialog outlived the
                                           // first one, so the flag shows that Ctrl+Enter did not
                                           // save.
                                           still_open = true;
                                           // Label 5 is the one over the text box.
                                           label = Caption(d).m_labels[5].Text();
                                           vs::testing::PressKey(VK_RETURN);
                                         }});
    EXPECT_TRUE(still_open) << "saved before Enter";
    EXPECT_EQ(saved, PROPERTY_DIALOG_IDOK) << "Enter saved";
    EXPECT_FALSE(driver_.StayedOpen());
    // The news row never presses Ctrl+Enter, so its two words run together; the others get a line
    // feed between them.
    EXPECT_EQ(clip->GetText(0), r.lines ? "Top\nBottom" : "TopBottom");
    // Checks both directions: the Ctrl+Enter label must appear where several lines are taken, and
    // must not appear over the news caption's single line.
    EXPECT_EQ(label == lines_label, r.lines) << label;
  }
  // The news caption's second line: Enter there saves too.
  CClipBase* news = Make(2);
  EXPECT_EQ(driver_.RunAround([&] { return news->ShowProperty(1); },
                              {[](CPropertyDialog& d) {
                                Retype(static_cast<CPropertyTextNews&>(d).m_line2, "Second");
                                vs::testing::PressKey(VK_RETURN);
                              }}),
            PROPERTY_DIALOG_IDOK);
  EXPECT_EQ(news->GetText(1), "Second");
}

// In the dialogs with a place preview the text group ends above the place
// group, the text box inside its own group, the place label and the preview
// inside the place group, and no group caption under the label.
TEST_F(CaptionDialogTest, TheTextAndThePlaceGroupsDoNotOverlap) {
  RegisterClipPropertyDialogs();
  struct Row {
    const char* what;
    bool title;
    int subKind;
  } rows[] = {{"basic", false, 0}, {"balloon", false, 3}, {"action", false, 4}, {"opening", true, 0}, {"ending", true, 1}};
  // Turns a control's screen rectangle into the dialog's client coordinates, so that controls with
  // different parents can be compared.
  auto place = [](CWnd& control, CWnd& dialog) {
    RECT r;
    control.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
  };
  // Shared edges count as inside.
  auto inside = [](const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
  };
  // Edges that merely touch do not overlap: a rectangle ending at 10 and one starting at 10 pass,
  // as 10 < 10 is false.
  auto overlap = [](const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CClipBase* clip = r.title ? static_cast<CClipBase*>(Make<CClipTitle>(r.subKind)) : Make(r.subKind);
    driver_.RunAround([&] { return clip->ShowProperty(0); }, {[&](CPropertyDialog& d) {
      CCaptionPropertyDialog& c = Caption(d);
      ASSERT_GE(c.m_groups.size(), 3u);
      ASSERT_GE(c.m_labels.size(), 7u);
      // The balloon and action captions show a picture with its own preview control, the others
      // the plain place preview. The cast gives null for those, which selects the plain one.
      auto* picture = dynamic_cast<CPictureCaptionPropertyDialog*>(&d);
      CWnd& preview = picture ? static_cast<CWnd&>(picture->m_picture) : static_cast<CWnd&>(c.m_preview);
      ASSERT_NE(preview.m_hWnd, nullptr);
      const RECT text = place(c.m_text, d), textGroup = place(c.m_groups[1], d), placeGroup = place(c.m_groups[2], d);
      const RECT label = place(c.m_labels[6], d), shown = place(preview, d);
      EXPECT_TRUE(inside(text, textGroup)) << "the text box inside its group";
      // The groups may touch but not cross; equal edges pass.
      EXPECT_LE(textGroup.bottom, placeGroup.top) << "the text group above the place group";
      EXPECT_TRUE(inside(label, placeGroup)) << "the place label inside its group";
      EXPECT_TRUE(inside(shown, placeGroup)) << "the preview inside the place group";
      EXPECT_LE(label.bottom, shown.top) << "the label above the preview";
      EXPECT_FALSE(c.m_labels[6].Text().empty());
      for (CZRGroupBox* group : {&c.m_groups[1], &c.m_groups[2]}) {
        // The caption's rectangle is relative to its group, so it is moved by the group's corner
        // before being compared: a left of 8 in a group at 20 becomes 28.
        RECT caption = group->m_captionRect;
        const RECT at = place(*group, d);
        caption = RECT{caption.left + at.left, caption.top + at.top, caption.right + at.left, caption.bottom + at.top};
        // A group without a caption has an empty rectangle and nothing that could lie under the
        // label.
        if (RectWidth(caption) > 0) {
          EXPECT_FALSE(overlap(caption, label)) << "a group caption under the label";
        }
      }
      // Closes the dialog from within the step, so that ShowProperty returns and the next row can
      // open its own.
      vs::testing::PressKey(VK_ESCAPE);
    }});
  }
}

// The balloon's effect and tail go into the working copy when chosen, and
// the picture preview shows that entry's picture for that tail at once; a
// save copies them back, a cancel drops them.
TEST_F(CaptionDialogTest, BalloonEffectAndTailReachTheWorkingCopyAtOnce) {
  ASSERT_GE(effects_->Count(TEXT_BALLOON), 2);
  struct Row {
    const char* what;
    std::function<void(CPropertyTextBalloon&, AnsweringChoosers&)> choose;
    // What the working copy must hold after the choice. In the last row the chooser has no answer
    // waiting, which stands for closing it without a choice, so both stay 0.
    int effect, tail;
  };
  const Row rows[] = {
      {"effect", [](CPropertyTextBalloon& d, AnsweringChoosers&) { Choose(d.m_effect, 1); }, 1, 0},
      {"tail", [](CPropertyTextBalloon& d, AnsweringChoosers& ch) { ch.tails = {2}; Click(d.m_tail); }, 0, 2},
      {"both", [](CPropertyTextBalloon& d, AnsweringChoosers& ch) { ch.tails = {1}; Choose(d.m_effect, 1); Click(d.m_tail); },
       1, 1},
      {"chooser closed", [](CPropertyTextBalloon& d, AnsweringChoosers&) { Click(d.m_tail); }, 0, 0},
  };
  for (const Row& r : rows)
    for (bool save : {true, false}) {
      CClipText* clip = Make(3);
      // Effect, tail and opacity are set so that each row starts from entry 0 with tail 0, and an
      // expected value other than 0 means a change.
      clip->m_nEffectIndex = 0;
      clip->SetBalloonTail(0);
      clip->m_nOpacity = 30;
      const CaptionFields before = Of(*clip);
      CPropertyTextBalloon dialog(clip, 1);
      int copyEffect = -1, copyTail = -1;
      std::string picture;
      const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog& d) {
                                                    auto& b = static_cast<CPropertyTextBalloon&>(d);
                                                    r.choose(b, choosers_);
                                                    // Read while the dialog is still open, before the
                                                    // save or the cancel, so the values come from the
                                                    // working copy at the time of the choice.
                                                    copyEffect = b.m_pDataClip->m_nEffectIndex;
                                                    copyTail = b.m_pDataClip->GetBalloonTail();
                                                    picture = b.m_picture.PictureFile();
                                                  },
                                                  save ? Step(Save) : Step([](CPropertyDialog& d) {
                                                    ClickWindow(&d.m_cancel, 10, 10);
                                                  })});
      EXPECT_EQ(copyEffect, r.effect) << r.what;
      EXPECT_EQ(copyTail, r.tail) << r.what;
      const std::string data = effects_->GetTextBalloonDataName(r.effect);
      // The picture's path is built from the entry's data name and the tail: an entry named X with
      // tail 2 must end in X/X_2.epn.
      EXPECT_NE(picture.find(data + "/" + data + "_" + std::to_string(r.tail) + ".epn"), std::string::npos)
          << r.what << ": " << picture;
      // Both values start at 0, so anything else is an edit; for the closed chooser even the save
      // falls into the branch without a change.
      const bool changed = r.effect != 0 || r.tail != 0;
      if (save && changed) {
        EXPECT_EQ(result, IDOK) << r.what;
        EXPECT_EQ(clip->m_nEffectIndex, r.effect) << r.what;
        EXPECT_EQ(clip->GetBalloonTail(), r.tail) << r.what;
        EXPECT_EQ(clip->m_llEffectId, effects_->GetTextBalloonId(r.effect)) << r.what;
      } else {
        // A save without changes gives the same answer as a cancel, so one check covers both.
        EXPECT_EQ(result, IDCANCEL) << r.what << (save ? " saved" : " cancelled");
        EXPECT_EQ(Of(*clip), before) << r.what;
        EXPECT_EQ(clip->GetBalloonTail(), 0) << r.what;
      }
    }
}

TEST_F(CaptionDialogTest, BalloonColourTintsThePictureAndTheSliderItsTransparency) {
  CClipText* clip = Make(3);
  clip->m_nEffectIndex = 0;
  // The high half is set as well, so that the last check can show that moving the slider replaces
  // the low half alone.
  clip->m_nOpacity = 0x002D0000 | 30;
  choosers_.answers = {0x3366CC};
  choosers_.offered_none.clear();
  int tint = -1, transparency = -1;
  CPropertyTextBalloon dialog(clip, 0);
  EXPECT_EQ(driver_.Run(dialog, {[&](CPropertyDialog& d) {
                                   auto& b = static_cast<CPropertyTextBalloon&>(d);
                                   Click(b.m_fillColour);
                                   MoveSlider(d, b.m_slider, 80);
                                   // Tint and transparency are read from the picture before the
                                   // save, which shows that the preview follows the controls
                                   // without waiting for it.
                                   tint = b.m_picture.m_nTint;
                                   transparency = b.m_picture.m_nTransparency;
                                 },
                                 Save}),
            IDOK);
  EXPECT_EQ(tint, 0x3366CC);
  EXPECT_EQ(transparency, 80);
  // A balloon must have a colour to tint its picture with, so the chooser opens without the "none"
  // choice.
  EXPECT_EQ(choosers_.offered_none, std::vector<BOOL>{FALSE});
  EXPECT_EQ(clip->GetFillColor(), 0x3366CCu);
  // 80 takes the place of the 30 in the low half, and 0x002D0000 is carried over.
  EXPECT_EQ(clip->m_nOpacity, 0x002D0000 | 80);
}

}  // namespace
