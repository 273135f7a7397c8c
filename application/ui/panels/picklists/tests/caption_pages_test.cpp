// The basic, title and news caption pages on the headless back-end over the
// generated program folder and effect library: what a click on a template
// writes onto it, per page and control setting (the controls worked as a
// user works them, colours through the pop-ups' stand-in), the drop of the
// same gesture carrying that stamp, and bad input: a face that is gone, a
// caption of 10,000 characters and one with invalid UTF-8.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "clips/clip_durations.h"
#include "effects/define_effect.h"
#include "ui/controls/list_messages.h"
#include "ui/panels/picklists/caption_font_list.h"
#include "ui/panels/picklists/caption_text.h"
#include "ui/panels/picklists/list_ctrl_text_action.h"
#include "ui/panels/picklists/list_ctrl_text_balloon.h"
#include "ui/panels/picklists/list_ctrl_text_base.h"
#include "ui/panels/picklists/list_ctrl_text_news.h"
#include "ui/panels/picklists/list_ctrl_text_title.h"
#include "ui/panels/picklists/list_ctrl_title_ending.h"
#include "ui/panels/picklists/list_ctrl_title_opening.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/ui_fixture.h"

using vs::testing::ClickWindow;
using vs::testing::PumpUntilIdle;

namespace {

// The pop-ups' stand-in: answers colours from its queue (nothing chosen
// when it is empty) and keeps what it was asked.
struct AnsweringChoosers : PickListChoosers {
  bool ChooseColour(COLORREF current, BOOL none_allowed, POINT, COLORREF* colour) override {
    // The request is logged before the queue is looked at, so a pop-up that ends with nothing
    // chosen still counts as asked. In that case the caller's colour is left untouched and false
    // comes back.
    asked.push_back({current, none_allowed});
    if (answers.empty()) return false;
    *colour = answers.front();
    answers.pop_front();
    return true;
  }
  bool ChooseTail(int, POINT, int*) override { return false; }
  void Tell(const std::string& text) override { told.push_back(text); }
  std::deque<COLORREF> answers;
  std::vector<std::string> told;
  std::vector<std::pair<COLORREF, BOOL>> asked;
};

// A window that keeps the templates dropped on it, as the timeline would.
class DropTarget : public CWnd {
 public:
  std::vector<std::unique_ptr<CClipBase>> dropped;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  // The map is built once, on first use, and is chained to CWnd's own, so a message without an
  // entry here is looked up there. The dropped-item message is the one entry it adds.
  static const vs::MessageMap<DropTarget>& Map() {
    static const vs::MessageMap<DropTarget> map{{vs::OnMessage<&DropTarget::OnDropped>(WM_LIST_ITEM_DROPPED)},
                                                &CWnd::Map()};
    return map;
  }

