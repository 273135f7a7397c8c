// The transition, shape and title template pages headless: their
// templates, what a click stamps per panel setting (the shape's packed
// words, the title's style and durations, the transition's duration), the
// Shift-snapped rotation of the shape preview, the drops onto the
// storyboard, and empty or damaged effect data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_durations.h"
#include "clips/clip_image.h"
#include "clips/clip_photo.h"
#include "clips/clip_title.h"
#include "clips/general_manager.h"
#include "ui/controls/position_units.h"
#include "ui/panels/clips/tests/solid_thumbnail.h"
#include "ui/panels/picklists/list_ctrl_image_shape.h"
#include "ui/panels/picklists/list_ctrl_title_ending.h"
#include "ui/panels/picklists/list_ctrl_title_opening.h"
#include "ui/panels/picklists/list_ctrl_trans.h"
#include "ui/panels/picklists/tests/pick_list_fixture.h"
#include "ui/panels/storyboard/edit_base_wnd.h"

namespace fs = std::filesystem;
using namespace pick_list_test;
using namespace vs::testing;

namespace {

// The colour popup's stand-in: answers in turn, and what it was asked.
struct AnsweringChoosers : PickListChoosers {
  struct Asked {
    COLORREF current;
    BOOL none_allowed;
  };
  std::vector<Asked> asked;
  std::deque<COLORREF> answers;
  bool ChooseColour(COLORREF current, BOOL none_allowed, POINT, COLORREF* colour) override {
    // Asked is filled in before the queue is checked, so its size is the number of pop-ups opened,
    // answered or not. With an empty queue the colour stays as the caller had it.
    asked.push_back({current, none_allowed});
    if (answers.empty()) return false;
    *colour = answers.front();
    answers.pop_front();
    return true;
  }
  bool ChooseTail(int, POINT, int*) override { return false; }
  void Tell(const std::string& text) override { told.push_back(text); }
  std::vector<std::string> told;
};

// Looks the value up at each call, so after a test has installed another duration table this
// returns the new default, not the one in force when the test began.
std::int32_t Default(int type) { return CurrentClipDurations().DefaultOf(type); }

void Click(CWnd& control) {
  RECT r;
  control.GetClientRect(&r);
  // Moves the clock on before the press, so that two clicks in a row on the same control do not
  // count as a double click.
  Advance(600);
  ClickWindow(&control, RectWidth(r) / 2, RectHeight(r) / 2);
  PumpUntilIdle();
}

// A click on a check box's glyph.
void Tick(CZRCheckBox& box) {
  // The click is aimed at the glyph's own rectangle, since the middle of the whole control may lie
  // over the caption text.
  const RECT glyph = box.GlyphRect();
  Advance(600);
  ClickWindow(&box, (glyph.left + glyph.right) / 2, (glyph.top + glyph.bottom) / 2);
  PumpUntilIdle();
}

// A drag on the shape preview from one client point to another, Shift held
// when asked.
void DragOn(CWnd& preview, std::vector<POINT> path, bool shift = false) {
  // The path needs at least its starting point; a path of one point is a plain press and release.
  // Shift goes down before the button so that the whole drag sees it.
  MoveToWindow(&preview, path.front().x, path.front().y);
  PumpUntilIdle();
  if (shift) KeyDown(VK_SHIFT);
  MouseDown();
  PumpUntilIdle();
  // Each point is moved to and pumped on its own, so the preview follows the path step by step as
  // with a real mouse and does not jump straight to the end.
  for (size_t i = 1; i < path.size(); ++i) {
    MoveToWindow(&preview, path[i].x, path[i].y);
    PumpUntilIdle();
  }
  MouseUp();
  // Shift is let go only after the button, so the final position is still taken with snapping on.
  if (shift) KeyUp(VK_SHIFT);
  PumpUntilIdle();
}

// Around the preview's centre (100, 75), outside the fitted picture: from 0
// to 40 degrees clockwise (45 with Shift).
const std::vector<POINT> kRotation{{175, 75}, {176, 75}, {170, 101}, {157, 123}};

class EffectPages : public PickListTest {
 protected:
  void TearDown() override {
    // Some tests install a longer duration table; clearing it here keeps it from reaching the next
    // test.
    SetCurrentClipDurations(nullptr);
    PickListTest::TearDown();
  }
  CListCtrlImageShape& OpenShape() {
    shape_.SetChoosers(&choosers_);
    Open(shape_);
    return shape_;
  }
  AnsweringChoosers choosers_;
  CListCtrlImageShape shape_;
};

// Effect pages come in two layouts, a grid and a strip with spin buttons, and this finds the item
// in either. A page that is neither makes the reference cast throw, which fails the test at once.
const CListItem* ItemOf(CEffectPickPage& page, int index) {
  if (auto* grid = dynamic_cast<CEffectGridPage*>(&page)) return grid->Grid().GetItem(index);
  return dynamic_cast<CEffectSpinPage&>(page).Strip().GetItem(index);
}

}  // namespace

