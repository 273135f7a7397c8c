// The image and picture-caption pick lists headless: the templates behind
// the items, what a click stamps per page and setting, the stamp reaching a
// drop target before the drop of the same drag, the double click's preview
// request, the focus when a page is shown, and the opacity word's halves.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <ios>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "clips/clip_durations.h"
#include "clips/clip_image.h"
#include "config/effect_folders.h"
#include "model/tests/effect_file_builder.h"
#include "ui/panels/picklists/image_opacity_page.h"
#include "ui/panels/picklists/list_ctrl_image_ani.h"
#include "ui/panels/picklists/list_ctrl_image_base.h"
#include "ui/panels/picklists/list_ctrl_image_frame.h"
#include "ui/panels/picklists/list_ctrl_text_action.h"
#include "ui/panels/picklists/list_ctrl_text_balloon.h"
#include "ui/panels/picklists/tests/pick_list_fixture.h"

using namespace pick_list_test;
using namespace vs::testing;

namespace {

// Both defaults are read from the current durations at the moment of the call, so the expected
// lengths follow that setting instead of a fixed number.
int ImageDefault() { return CurrentClipDurations().DefaultOf(CLIP_TYPE_IMAGE); }
int TextDefault() { return CurrentClipDurations().DefaultOf(CLIP_TYPE_TEXT); }

// The image and caption pages each declare their own slider in separate base classes. The second
// cast is to a reference, so a page of neither kind throws std::bad_cast instead of yielding a
// null slider.
CZRSlider& SliderOf(CEffectPickPage& page) {
  if (auto* image = dynamic_cast<CImageOpacityPage*>(&page)) return image->m_slider;
  return dynamic_cast<CCaptionPickPage&>(page).m_slider;
}

using PickListPages = PickListTest;

}  // namespace