 private:
  void OnDropped(WPARAM record, LPARAM) {
    const auto* notify = reinterpret_cast<const ListItemNotify*>(record);
    // Cloning gives the target a copy that it owns through the unique_ptr, so what a test reads
    // from `dropped` does not change if the page stamps its template again.
    if (notify && notify->item_data) dropped.emplace_back(notify->item_data->Clone(false, false));
  }
};

// What a stamp wrote; the fields a page must not touch were primed first.
struct Stamped {
  std::string face;
  std::int32_t size, style;
  ClipColor font, shadow, fill;
  std::int32_t opacity_low;
  std::string text0, text1;
  ClipRect rect;
  std::int32_t vert;
};

// Sits in the upper 16 bits of the opacity word before a stamp and must still be there afterwards,
// because a caption stamp replaces the lower half alone. A slider value of 255 thus ends as
// 0x002D00FF.
constexpr std::int32_t kHighHalf = 0x002D0000;
// A recognisable rectangle: the title and news cases expect it back unchanged, while the basic
// cases expect the preview's centre to have replaced it.
const ClipRect kPrimedRect{1234, 4321, 77, 88};

// Fills the template with recognisable values before the panel is worked, so that a field the page
// leaves alone can be told from one it writes. The expectations lean on them: size 7 survives on
// the news page, vertical alignment 7 on the basic and news pages, and "kept" as the second text
// on the basic and title pages.
void Prime(CClipText& clip) {
  clip.SetFontSize(7);
  clip.SetShadowColor(0x123456);
  clip.SetFillColor(0x654321);
  clip.SetText(1, "kept");
  clip.SetPositionRect(kPrimedRect);
  clip.SetVertAlign(7);
  // The low half starts as 0xBEEF, so a stamp that skipped the opacity, or merged its value into
  // the old bits, would fail the comparison in ExpectStamp.
  clip.m_nOpacity = kHighHalf | 0xBEEF;
}

// Compares each field with the expected stamp, untouched ones included, so a page that writes too
// much fails just as one that writes too little. Both the length and the out mark must equal the
// default caption duration, whatever the panel's settings.
void ExpectStamp(const CClipText& clip, const Stamped& e) {
  EXPECT_EQ(clip.GetFontName(), e.face);
  EXPECT_EQ(clip.GetFontSize(), e.size);
  EXPECT_EQ(clip.GetTextStyle(), e.style);
  EXPECT_EQ(clip.GetFontColor(), e.font);
  EXPECT_EQ(clip.GetShadowColor(), e.shadow);
  EXPECT_EQ(clip.GetFillColor(), e.fill);
  EXPECT_EQ(clip.m_nOpacity, kHighHalf | e.opacity_low);
  EXPECT_EQ(clip.GetText(0), e.text0);
  EXPECT_EQ(clip.GetText(1), e.text1);
  EXPECT_EQ(clip.GetPositionRect(), e.rect);
  EXPECT_EQ(clip.GetVertAlign(), e.vert);
  const int text_ms = CurrentClipDurations().DefaultOf(CLIP_TYPE_TEXT);
  EXPECT_EQ(clip.m_tmLength.m_nTime, text_ms);
  EXPECT_EQ(clip.m_tmOut.m_nTime, text_ms);
}

// Reads the entry selected at the moment of the call, so it gives the default face only in cases
// that leave the font list alone. Asking the list spares the tests a fixed font name.
std::string DefaultFace(CComboBox& list) { return list.GetLBText(list.GetCurSel()); }

// Opens one caption page at a time as a child of a 520 by 300 host window, with the application
// context and effect library in place. The helpers work its controls through window messages and
// pump until idle, so a check that follows sees the finished result.
class CaptionPagesTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    context_ = std::make_unique<AppContext>(std::string(VISTREL_PROGRAM_DIR) + "/", "Vistrel");
    effects_ = std::make_unique<CDefineEffect>(std::string(VISTREL_PROGRAM_DIR) + "/");
    ASSERT_EQ(effects_->LoadEffectLibrary(), 1);
    context_->SetEffectLibrary(effects_.get());
    // Has to come before any page is opened, since the context must be in place, with its library
    // set, by the time a page is created.
    InstallAppContext(context_.get());
    host_.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, MakeRect(0, 0, 520, 300), nullptr, 0);
  }
  void TearDown() override {
    // Goes in reverse order of use: the page is destroyed while its parent window, the context and
    // the library still exist, and the context is uninstalled before the library it points to is
    // freed.
    page_.reset();
    host_.DestroyWindow();
    InstallAppContext(nullptr);
    effects_.reset();
    HeadlessUiTest::TearDown();
  }
  // Creates, shows and settles a page, then stores it in page_, which destroys the page opened
  // before. A reference returned here is therefore good only until the next Open, and a test that
  // uses two pages must finish with the first one before opening the second.
  template <class Page>
  Page& Open() {
    auto page = std::make_unique<Page>();
    Page& p = *page;
    p.SetChoosers(&choosers_);
    // An ASSERT cannot be used in a function that returns a value, so a failed creation is
    // recorded and the function goes on.
    EXPECT_TRUE(p.CreatePage(&host_));
    p.ShowWindow(SW_SHOW);
    PumpUntilIdle();
    page_ = std::move(page);
    return p;
  }
  static void Click(CWnd& control) {
    RECT r;
    control.GetClientRect(&r);
    ClickWindow(&control, RectWidth(r) / 2, RectHeight(r) / 2);
    PumpUntilIdle();
  }
  static void Type(CWnd& edit, const std::string& text) {
    // Keystrokes go to the window with the focus, so it is set first. The stamp cases rely on the
    // typed text replacing the default caption: typing "Chapter" must leave "Chapter" and not add
    // to "Vistrel".
    edit.SetFocus();
    vs::testing::TypeText(text);
    PumpUntilIdle();
  }
  static void Choose(CComboBox& list, int index) {
    // Setting the selection from code sends no notification, so the change message that a user's
    // choice would cause is sent to the parent by hand, with the control's id in the low word and
    // the code in the high word.
    list.SetCurSel(index);
    list.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(list.m_hWnd));
    PumpUntilIdle();
  }
  static int IndexOf(CComboBox& list, const std::string& text) {
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetLBText(i) == text) return i;
    // Choose would pass this -1 on as an index, so a face named in a test has to be in the list.
    return -1;
  }
  // The user's click on item `index` of the strip: the pick.
  CClipText& Pick(CCaptionPickPage& page, int index = 1) {
    // SlotRect counts from the first visible slot, so the strip's page start is subtracted: with a
    // page start of 0, item 1 is in slot 1. The item must be on the strip's visible page for the
    // click to hit it.
    const RECT slot = page.Strip().SlotRect(index - page.Strip().PageStart());
    ClickWindow(&page.Strip(), (slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
    PumpUntilIdle();
    EXPECT_EQ(page.SelectedIndex(), index);
    // The reference is to the page's own template, not to a copy, so it shows later stamps too and
    // ends with the page.
    return *static_cast<CClipText*>(page.TemplateAt(index));
  }
  // Each case on a fresh page: the picked template primed, the controls
  // set, the pick, what it wrote.
  template <class Page>
  struct StampCase {
    const char* name;
    std::function<void(Page&, AnsweringChoosers&)> set;
    // Runs after the pick and receives the page, because some expected values, such as the default
    // face and the slider's value at its thumb, can only be read from the live controls.
    std::function<Stamped(Page&)> expect;
  };
  template <class Page>
  void RunStampCases(const std::vector<StampCase<Page>>& cases, std::int32_t sub_kind) {
    for (const StampCase<Page>& c : cases) {
      SCOPED_TRACE(c.name);
      auto& page = Open<Page>();
      // Item 1 is the one primed and picked below, so the strip needs at least two entries.
      ASSERT_GE(page.ItemCount(), 2);
      Prime(*static_cast<CClipText*>(page.TemplateAt(1)));
      // The choosers are shared by all the cases, so a case should queue exactly as many colours
      // as it clicks colour buttons; one left over would answer the first pop-up of the next case.
      c.set(page, choosers_);
      CClipText& clip = Pick(page);
      ExpectStamp(clip, c.expect(page));
      EXPECT_EQ(clip.m_nSubKind, sub_kind);
    }
  }
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<CDefineEffect> effects_;
  AnsweringChoosers choosers_;
  CWnd host_;
  std::unique_ptr<CCaptionPickPage> page_;
};


// The style word has one bit per toggle: 0x1 for bold, 0x10 for italic and 0x100 for underline, so
// bold with underline gives 0x101. The size is stamped as the index in the size list, and the
// untouched panel stands at index 4.
TEST_F(CaptionPagesTest, TheBasicPageStampsItsPanel) {
  RunStampCases<CListCtrlTextBase>({
      {"untouched", [](CListCtrlTextBase&, AnsweringChoosers&) {},
       [](CListCtrlTextBase& p) {
         return Stamped{DefaultFace(p.m_fontList), 4, 0, 0, 0xFF00FF, 0xE3E0BB, p.m_slider.ValueAtThumb(), "Vistrel",
                        "kept", {5000, 5000, 0, 0}, 7};
       }},
      {"Japanese face, largest size, bold and underline, three colours, opaque box, text, moved",
       [](CListCtrlTextBase& p, AnsweringChoosers& choosers) {
         Choose(p.m_fontList, IndexOf(p.m_fontList, "IPAGothic"));
         Choose(p.m_sizeList, 9);
         Click(p.m_bold);
         Click(p.m_underline);
         // The colours are handed out in click order, so red goes to the text, 0xFF00FF to the
         // shadow and 0x336699 to the box, which is stamped into the fill field.
         choosers.answers = {0x0000FF, 0xFF00FF, 0x336699};
         Click(p.m_fontColor);
         Click(p.m_shadowColor);
         Click(p.m_thirdColor);
         p.m_slider.SetPos(0);
         Type(p.m_text, "Hello 世界");
         // Moves the caption without a drag. The stamp holds ten-thousandths of a 200 by 150
         // preview: 50 / 200 gives 2500 and 30 / 150 gives 2000. An unmoved caption is stamped at
         // 5000, 5000, the middle.
         p.m_preview.m_ptCenter = POINT{50, 30};
       },
       [](CListCtrlTextBase&) {
         return Stamped{"IPAGothic", 9, 0x101, 0x0000FF, 0xFF00FF, 0x336699, 0, "Hello 世界", "kept",
                        {2500, 2000, 0, 0}, 7};
       }},
      {"smallest size, italic, no box", [](CListCtrlTextBase& p, AnsweringChoosers&) {
         Choose(p.m_sizeList, 0);
         Click(p.m_italic);
         p.m_slider.SetPos(255);
       },
       [](CListCtrlTextBase& p) {
         return Stamped{DefaultFace(p.m_fontList), 0, 0x10, 0, 0xFF00FF, 0xE3E0BB, 255, "Vistrel", "kept",
                        {5000, 5000, 0, 0}, 7};
       }},
  }, TEXT_SUBKIND_BASE);
}

// The position buttons go into the vertical alignment: -1 with none pressed, 1 for centre and 2
// for bottom. The primed 7 must therefore be replaced even on an untouched page, while the primed
// rectangle stays as it was.
TEST_F(CaptionPagesTest, TheTitlePageStampsItsPanelAndPosition) {
  RunStampCases<CListCtrlTextTitle>({
      {"untouched: no position checked", [](CListCtrlTextTitle&, AnsweringChoosers&) {},
       [](CListCtrlTextTitle& p) {
         return Stamped{DefaultFace(p.m_fontList), 4, 0, 0, 0xFF00FF, 0xE3E0BB, p.m_slider.ValueAtThumb(), "Vistrel",
                        "kept", kPrimedRect, -1};
       }},
      {"bottom, bold, white text, size 60%", [](CListCtrlTextTitle& p, AnsweringChoosers& choosers) {
         Click(p.m_bottom);
         Click(p.m_bold);
         choosers.answers = {0xFFFFFF};
         Click(p.m_fontColor);
         Choose(p.m_sizeList, 5);
         Type(p.m_text, "Chapter");
       },
       [](CListCtrlTextTitle& p) {
         return Stamped{DefaultFace(p.m_fontList), 5, 0x1, 0xFFFFFF, 0xFF00FF, 0xE3E0BB, p.m_slider.ValueAtThumb(),
                        "Chapter", "kept", kPrimedRect, 2};
       }},
      {"top, then centre", [](CListCtrlTextTitle& p, AnsweringChoosers&) {
         // Two buttons are pressed in turn to show that they exclude each other: the later one
         // decides, and the stamp is 1 for centre.
         Click(p.m_top);
         Click(p.m_center);
       },
       [](CListCtrlTextTitle& p) {
         return Stamped{DefaultFace(p.m_fontList), 4, 0, 0, 0xFF00FF, 0xE3E0BB, p.m_slider.ValueAtThumb(), "Vistrel",
                        "kept", kPrimedRect, 1};
       }},
  }, TEXT_SUBKIND_TITLE);
}

TEST_F(CaptionPagesTest, TheNewsPageStampsTwoLines) {
  RunStampCases<CListCtrlTextNews>({
      {"untouched", [](CListCtrlTextNews&, AnsweringChoosers&) {},
       [](CListCtrlTextNews& p) {
         // This page creates no size list, which is why the expected size is the primed 7 and not
         // the index 4 of the other two pages.
         EXPECT_EQ(p.m_sizeList.m_hWnd, nullptr);
         return Stamped{DefaultFace(p.m_fontList), 7, 0, 0, 0, 0, 0, "Varnoth", "Vistrel", kPrimedRect, 7};
       }},
      // Line 2's toggles go into the shadow field and its colour into the
      // fill; they never reach the style word.
      {"line 2 bold and underline, both colours, both texts", [](CListCtrlTextNews& p, AnsweringChoosers& choosers) {
         // Toggles 0 and 2 are bold and underline of the second line and give 0x101 in the shadow
         // field. The italic button belongs to the first line and gives 0x10 in the style word, so
         // a mix-up of the two lines would show.
         Click(p.m_line2Toggles[0]);
         Click(p.m_line2Toggles[2]);
         Click(p.m_italic);
         choosers.answers = {0x00FFFF, 0xFF0000};
         Click(p.m_fontColor);
         Click(p.m_line2Colour);
         p.m_slider.SetPos(100);
         Type(p.m_text, "Breaking");
         Type(p.m_text2, "Details");
       },
       [](CListCtrlTextNews& p) {
         return Stamped{DefaultFace(p.m_fontList), 7, 0x10, 0x00FFFF, 0x101, 0xFF0000, p.m_slider.ValueAtThumb(),
                        "Breaking", "Details", kPrimedRect, 7};
       }},
  }, TEXT_SUBKIND_NEWS);
}

// Their skin layouts apply whole: every label gets its text, no entry is
// skipped.
TEST_F(CaptionPagesTest, EachPageTakesItsSkinLayout) {
  struct Case {
    std::function<CCaptionPickPage&()> open;
    int labels;
  };
  for (const Case& c : {Case{[this]() -> CCaptionPickPage& { return Open<CListCtrlTextBase>(); }, 3},
                        Case{[this]() -> CCaptionPickPage& { return Open<CListCtrlTextTitle>(); }, 5},
                        Case{[this]() -> CCaptionPickPage& { return Open<CListCtrlTextNews>(); }, 4}}) {
    ::testing::internal::CaptureStderr();
    CCaptionPickPage& page = c.open();
    // The capture began before the page was opened, so it holds whatever the layout logged on the
    // way. It is ended here, before the checks, so that their own output is not swallowed.
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("skin-control file"), std::string::npos) << log;
    for (int i = 0; i < c.labels; ++i) EXPECT_FALSE(page.m_labels[i].Text().empty()) << i;
    EXPECT_EQ(page.m_labels[0].Text(), context_->LangText("caption_panel", "font"));
  }
}