TEST_F(EffectPages, EveryEntryHasATemplateOfThePagesKind) {
  struct Case {
    const char* page;
    PageFactory make;
    int clip_type, sub_kind;
    bool owns_pictures;
  } cases[] = {
      {"transitions", Make<CListCtrlTrans>(), CLIP_TYPE_TRANS, 0, false},
      {"shapes", Make<CListCtrlImageShape>(), CLIP_TYPE_IMAGE, 3, false},
      {"opening titles", Make<CListCtrlTitleOpening>(), CLIP_TYPE_TITLE, 0, true},
      {"ending titles", Make<CListCtrlTitleEnding>(), CLIP_TYPE_TITLE, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    auto page = c.make();
    // The helper walks the entries and calls the lambda for each one with its template, which adds
    // the checks on sub-kind and picture ownership that differ from page to page.
    ExpectATemplateForEveryEntry(*page, c.clip_type, 0, [&](int i, const CClipBase& clip) {
      EXPECT_EQ(clip.m_nSubKind, c.sub_kind);
      EXPECT_EQ(ItemOf(*page, i)->m_ownsPicture != FALSE, c.owns_pictures);
    });
    // A fatal assertion in the helper leaves only the helper, so the test has to look for it and
    // stop by itself.
    if (HasFatalFailure()) return;
    page->DestroyWindow();
  }
}

TEST_F(EffectPages, TheShapeStampPacksEachSettingIntoItsWord) {
  struct Case {
    const char* name;
    ShapePanel panel;
    // The first word has the opacity in its low half and the angle in its high half; the second
    // has the option flags low and the speed high. Opacity 100 with 45 degrees is 0x64 and 0x2D,
    // giving 0x002D0064; -45 is kept as the signed half 0xFFD3. An angle of 540 is stored as
    // 0x021C and is not reduced to one turn.
    std::uint32_t opacity_word, parameter;
  } cases[] = {
      {"start", {}, 0x00000000u, 0x000A0000u},
      {"invisible, 45 degrees, Scale X, slowest", {100, 45, 0x08, 1}, 0x002D0064u, 0x00010008u},
      {"-45 degrees as a signed half", {30, -45, 0x3F, 50}, 0xFFD3001Eu, 0x0032003Fu},
      {"a whole turn and a half past", {0, 540, 0x20, 10}, 0x021C0000u, 0x000A0020u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CClipImage clip;
    // Both words start with foreign bits in each half. Unlike a caption's stamp, which keeps the
    // upper half of the opacity word, a shape's stamp must replace both words entirely.
    clip.m_nOpacity = 0x12345678;
    clip.m_nEffectParam = 0x7FFF7FFF;
    StampShape(clip, c.panel);
    EXPECT_EQ(static_cast<std::uint32_t>(clip.m_nOpacity), c.opacity_word);
    EXPECT_EQ(static_cast<std::uint32_t>(clip.m_nEffectParam), c.parameter);
    EXPECT_EQ(clip.GetFillColor(), c.panel.colour);
    EXPECT_EQ(clip.m_tmLength.m_nTime, Default(CLIP_TYPE_TEXT)) << "the caption duration, not the picture's";
    EXPECT_EQ(clip.m_tmOut.m_nTime, Default(CLIP_TYPE_TEXT));
    EXPECT_EQ(clip.GetPositionRect(), (ClipRect{3100, 2466, 6850, 7466})) << "no preview: the rectangle stays";
  }
  CClipImage placed;
  // With has_rect set the panel's rectangle is written as it is; the cases above leave it unset
  // and keep the clip's own.
  StampShape(placed, ShapePanel{.has_rect = true, .rect = RECT{100, 200, 9000, 9800}});
  EXPECT_EQ(placed.GetPositionRect(), (ClipRect{100, 200, 9000, 9800}));
}

// The option boxes read the names of their flags, each clear of the others
// and inside the frame around them.
TEST_F(EffectPages, TheShapeOptionBoxesReadTheirFlagsNamesSideBySide) {
  CListCtrlImageShape& page = OpenShape();
  const char* const names[] = {"ROTATE", "INVERT", "PAID", "SCALE X", "SCALE Y", "SCALE HALF"};
  CWnd* frameWindow = page.GetDlgItem(1496);
  ASSERT_NE(frameWindow, nullptr);
  RECT frame;
  // The frame and the boxes are all measured in screen coordinates, so they can be compared
  // directly whatever their parent windows are.
  frameWindow->GetWindowRect(&frame);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(page.m_options[i].m_caption, names[i]);
    RECT box;
    page.m_options[i].GetWindowRect(&box);
    // The comparisons are strict, so a box that merely touches the frame's edge fails as well.
    EXPECT_TRUE(box.left > frame.left && box.right < frame.right && box.top > frame.top && box.bottom < frame.bottom)
        << "past its frame";
    // Starting at i + 1 compares each pair once: 15 pairs for the six boxes.
    for (int j = i + 1; j < 6; ++j) {
      RECT other;
      page.m_options[j].GetWindowRect(&other);
      EXPECT_TRUE(IsRectEmpty(IntersectRects(box, other))) << "over " << names[j];
    }
  }
}

TEST_F(EffectPages, AShapeClickStampsThePanelAsTheUserSetIt) {
  CListCtrlImageShape& page = OpenShape();
  ASSERT_TRUE(page.HasPreview());
  ASSERT_GT(page.m_preview.PictureSize().cx, 0) << "entry 0's picture shown";
  ASSERT_NE(page.m_opacity.m_hWnd, nullptr);
  ASSERT_NE(page.m_speed.m_hWnd, nullptr);
  // Both rectangles are taken before anything is dragged. They are the reference for the picture's
  // starting place, in pixels for working out the move and in stamp units for the expected values.
  const RECT fitted = page.m_preview.PictureRect();
  const RECT fitted_units = page.m_preview.GetPosRect();
  using O = CZRCheckBox;
  // Box number n sets bit n of the flags, so boxes 0, 1 and 2 together give 0x07, Scale X is 0x08,
  // Scale Y is 0x10 and Scale half is 0x20. A second tick clears the bit: the case that ends at
  // 0x08 first ticks boxes 0 to 2 again to turn them off.
  auto box = [&page](int bit_index) -> O& { return page.m_options[bit_index]; };
  struct Expect {
    int opacity, angle, flags, speed;
    COLORREF colour;
    RECT rect;
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    Expect expect;
  } cases[] = {
      {"untouched", [] {}, {0, 0, 0, 10, 0xFFFFFF, fitted_units}},
      {"opacity at 100", [&] { DragSliderTo(page.m_opacity, 100); }, {100, 0, 0, 10, 0xFFFFFF, fitted_units}},
      {"speed at its left end", [&] { DragSliderTo(page.m_speed, 1); }, {100, 0, 0, 1, 0xFFFFFF, fitted_units}},
      {"speed at its right end", [&] { DragSliderTo(page.m_speed, 50); }, {100, 0, 0, 50, 0xFFFFFF, fitted_units}},
      {"rotate, invert, paid", [&] { Tick(box(0)), Tick(box(1)), Tick(box(2)); },
       {100, 0, 0x07, 50, 0xFFFFFF, fitted_units}},
      {"Scale half, then Scale X unchecks it", [&] { Tick(box(0)), Tick(box(1)), Tick(box(2)), Tick(box(5)), Tick(box(3)); },
       {100, 0, 0x08, 50, 0xFFFFFF, fitted_units}},
      {"Scale Y joins Scale X", [&] { Tick(box(4)); }, {100, 0, 0x18, 50, 0xFFFFFF, fitted_units}},
      {"Scale half unchecks both", [&] { Tick(box(5)); }, {100, 0, 0x20, 50, 0xFFFFFF, fitted_units}},
      {"unchecking Scale half changes no other box", [&] { Tick(box(5)); }, {100, 0, 0, 50, 0xFFFFFF, fitted_units}},
      {"rotated with Shift", [&] { DragOn(page.m_preview, kRotation, true); },
       {100, 45, 0, 50, 0xFFFFFF, fitted_units}},
      {"red from the colour popup", [&] { choosers_.answers = {0x0000FF}, Click(page.m_colour); },
       {100, 45, 0, 50, 0x0000FF, fitted_units}},
      {"moved by 20, 10", [&] { DragOn(page.m_preview, {{100, 75}, {110, 80}, {120, 85}}); },
       {100, 45, 0, 50, 0x0000FF,
        position_units::RectToUnits(OffsetRectBy(fitted, 20, 10), SIZE{200, 150})}},
      {"reset: white again with the rest", [&] { Click(page.m_reset); }, {0, 0, 0, 10, 0xFFFFFF, fitted_units}},
      {"blue after the reset", [&] { choosers_.answers = {0xFF0000}, Click(page.m_colour); },
       {0, 0, 0, 10, 0xFF0000, fitted_units}},
  };
  // The cases share one page and build on each other, so their order matters: opacity 100 set in
  // the second case is still expected in the later ones until the reset. A case put in between has
  // to leave the panel as the next one expects it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    // The click stamps the panel onto template 1 afresh, so the checks below see this case's
    // settings and not those of the case before.
    ClickItem(page, 1);
    const CClipBase* clip = page.TemplateAt(1);
    ASSERT_NE(clip, nullptr);
    const auto opacity = static_cast<std::uint32_t>(clip->m_nOpacity);
    const auto parameter = static_cast<std::uint32_t>(clip->m_nEffectParam);
    EXPECT_EQ(static_cast<int>(opacity & 0xFFFF), c.expect.opacity);
    // The angle is read back through a signed 16-bit type; without the cast a negative angle would
    // come out as a large positive one.
    EXPECT_EQ(static_cast<std::int16_t>(opacity >> 16), c.expect.angle);
    EXPECT_EQ(static_cast<int>(parameter & 0xFFFF), c.expect.flags);
    EXPECT_EQ(static_cast<int>(parameter >> 16), c.expect.speed);
    EXPECT_EQ(clip->GetFillColor(), c.expect.colour);
    const ClipRect r = clip->GetPositionRect();
    EXPECT_EQ((RECT{r.left, r.top, r.right, r.bottom}), c.expect.rect);
    EXPECT_EQ(clip->m_tmLength.m_nTime, Default(CLIP_TYPE_TEXT));
    EXPECT_EQ(clip->m_tmOut.m_nTime, Default(CLIP_TYPE_TEXT));
    // The preview shows what the stamp wrote.
    EXPECT_FLOAT_EQ(page.m_preview.m_fAlpha, 1.0f - c.expect.opacity / 100.0f);
    // A COLORREF has red in its lowest byte, so 0x0000FF gives red 1.0 and blue 0.0, while
    // 0xFF0000 gives the reverse.
    EXPECT_FLOAT_EQ(page.m_preview.m_fRed, GetRValue(c.expect.colour) / 255.0f);
    EXPECT_FLOAT_EQ(page.m_preview.m_fBlue, GetBValue(c.expect.colour) / 255.0f);
    EXPECT_EQ(page.m_colour.m_color, c.expect.colour) << "the swatch shows it too";
  }
  // Two cases open the popup. The first colour chosen was red, so seeing white as the current
  // colour the second time shows that the reset reached the stored colour and not just the swatch.
  ASSERT_EQ(choosers_.asked.size(), 2u);
  EXPECT_EQ(choosers_.asked[0].current, 0xFFFFFFu);
  EXPECT_EQ(choosers_.asked[1].current, 0xFFFFFFu) << "the popup opens on the reset colour";
  EXPECT_FALSE(choosers_.asked[0].none_allowed) << "a shape always has a colour";
}