TEST_F(PickListPages, EveryEntryOfTheCategoryHasATemplateNamedAfterIt) {
  struct Case {
    const char* page;
    PageFactory make;
    int clip_type;
  } cases[] = {
      {"basic pictures", Make<CListCtrlImageBase>(), CLIP_TYPE_IMAGE},
      {"frames", Make<CListCtrlImageFrame>(), CLIP_TYPE_IMAGE},
      {"animations", Make<CListCtrlImageAni>(), CLIP_TYPE_IMAGE},
      {"balloons", Make<CListCtrlTextBalloon>(), CLIP_TYPE_TEXT},
      {"action captions", Make<CListCtrlTextAction>(), CLIP_TYPE_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    auto page = c.make();
    // The 1 demands at least two entries in each category, because the other tests work on item 1.
    // The lambda adds what these pages share: the second name repeats the first, and the sub-kind
    // is the page's own.
    ExpectATemplateForEveryEntry(*page, c.clip_type, 1, [&](int, const CClipBase& clip) {
      EXPECT_EQ(clip.m_strName2, clip.m_strName);
      EXPECT_EQ(clip.m_nSubKind, page->Info().sub_kind);
    });
    // A failed ASSERT inside the helper returns from the helper alone, so the test has to stop
    // itself before it goes on with a half-checked page.
    if (HasFatalFailure()) return;
    page->DestroyWindow();
  }
}

TEST_F(PickListPages, AClickStampsThePagesSettingsOntoTheTemplate) {
  // Length and opacity are compared in every case. An optional left unset skips its check, which
  // is how the image rows leave out fill, tail, rectangle, text and style.
  struct Expected {
    int length;
    std::uint32_t opacity;
    std::optional<COLORREF> fill;
    std::optional<int> tail;
    std::optional<ClipRect> rect;
    std::optional<std::string> text;
    std::optional<int> style;
  };
  struct Case {
    const char* what;
    PageFactory make;
    std::function<void(CEffectPickPage&)> set;  // the user's settings
    std::uint32_t opacity_before;
    COLORREF fill_before;
    Expected expected;
  };
  // Returns a setting step that holds the value by copy, because the step runs long after this
  // call has returned.
  auto slider = [](int value) { return [value](CEffectPickPage& p) { DragSliderTo(SliderOf(p), value); }; };
  auto nothing = [](CEffectPickPage&) {};
  // The numbers are ten-thousandths of the preview's size, rounded down: 10 of 200 gives 500, 10
  // of 150 gives 666, 100 of 200 gives 5000 and 100 of 150 gives 6666.
  const ClipRect initial{500, 666, 5000, 6666};  // (10, 10)-(100, 100) of the 200 x 150 preview
  // The opacity seeds carry marks in both halves to show what a stamp touches. With the slider at
  // 40, 0x12340063 becomes 0x12340028: the high half stays and the low half takes 40, which is
  // 0x28. The basic picture page leaves the whole word alone. The fill seed 0x123456 is replaced
  // by white on the balloon page but survives on the action page.
  const Case cases[] = {
      {"basic picture: the duration, the opacity untouched", Make<CListCtrlImageBase>(), nothing, 0x00070005, 0,
       {ImageDefault(), 0x00070005}},
      {"frame with the slider at 40", Make<CListCtrlImageFrame>(), slider(40), 0x12340063, 0,
       {ImageDefault(), 0x12340028}},
      {"frame with the slider at 0", Make<CListCtrlImageFrame>(), slider(0), 0x00000063, 0, {ImageDefault(), 0}},
      {"animation with the slider at 100", Make<CListCtrlImageAni>(), slider(100), 0xFFFF0005, 0,
       {ImageDefault(), 0xFFFF0064}},
      {"untouched balloon page", Make<CListCtrlTextBalloon>(), nothing, 0x00090000, 0x123456,
       {TextDefault(), 0x00090000, 0xFFFFFF, 0, initial, "Vistrel", 0}},
      {"balloon: centre tail, blue, 30, bold, text",
       Make<CListCtrlTextBalloon>(),
       [](CEffectPickPage& p) {
         auto& balloon = dynamic_cast<CListCtrlTextBalloon&>(p);
         balloon.ChooseTail(1);
         balloon.ChooseBalloonColour(0xCC6633);
         DragSliderTo(balloon.m_slider, 30);
         // The check state is set on the control directly, without a click. The stamp must read it
         // when the item is picked; bold is expected as 0x1 and italic, in the last row, as 0x10.
         balloon.m_bold.Checked = 1;
         // The text mixes ASCII with multi-byte characters, so a stamp that cut or converted it
         // would not compare equal.
         balloon.m_text.SetWindowText("Hello 世界");
       },
       0, 0, {TextDefault(), 30, 0xCC6633, 1, initial, "Hello 世界", 0x1}},
      {"untouched action page keeps the fill colour", Make<CListCtrlTextAction>(), nothing, 0x00020000, 0x123456,
       {TextDefault(), 0x00020000, 0x123456, 0, initial, "Vistrel", 0}},
      {"action page with the slider at 100 and italic",
       Make<CListCtrlTextAction>(),
       [](CEffectPickPage& p) {
         auto& action = dynamic_cast<CListCtrlTextAction&>(p);
         DragSliderTo(action.m_slider, 100);
         action.m_italic.Checked = 1;
       },
       0xABCD0000, 0x123456, {TextDefault(), 0xABCD0064, 0x123456, 0, initial, "Vistrel", 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = c.make();
    Open(*page);
    ASSERT_GT(page->ItemCount(), 1);
    // The pointer is kept across the click, because the pick stamps this same template in place.
    // The seeds go in before the page's settings are changed, so whatever differs afterwards was
    // written by the page.
    CClipBase* clip = page->TemplateAt(1);
    clip->m_nOpacity = static_cast<std::int32_t>(c.opacity_before);
    clip->SetFillColor(c.fill_before);
    c.set(*page);
    PumpUntilIdle();
    ClickItem(*page, 1);
    EXPECT_EQ(page->SelectedIndex(), 1);
    const Expected& e = c.expected;
    EXPECT_EQ(clip->m_tmLength.m_nTime, e.length);
    // A stamp sets the whole range: it starts at 0 and its end equals the length.
    EXPECT_EQ(clip->m_tmOut.m_nTime, e.length);
    EXPECT_EQ(clip->m_tmIn.m_nTime, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(clip->m_nOpacity), e.opacity);
    if (e.fill) {
      EXPECT_EQ(clip->GetFillColor(), *e.fill);
    }
    if (e.tail) {
      EXPECT_EQ(clip->GetBalloonTail(), *e.tail);
    }
    if (e.rect) {
      EXPECT_EQ(clip->GetPositionRect(), *e.rect);
    }
    if (e.text) {
      EXPECT_EQ(clip->GetText(0), *e.text);
    }
    if (e.style) {
      EXPECT_EQ(clip->GetTextStyle(), *e.style);
    }
    // The other items keep their construction values until they are picked.
    EXPECT_EQ(page->TemplateAt(0)->m_tmLength.m_nTime, 0);
    page->DestroyWindow();
  }
}

TEST_F(PickListPages, ADragStampsTheTemplateBeforeTheTargetCopiesIt) {
  struct Case {
    const char* what;
    PageFactory make;
    // This step changes settings after the last click, so the drag itself has to carry them into
    // the template.
    std::function<void(CEffectPickPage&)> before_drag;  // after a first pick of item 1
    int length;
    std::uint32_t opacity;
    std::optional<std::string> text;
    std::optional<int> tail;
  } cases[] = {
      {"frame moved to 40 without a click", Make<CListCtrlImageFrame>(),
       [](CEffectPickPage& p) { DragSliderTo(SliderOf(p), 40); }, ImageDefault(), 40},
      {"basic picture: opacity 0 whatever the frame page shows", Make<CListCtrlImageBase>(), [](CEffectPickPage&) {},
       ImageDefault(), 0},
      {"balloon changed after its pick",
       Make<CListCtrlTextBalloon>(),
       [](CEffectPickPage& p) {
         auto& balloon = dynamic_cast<CListCtrlTextBalloon&>(p);
         balloon.m_text.SetWindowText("second");
         balloon.ChooseTail(2);
       },
       TextDefault(), 0, "second", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = c.make();
    Open(*page);
    // Caption pages are picked once with "first", which leaves an old stamp in the template. If
    // the drag did not stamp again before the drop, the target's copy would still say "first"
    // instead of "second".
    if (auto* caption = dynamic_cast<CCaptionPickPage*>(page.get())) {
      caption->m_text.SetWindowText("first");
      ClickItem(*page, 1);
      ASSERT_EQ(page->TemplateAt(1)->GetText(0), "first");
    }
    c.before_drag(*page);
    PumpUntilIdle();
    const int count = page->ItemCount();
    // The helper lets 600 ms pass before it presses, so the press does not pair with the earlier
    // click as a double click.
    DragItemToTarget(*page, 1);
    ASSERT_EQ(target_.dropped.size(), 1u);
    // The target clones the clip while it handles the drop message, so this copy shows what the
    // template held at that moment. A stamp that came later would be missing from it.
    const CClipBase& copy = *target_.dropped.back();
    EXPECT_NE(&copy, page->TemplateAt(1)) << "the target holds a copy";
    EXPECT_EQ(page->ItemCount(), count) << "the page keeps its template";
    EXPECT_EQ(copy.m_nSubKind, page->Info().sub_kind);
    EXPECT_EQ(copy.m_nEffectIndex, 1);
    EXPECT_EQ(copy.m_tmLength.m_nTime, c.length);
    EXPECT_EQ(copy.m_tmOut.m_nTime, c.length);
    // Only the low half is compared, the part that the slider sets.
    EXPECT_EQ(static_cast<std::uint32_t>(copy.m_nOpacity) & 0xFFFF, c.opacity);
    if (c.text) {
      EXPECT_EQ(copy.GetText(0), *c.text);
    }
    if (c.tail) {
      EXPECT_EQ(copy.GetBalloonTail(), *c.tail);
    }
    // The target belongs to the fixture and outlives the page, so a leftover copy would break the
    // next case's count of one.
    target_.dropped.clear();
    page->DestroyWindow();
  }
}

TEST_F(PickListPages, ADoubleClickAsksForOnePreviewOfTheStampedTemplate) {
  struct Case {
    const char* what;
    PageFactory make;
    int length;
  } cases[] = {
      {"frame", Make<CListCtrlImageFrame>(), ImageDefault()},
      {"basic picture", Make<CListCtrlImageBase>(), ImageDefault()},
      {"balloon", Make<CListCtrlTextBalloon>(), TextDefault()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = c.make();
    Open(*page);
    // The main window is shared by all cases, so earlier requests are dropped before counting.
    main_.previewed.clear();
    DoubleClickItem(*page, 1);
    ASSERT_EQ(main_.previewed.size(), 1u) << "one request per double click; the main window throttles";
    ASSERT_NE(main_.previewed[0], nullptr);
    EXPECT_EQ(main_.previewed[0]->m_nEffectIndex, 1);
    // The copy was made while the request was handled. Since templates start with length 0, the
    // default length here proves that the stamp came before the request.
    EXPECT_EQ(main_.previewed[0]->m_tmLength.m_nTime, c.length);
    EXPECT_EQ(main_.previewed[0]->m_tmOut.m_nTime, c.length);
    page->DestroyWindow();
  }
}

TEST_F(PickListPages, AShownPageTakesTheFocusOnlyUnderThePointer) {
  struct Case {
    const char* what;
    PageFactory make;
    // The host is 498 x 286, so x = 600 in the last case lies to the right of it. The other points
    // fall within the host, on the list or beside it.
    POINT pointer;  // host client coordinates
    bool focused;
  } cases[] = {
      {"grid under the pointer", Make<CListCtrlImageFrame>(), {100, 100}, true},
      {"pointer on the frame page's slider row", Make<CListCtrlImageFrame>(), {100, 240}, false},
      {"strip under the pointer", Make<CListCtrlTextBalloon>(), {200, 40}, true},
      {"pointer above the strip, at its left edge", Make<CListCtrlTextBalloon>(), {2, 5}, false},
      {"pointer on the balloon page's panel", Make<CListCtrlTextBalloon>(), {200, 230}, false},
      {"pointer outside the page", Make<CListCtrlImageBase>(), {600, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = c.make();
    Open(*page);
    // The page is hidden first so that the later show is a real change of state. The host then
    // takes the focus and the pointer is placed while the page is still hidden, so focus on the
    // list can come only from the showing.
    page->ShowWindow(SW_HIDE);
    host_.SetFocus();
    MoveToWindow(&host_, c.pointer.x, c.pointer.y);
    PumpUntilIdle();
    page->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    // Compares in both directions: the list must have the focus in the true cases and must not
    // have taken it in the others.
    EXPECT_EQ(GetFocus() == page->List()->m_hWnd, c.focused);
    page->DestroyWindow();
  }
}

TEST_F(PickListPages, AnInstalledEffectIsAppendedSelectedAndShownButNotStamped) {
  // The test writes a new effect file, so it works on a temporary copy and leaves the program's
  // own effect folders unchanged.
  EffectFolder folder;
  folder.CopyGenerated();
  UseLibrary(folder.Path());
  struct Case {
    const char* what;
    PageFactory make;
    int major;
  } cases[] = {{"basic pictures", Make<CListCtrlImageBase>(), 1}, {"balloons", Make<CListCtrlTextBalloon>(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = c.make();
    Open(*page);
    const int code = page->Info().category;
    const int before = page->ItemCount();
    ClipFileRecipe clip_file;
    clip_file.major = c.major;
    // Takes the thousands and hundreds digits of the category code. A code of 20345, for example,
    // would leave 345 and then give 3.
    clip_file.minor = code % 10000 / 100;
    clip_file.texts[0] = "Installed";
    clip_file.texts[1] = std::string("installed.") + (c.major ? "ica" : "lca");
    // A balloon entry needs picture data, so the new one borrows the data name of entry 0; the
    // other category gets an empty name.
    clip_file.texts[3] = code == TEXT_BALLOON ? library_->GetDataName(code, 0) : "";
    clip_file.id = 424242;
    clip_file.thumbnail = PackedDib24(85, 63, 200, 100, 50);
    // The file goes into the category's folder first, because InstallEffect is given just the
    // category and the file name.
    ASSERT_TRUE(vs::WriteFileAtomically(EffectFolderPath(folder.Path(), code) + clip_file.texts[1], BuildClipFile(clip_file)));
    ASSERT_EQ(library_->InstallEffect(code, clip_file.texts[1]), 1);
    // Installing changes the library, and this call brings the page up to date. It returns the
    // number of items added, 1 here.
    EXPECT_EQ(page->AddLastEffectItem(), 1);
    ASSERT_EQ(page->ItemCount(), before + 1);
    // Indexes start at 0, so the old count is the index of the new last item, both in the page and
    // in the library.
    EXPECT_EQ(page->SelectedIndex(), before);
    const CClipBase* added = page->TemplateAt(before);
    EXPECT_EQ(added->m_strName, "Installed");
    EXPECT_EQ(added->m_nEffectIndex, before);
    EXPECT_EQ(added->m_llEffectId, 424242);
    EXPECT_EQ(added->m_tmLength.m_nTime, 0) << "construction values until it is picked";
    // Only grid pages are checked for scrolling. The item must lie wholly between the top and
    // bottom edges of the client area.
    if (auto* grid = dynamic_cast<CEffectGridPage*>(page.get())) {
      const RECT r = grid->Grid().GetItemRect(before);
      RECT client;
      grid->Grid().GetClientRect(&client);
      EXPECT_TRUE(r.top >= 0 && r.bottom <= client.bottom) << "scrolled into view";
    }
    page->DestroyWindow();
  }
}

// Works on a bare clip, so no page or window is needed. As an example, 0x7FFF1234 with value 100
// keeps 0x7FFF and swaps 0x1234 for 0x0064.
TEST(OpacityWord, TheSliderValueReplacesTheLowHalfAndKeepsTheHighHalf) {
  struct Case {
    std::uint32_t before;
    int value;
    std::uint32_t after;
  } cases[] = {
      {0x00000000, 40, 0x00000028},
      {0xFFFF0063, 0, 0xFFFF0000},
      {0x7FFF1234, 100, 0x7FFF0064},
      {0xFFFFFFFF, 255, 0xFFFF00FF},
      {0x002D0000, 0, 0x002D0000},
  };
  for (const Case& c : cases) {
    CClipImage clip;
    // Words such as 0xFFFF0063 exceed the signed range, so they are cast on the way in and cast
    // back for the comparison, which then looks at the bit pattern.
    clip.m_nOpacity = static_cast<std::int32_t>(c.before);
    SetOpacityLowHalf(clip, c.value);
    EXPECT_EQ(static_cast<std::uint32_t>(clip.m_nOpacity), c.after) << std::hex << c.before << " " << std::dec << c.value;
  }
}

// An effect whose picture is far larger than an item (4096 x 4096 at 1 bit,
// its left half white) is listed whole at the item's size, not held large
// with only its corner shown; an ordinary picture keeps its own pixels.
TEST_F(PickListTest, ALargePictureIsKeptWholeAtTheSizeTheListDrawsIt) {
  constexpr int kSide = 4096;
  // At one bit per pixel a row of 4096 pixels takes 512 bytes. Filling the first 4096 / 16 = 256
  // bytes with ones makes the left 2048 pixels white and leaves the rest black.
  const std::string left_white = PackedDib1(kSide, kSide, [](int) {
    std::string row(PackedDib1Stride(kSide), '\0');
    std::fill(row.begin(), row.begin() + kSide / 16, '\xFF');
    return row;
  });
  EffectFolder folder;
  const std::string clips = EffectFolderPath(folder.Path(), IMAGE_BASE);
  // The temporary folder starts out empty, so the category's folder has to be made before files
  // can be written into it.
  std::filesystem::create_directories(clips);
  const std::pair<const char*, std::string> pictures[] = {{"image_base_00.ica", left_white},
                                                         {"image_base_01.ica", PackedDib24(85, 63, 0, 0, 255)}};
  for (const auto& [file, picture] : pictures) {
    ClipFileRecipe clip_file;
    clip_file.major = 1;
    clip_file.texts[0] = file;
    clip_file.texts[1] = file;
    clip_file.thumbnail = picture;
    ASSERT_TRUE(vs::WriteFileAtomically(clips + file, BuildClipFile(clip_file)));
  }
  UseLibrary(folder.Path());
  CListCtrlImageBase page;
  Open(page);
  ASSERT_EQ(page.ItemCount(), 2);
  // Looks at the bitmap the item holds, not at the window, since the size kept in memory is what
  // matters here.
  const vs::Bitmap& large = page.Grid().GetItem(0)->m_picture;
  ASSERT_EQ(large.Width(), 85);
  ASSERT_EQ(large.Height(), 63);
  // Scaled down to 85 pixels, x = 10 stands for about column 481 of the source, in the white half,
  // and x = 75 for about column 3614, in the black half. A cropped corner would be white at both
  // points.
  EXPECT_EQ(large.GetPixel(10, 31), RGB(255, 255, 255));
  EXPECT_EQ(large.GetPixel(75, 31), RGB(0, 0, 0)) << "the whole picture, not its white corner";
  const vs::Bitmap& plain = page.Grid().GetItem(1)->m_picture;
  EXPECT_EQ(plain.Width(), 85);
  // The colour was passed to the builder as 0, 0, 255 and comes back as pure red, so the builder
  // takes blue, green, red in that order.
  EXPECT_EQ(plain.GetPixel(42, 31), RGB(255, 0, 0));
  page.DestroyWindow();
}