// Every caption and title page paints its panel area (3, 88)-(495, 259)
// in the panel's dark grey: its corners, where no control lies, read back
// so; the list's strip above it is not painted over.
TEST_F(CaptionPagesTest, EveryCaptionAndTitlePagePaintsItsPanelArea) {
  // No control may lie on the sampled corners, or the control's colour would be read in place of
  // this one.
  constexpr COLORREF kPanel = RGB(0x2E, 0x2E, 0x2E);
  struct Case {
    const char* page;
    std::function<CCaptionPickPage&()> open;
  } cases[] = {
      {"basic", [this]() -> CCaptionPickPage& { return Open<CListCtrlTextBase>(); }},
      {"title caption", [this]() -> CCaptionPickPage& { return Open<CListCtrlTextTitle>(); }},
      {"news", [this]() -> CCaptionPickPage& { return Open<CListCtrlTextNews>(); }},
      {"balloon", [this]() -> CCaptionPickPage& { return Open<CListCtrlTextBalloon>(); }},
      {"action", [this]() -> CCaptionPickPage& { return Open<CListCtrlTextAction>(); }},
      {"opening title", [this]() -> CCaptionPickPage& { return Open<CListCtrlTitleOpening>(); }},
      {"ending title", [this]() -> CCaptionPickPage& { return Open<CListCtrlTitleEnding>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    CCaptionPickPage& page = c.open();
    const vs::Bitmap pixels = vs::testing::WindowPixels(&page);
    // The points lie inside the panel's edges: with 495 and 259 as exclusive bounds, column 494
    // and row 258 are the last ones painted.
    for (POINT at : {POINT{4, 89}, POINT{494, 89}, POINT{4, 258}, POINT{494, 258}})
      EXPECT_EQ(pixels.GetPixel(at.x, at.y), kPanel) << at.x << "," << at.y;
    // Row 86 is two rows above the panel's top at 88, so a fill that started too high would be
    // caught here.
    EXPECT_NE(pixels.GetPixel(4, 86), kPanel) << "above the panel area";
  }
}

// The news page's two lines are single-line: Enter adds no line break to
// them; the basic page's caption takes several lines.
TEST_F(CaptionPagesTest, TheNewsPagesLinesAreSingleLine) {
  auto& news = Open<CListCtrlTextNews>();
  for (CZRColorEdit* line : {&news.m_text, &news.m_text2}) {
    EXPECT_FALSE(line->GetStyle() & ES_MULTILINE);
    // Text is typed before and after Enter, so a line break would end up inside the text, where
    // the search below finds it.
    Type(*line, "Breaking");
    vs::testing::PressKey(VK_RETURN);
    PumpUntilIdle();
    Type(*line, "News");
    EXPECT_EQ(line->GetWindowText().find('\n'), std::string::npos) << line->GetWindowText();
  }
  auto& basic = Open<CListCtrlTextBase>();
  EXPECT_TRUE(basic.m_text.GetStyle() & ES_MULTILINE);
}

TEST_F(CaptionPagesTest, FontColoursNeverBecomeNone) {
  auto& page = Open<CListCtrlTextNews>();
  // The basic page stamps 0xFF00FF unchanged as a shadow colour. As a colour for either line of
  // text it must not be kept, and both stamped fields come out as 0, black.
  choosers_.answers = {0xFF00FF, 0xFF00FF};
  Click(page.m_fontColor);
  Click(page.m_line2Colour);
  ASSERT_EQ(choosers_.asked.size(), 2u);
  // The second member is the flag that offers "none" in the pop-up; it must be off for both lines.
  EXPECT_FALSE(choosers_.asked[0].second);
  EXPECT_FALSE(choosers_.asked[1].second);
  CClipText& clip = Pick(page);
  EXPECT_EQ(clip.GetFontColor(), 0u);
  EXPECT_EQ(clip.GetFillColor(), 0u);
}

TEST_F(CaptionPagesTest, TheDropOfAGestureCarriesWhatThePanelShowsThen) {
  auto& page = Open<CListCtrlTextBase>();
  DropTarget target;
  // Lies to the right of the 520 wide host, with its middle at (700, 50), the point where the
  // mouse is released below.
  ASSERT_TRUE(target.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, MakeRect(600, 0, 200, 100), nullptr, 0));
  // This pick stamps the panel as first shown. The dropped copy can carry the later face and text
  // only if the drag stamps the template again.
  Pick(page);
  // The panel changes after the pick; the drag of the same item carries it.
  Choose(page.m_fontList, IndexOf(page.m_fontList, "IPAGothic"));
  Type(page.m_text, "After");
  const RECT slot = page.Strip().SlotRect(1 - page.Strip().PageStart());
  POINT from{(slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2};
  page.Strip().ClientToScreen(&from);
  vs::testing::Advance(1000);  // a new press, not the second of a double click
  vs::testing::MoveMouse(from.x, from.y);
  vs::testing::MouseDown();
  // A short move with the button down starts the drag while the pointer is still near the strip;
  // only then does it travel to the target.
  vs::testing::MoveMouse(from.x + 20, from.y + 5);
  PumpUntilIdle();
  vs::testing::MoveMouse(700, 50);
  PumpUntilIdle();
  EXPECT_TRUE(page.Strip().Dragging());
  vs::testing::MouseUp();
  PumpUntilIdle();
  ASSERT_EQ(target.dropped.size(), 1u);
  const auto* dropped = dynamic_cast<const CClipText*>(target.dropped[0].get());
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->GetFontName(), "IPAGothic");
  EXPECT_EQ(dropped->GetText(0), "After");
  target.DestroyWindow();
}

TEST_F(CaptionPagesTest, AFaceThatIsGoneIsStampedByNameAndPreviewedPlain) {
  auto& page = Open<CListCtrlTextBase>();
  choosers_.answers = {0x0000FF};
  Click(page.m_fontColor);
  Type(page.m_text, "Gone");
  SelectCaptionFace(page.m_fontList, "Vanished Sans 2019");
  // Selecting the face from code notifies nobody, so the current index is chosen once more to send
  // the change message that brings the name to the preview.
  Choose(page.m_fontList, page.m_fontList.GetCurSel());
  EXPECT_EQ(page.m_preview.m_font.family, "Vanished Sans 2019");
  // The preview draws the caption in a plain face, in its colour.
  EXPECT_GT(CountColour(vs::testing::WindowPixels(&page.m_preview), 0x0000FF), 20);
  EXPECT_EQ(Pick(page).GetFontName(), "Vanished Sans 2019");
}

TEST_F(CaptionPagesTest, LongAndMalformedCaptionsAreShownAndStampedWhole) {
  std::string long_text;
  // "Hello 世界" has 8 characters, so 1000 rounds give 8000 and the 2000 letters below bring the
  // total to 10,000. In UTF-8 that is 14,000 bytes, as the two ideographs take three bytes each.
  for (int i = 0; i < 1000; ++i) long_text += "Hello 世界";
  long_text += std::string(2000, 'x');  // 10,000 characters
  struct Case {
    const char* name;
    std::string typed, stamped;
  };
  for (const Case& c : {Case{"10,000 characters", long_text, long_text},
                        Case{"invalid UTF-8", "Bad \xC3\x28 byte \xFF", "Bad \xEF\xBF\xBD( byte \xEF\xBF\xBD"}}) {
    SCOPED_TRACE(c.name);
    auto& page = Open<CListCtrlTextBase>();
    // The text is set directly, because malformed bytes cannot be typed. Byte C3 opens a two-byte
    // sequence that 28 does not continue, so C3 becomes U+FFFD and 28 stays as "(". FF can start
    // no sequence and becomes U+FFFD too.
    page.m_text.SetWindowText(c.typed);
    PumpUntilIdle();
    vs::testing::WindowPixels(&page.m_preview);  // draws without a fault
    EXPECT_EQ(Pick(page).GetText(0), c.stamped);
    auto& news = Open<CListCtrlTextNews>();
    news.m_text2.SetWindowText(c.typed);
    EXPECT_EQ(Pick(news).GetText(1), c.stamped);
  }
}

// A caption line holds what a project file can store: a paste is cut at the
// limit and a key typed there refused, each time with a message that says
// the limit; the pick stamps the line as cut.
TEST_F(CaptionPagesTest, ALineTypedOrPastedPastWhatAProjectFileHoldsIsCutAndTheUserTold) {
  struct Case {
    const char* name;
    std::function<CEdit&(CCaptionPickPage&)> edit;
    // Serves twice: it selects the page to open, 0 for the basic and 1 for the news page, and is
    // the index of the stamped text to read back.
    int line;
  };
  const Case cases[] = {
      {"the basic page's line", [](CCaptionPickPage& p) -> CEdit& { return static_cast<CListCtrlTextBase&>(p).m_text; }, 0},
      {"the news page's second line",
       [](CCaptionPickPage& p) -> CEdit& { return static_cast<CListCtrlTextNews&>(p).m_text2; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCaptionPickPage& page = c.line == 0 ? static_cast<CCaptionPickPage&>(Open<CListCtrlTextBase>())
                                         : static_cast<CCaptionPickPage&>(Open<CListCtrlTextNews>());
    CEdit& edit = c.edit(page);
    // The messages of the first page would otherwise be counted with those of the second.
    choosers_.told.clear();
    edit.SetFocus();
    // With the whole default caption selected, the paste replaces it, and the result consists of
    // nothing but the pasted letters.
    edit.SetSel(0, -1);
    vs::SetClipboardText(std::string(100000, 'q'));
    vs::testing::KeyDown(VK_CONTROL);
    vs::testing::PressKey('V');
    vs::testing::KeyUp(VK_CONTROL);
    PumpUntilIdle();
    const std::string kept(kCaptionLineLimit, 'q');
    EXPECT_EQ(edit.GetWindowText(), kept);
    ASSERT_EQ(choosers_.told.size(), 1u);
    EXPECT_NE(choosers_.told[0].find(std::to_string(kCaptionLineLimit)), std::string::npos) << choosers_.told[0];
    // The line is already full, so one more key must change nothing and must add a second message
    // to the paste's one.
    vs::testing::TypeText("r");
    PumpUntilIdle();
    EXPECT_EQ(edit.GetWindowText(), kept);
    EXPECT_EQ(choosers_.told.size(), 2u);
    EXPECT_EQ(Pick(page).GetText(c.line), kept);
  }
}

}  // namespace