TEST_F(EffectPages, TheShapePreviewRotatesFreelyAndInFifteenDegreeStepsWithShift) {
  CListCtrlImageShape& page = OpenShape();
  ASSERT_TRUE(page.HasPreview());
  struct Case {
    bool shift;
    // The path ends at (157, 123), which is 57 right of and 48 below the centre, about 40 degrees.
    // Of the multiples of 15, 45 is nearer to that than 30, hence the result with Shift.
    int angle;
  } cases[] = {{false, 40}, {true, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift ? "Shift" : "free");
    // The second case must also start from 0, or its rotation would be added to what the free drag
    // left.
    page.m_preview.SetAngle(0);
    DragOn(page.m_preview, kRotation, c.shift);
    ClickItem(page, 0);
    const auto opacity = static_cast<std::uint32_t>(page.TemplateAt(0)->m_nOpacity);
    // The free angle depends on whole pixels, so two degrees of difference are allowed; the
    // snapped one has to be exact.
    EXPECT_NEAR(static_cast<std::int16_t>(opacity >> 16), c.angle, c.shift ? 0 : 2);
    if (c.shift) {
      EXPECT_EQ(static_cast<std::int16_t>(opacity >> 16) % 15, 0);
    }
  }
}

TEST_F(EffectPages, AShapeSelectedOnTheStripShowsInThePreviewInItsPlace) {
  CListCtrlImageShape& page = OpenShape();
  // The picture is moved away from its fitted place first. Otherwise a pick that put the new
  // picture back in the default place would look the same as one that kept the user's.
  DragOn(page.m_preview, {{100, 75}, {120, 85}});
  const RECT placed = page.m_preview.PictureRect();
  ASSERT_GT(library_->Count(CListCtrlImageShape::kInfo.category), 1);
  ClickItem(page, 1);
  EXPECT_EQ(page.m_preview.PictureRect(), placed);
  EXPECT_GT(page.m_preview.PictureSize().cx, 0);
}

TEST_F(EffectPages, ADoubleClickedShapeGetsTheCaptionDurationAndOnePreview) {
  CListCtrlImageShape& page = OpenShape();
  ClickItem(page, 0);
  ClipDurationTable longer = CurrentClipDurations();
  // The default is lengthened after the first pick, so the template gets the new value only if the
  // double click stamps it again.
  longer.m_nDefaultDuration[CLIP_TYPE_TEXT] += 1500;
  SetCurrentClipDurations(&longer);
  DoubleClickItem(page, 0);
  EXPECT_EQ(page.TemplateAt(0)->m_tmLength.m_nTime, longer.DefaultOf(CLIP_TYPE_TEXT));
  // A double click contains two presses but must ask the main window for a single preview.
  ASSERT_EQ(main_.previewed.size(), 1u);
  EXPECT_EQ(main_.previewed[0]->m_tmOut.m_nTime, longer.DefaultOf(CLIP_TYPE_TEXT));
}

TEST_F(EffectPages, ADraggedShapeCarriesThePanel) {
  CListCtrlImageShape& page = OpenShape();
  // The item is not clicked before the drag, so the values in the dropped copy can come only from
  // a stamp made by the drag itself.
  DragSliderTo(page.m_opacity, 40);
  Tick(page.m_options[1]);
  DragItemToTarget(page, 0);
  ASSERT_EQ(target_.dropped.size(), 1u);
  const CClipBase& copy = *target_.dropped[0];
  EXPECT_EQ(copy.m_nSubKind, 3);
  EXPECT_EQ(copy.m_nOpacity & 0xFFFF, 40);
  // The shift binds tighter than the bitwise or, so this is the untouched speed of 10 in the high
  // half joined with the one ticked option in the low half.
  EXPECT_EQ(copy.m_nEffectParam, 10 << 16 | shape_options::kInvert);
  EXPECT_EQ(copy.m_tmLength.m_nTime, Default(CLIP_TYPE_TEXT));
}

TEST_F(EffectPages, ATransitionPickGetsTheDefaultTransitionDuration) {
  CListCtrlTrans page;
  Open(page);
  ClickItem(page, 0);
  EXPECT_EQ(page.TemplateAt(0)->m_tmLength.m_nTime, Default(CLIP_TYPE_TRANS));
  EXPECT_EQ(page.TemplateAt(0)->m_tmOut.m_nTime, Default(CLIP_TYPE_TRANS));
  // The options change; a double click previews with the new duration.
  ClipDurationTable longer = CurrentClipDurations();
  longer.m_nDefaultDuration[CLIP_TYPE_TRANS] = 2500;
  SetCurrentClipDurations(&longer);
  // A different item is used from the one picked above, so its template has not yet been stamped
  // by a click in this test, and the 2500 must come from this gesture.
  DoubleClickItem(page, 1);
  ASSERT_EQ(main_.previewed.size(), 1u);
  EXPECT_EQ(main_.previewed[0]->m_tmLength.m_nTime, 2500);
  EXPECT_EQ(main_.previewed[0]->m_tmOut.m_nTime, 2500);
}

// Titles: what an untouched or set panel stamps, on both pages.
TEST_F(EffectPages, ATitleClickStampsThePanelAndTheTitleDurations) {
  struct Case {
    const char* name;
    PageFactory make;
    std::function<void(CTitleTemplatePage&, AnsweringChoosers&)> act;
    std::string text;
    int bold, italic, underline;
    COLORREF font, shadow, background;
  } cases[] = {
      {"opening, untouched", Make<CListCtrlTitleOpening>(), [](CTitleTemplatePage&, AnsweringChoosers&) {}, "Vistrel",
       0, 0, 0, 0xFFFFFF, 0xFF00FF, 0x000000},
      {"ending, untouched", Make<CListCtrlTitleEnding>(), [](CTitleTemplatePage&, AnsweringChoosers&) {}, "Vistrel", 0,
       0, 0, 0xFFFFFF, 0xFF00FF, 0x000000},
      {"ending, bold italic, text and three colours", Make<CListCtrlTitleEnding>(),
       [](CTitleTemplatePage& p, AnsweringChoosers& c) {
         Click(p.m_bold), Click(p.m_italic);
         p.m_text.SetWindowText("The end");
         c.answers = {0x00FFFF, 0x101010, 0x800000};
         Click(p.m_fontColor), Click(p.m_shadowColor), Click(p.m_thirdColor);
       },
       "The end", 1, 1, 0, 0x00FFFF, 0x101010, 0x800000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsweringChoosers choosers;
    auto made = c.make();
    auto& page = dynamic_cast<CTitleTemplatePage&>(*made);
    page.SetChoosers(&choosers);
    Open(page);
    EXPECT_EQ(page.m_slider.m_hWnd, nullptr) << "a title has no opacity";
    ASSERT_TRUE(page.HasPreview());
    c.act(page, choosers);
    ASSERT_GT(page.ItemCount(), 0);
    auto& clip = dynamic_cast<CClipTitle&>(*page.TemplateAt(0));
    // Both are saved before the click, because the check further down is that a title's stamp
    // leaves them at whatever the template came with.
    const std::int32_t opacity = clip.m_nOpacity, align = clip.GetVertAlign();
    ClickItem(page, 0);
    EXPECT_EQ(clip.GetFontName(), page.m_fontList.GetLBText(page.m_fontList.GetCurSel()));
    EXPECT_EQ(clip.GetFontSize(), 4);
    EXPECT_EQ(clip.IsBold() != 0, c.bold != 0);
    EXPECT_EQ(clip.IsItalic() != 0, c.italic != 0);
    EXPECT_EQ(clip.IsUnderline() != 0, c.underline != 0);
    EXPECT_EQ(clip.GetFontColor(), c.font);
    EXPECT_EQ(clip.GetShadowColor(), c.shadow);
    EXPECT_EQ(clip.GetFillColor(), c.background);
    EXPECT_EQ(clip.GetText(0), c.text);
    EXPECT_EQ(clip.GetPositionRect(), (ClipRect{5000, 5000, 0, 0}));
    // The length is the longest a title may have, while the in and out marks play just the default
    // part of it, starting at 0. This differs from the shapes and transitions, whose length and
    // out mark are equal.
    EXPECT_EQ(clip.m_tmLength.m_nTime, CurrentClipDurations().MaxOf(CLIP_TYPE_TITLE));
    EXPECT_EQ(clip.m_tmOut.m_nTime, Default(CLIP_TYPE_TITLE));
    EXPECT_EQ(clip.m_tmIn.m_nTime, 0);
    EXPECT_EQ(clip.m_nOpacity, opacity) << "not stamped on titles";
    EXPECT_EQ(clip.GetVertAlign(), align);
    // The preview draws the title on its background colour.
    EXPECT_EQ(page.m_preview.m_clrBox, c.background);
    EXPECT_EQ(page.m_preview.m_nFrameMode, 0);
    // Only the last case opens the popup, three times, in the order text, shadow, background. The
    // shadow is the one colour that may be switched off.
    if (!choosers.asked.empty()) {
      ASSERT_EQ(choosers.asked.size(), 3u);
      EXPECT_FALSE(choosers.asked[0].none_allowed) << "font colour";
      EXPECT_TRUE(choosers.asked[1].none_allowed) << "shadow colour";
      EXPECT_FALSE(choosers.asked[2].none_allowed) << "background colour";
    }
    page.DestroyWindow();
  }
}

TEST_F(EffectPages, ADoubleClickedTitlePreviewsWithoutChangingItsDurations) {
  CListCtrlTitleOpening page;
  Open(page);
  ClickItem(page, 0);
  ClipDurationTable other = CurrentClipDurations();
  // The table changes between the pick and the double click, so the previewed durations tell which
  // of the two stamps they come from: they must follow the new table.
  other.m_nDefaultDuration[CLIP_TYPE_TITLE] += 1000;
  other.m_nDefaultDuration[CLIP_TYPE_TEXT] += 1000;
  SetCurrentClipDurations(&other);
  // The click of the double click stamps; the second press adds nothing.
  DoubleClickItem(page, 0);
  ASSERT_EQ(main_.previewed.size(), 1u);
  EXPECT_EQ(main_.previewed[0]->m_tmOut.m_nTime, other.DefaultOf(CLIP_TYPE_TITLE));
  EXPECT_EQ(main_.previewed[0]->m_tmLength.m_nTime, other.MaxOf(CLIP_TYPE_TITLE));
}

// The drops onto the storyboard of three photos: a transition between the
// first two attaches to the second, a title goes to the front.
TEST_F(EffectPages, DropsOntoTheStoryboardGoThroughTheClipEdits) {
  CClipGeneralManager clips;
  // The context is given a pointer to a local object, so it is cleared at the end of the test,
  // before the object goes out of scope.
  context_.SetClips(&clips);
  const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
  for (COLORREF colour : colours) {
    auto* photo = new CClipPhoto();
    photo->m_strName = "photo";
    photo->m_strPath = "/p/photo.jpg";
    photo->m_tmLength = photo->m_tmOut = 5000;
    photo->SetThumbnail(SolidThumbnail(colour));
    clips.AddClip(photo);
  }
  // The clips were added one by one; the main track is laid out once, after the last, before the
  // storyboard shows it.
  clips.m_Premier.RelayoutMainTrack();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "", "frame", WS_POPUP | WS_VISIBLE, RECT{0, 300, 960, 500}, nullptr, 0));
  CEditBaseWnd storyboard;
  ASSERT_TRUE(storyboard.Create(RECT{0, 0, 941, 167}, &frame));
  storyboard.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  auto drag_to = [&](CEffectPickPage& page, int index, POINT at) {
    Advance(600);
    const POINT from = ItemCentre(page, index);
    MoveToWindow(page.List(), from.x, from.y);
    MouseDown();
    // Four steps of 10 pixels bring the pointer from 30 left of the target to exactly the target,
    // so the storyboard sees several moves before the button is released there.
    for (int step = 1; step <= 4; ++step) MoveToWindow(&storyboard, at.x - 40 + 10 * step, at.y);
    MouseUp();
    PumpUntilIdle();
  };
  // The first point lies at the gap between the first and second cards, where a transition
  // belongs; the second lies on the first card, so the title dropped there goes in front of it.
  const POINT gap0{CEditBaseWnd::kPitch * 0 + 129, 70}, card0{70, 70};

  CListCtrlTrans trans;
  Open(trans);
  drag_to(trans, 1, gap0);
  CClipBase* second = clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 1);
  ASSERT_NE(second->GetLinkedClip(), nullptr) << "attached to the second photo";
  const CClipBase& attached = *second->GetLinkedClip();
  EXPECT_EQ(attached.m_nClipType, CLIP_TYPE_TRANS);
  EXPECT_EQ(attached.m_nEffectIndex, 1);
  EXPECT_EQ(attached.m_tmLength.m_nTime, Default(CLIP_TYPE_TRANS));
  // The photos on either side of the second must have no link, so the transition was attached once
  // and to the clip after the gap.
  EXPECT_EQ(clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0)->GetLinkedClip(), nullptr);
  EXPECT_EQ(clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 2)->GetLinkedClip(), nullptr);
  trans.DestroyWindow();

  CListCtrlTitleOpening opening;
  Open(opening);
  drag_to(opening, 0, card0);
  // Three photos and the title make four. The transition hangs on its photo as a linked clip and
  // takes no place of its own in the list.
  ASSERT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 4);
  const CClipBase& title = *clips.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0);
  EXPECT_EQ(title.m_nClipType, CLIP_TYPE_TITLE);
  EXPECT_EQ(title.GetPlayLength().m_nTime, Default(CLIP_TYPE_TITLE));
  EXPECT_EQ(title.m_tmLength.m_nTime, CurrentClipDurations().MaxOf(CLIP_TYPE_TITLE));
  // The page and the storyboard are closed before the frame that holds the storyboard, and while
  // the clips they work on are still set in the context.
  opening.DestroyWindow();
  storyboard.DestroyWindow();
  frame.DestroyWindow();
  context_.SetClips(nullptr);
}


TEST_F(EffectPages, WithNothingInstalledThePagesAreEmptyAndTheShapePreviewBlank) {
  // The folder is left empty, so the library loaded from it has no entries for any of the four
  // categories.
  EffectFolder folder;
  UseLibrary(folder.Path());
  struct Case {
    const char* page;
    PageFactory make;
  } cases[] = {
      {"transitions", Make<CListCtrlTrans>()},
      {"shapes", Make<CListCtrlImageShape>()},
      {"opening titles", Make<CListCtrlTitleOpening>()},
      {"ending titles", Make<CListCtrlTitleEnding>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    auto page = c.make();
    Open(*page);
    ASSERT_NE(page->List(), nullptr);
    EXPECT_EQ(page->ItemCount(), 0);
    page->StampSelected();  // nothing to stamp, nothing happens
    EXPECT_EQ(page->AddLastEffectItem(), 0);
    // The shape page has a preview and a reset button of its own; with no picture to show, the
    // reset must still bring the speed back to its starting 10.
    if (auto* shape = dynamic_cast<CListCtrlImageShape*>(page.get())) {
      ASSERT_TRUE(shape->HasPreview());
      EXPECT_EQ(shape->m_preview.PictureSize().cx, 0) << "no picture";
      Click(shape->m_reset);
      EXPECT_EQ(shape->Panel().speed, 10);
    }
    page->DestroyWindow();
  }
}

TEST_F(EffectPages, AShapeWithoutItsPictureFileIsListedAndPickedAllTheSame) {
  EffectFolder folder;
  // The test damages files, so it works on its own copy of the generated data, and the other tests
  // keep theirs whole.
  folder.CopyGenerated();
  const std::string data = folder.Path() + CListCtrlImageShape::kDataFolder;
  UseLibrary(folder.Path());
  const int category = CListCtrlImageShape::kInfo.category;
  // Two entries are needed: the first loses its picture file and the second has its file
  // overwritten with text.
  ASSERT_GT(library_->Count(category), 1);
  fs::remove(data + library_->GetDataName(category, 0));
  // A picture file that is no picture.
  {
    std::FILE* f = std::fopen((data + library_->GetDataName(category, 1)).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  // The page is opened only after both files have been spoiled, so it meets the damage both while
  // filling its list and while showing entry 0.
  CListCtrlImageShape& page = OpenShape();
  // The list is built from the library's entries and not from the picture files, so its length
  // must not drop.
  EXPECT_EQ(page.ItemCount(), library_->Count(category));
  EXPECT_EQ(page.m_preview.PictureSize().cx, 0) << "entry 0's picture is gone";
  ClickItem(page, 1);
  EXPECT_EQ(page.m_preview.PictureSize().cx, 0) << "entry 1's picture is damaged";
  EXPECT_EQ(page.TemplateAt(1)->m_tmLength.m_nTime, Default(CLIP_TYPE_TEXT)) << "the pick still stamps";
}
