// The small pop-ups on the headless back-end over the generated program
// folder: the loading indicator's dots on the manual clock, the colour
// palette's hover, choice and "no colour" bar, the balloon-tail chooser and
// the shop-link dialog's pages (through a recording desktop opener), and
// the pick lists' choosers that open them (the desktop's colour chooser
// through an answering stand-in).
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/open_url.h"
#include "ui/shell/balloon_tail_select_dialog.h"
#include "ui/shell/color_select_dialog.h"
#include "ui/shell/loading_wait_dlg.h"
#include "ui/shell/pick_list_popups.h"
#include "ui/shell/pop_eft_link.h"
#include "win/dialog_service.h"
#include "ui/toolkit/tests/ui_fixture.h"

using vs::testing::ClickWindow;
using vs::testing::MoveToWindow;
using vs::testing::PumpUntilIdle;

namespace {

// Fixture for pop-ups that block in a modal loop. A test queues its user actions as a posted task
// first and then opens the dialog, so the actions run inside that dialog's own loop and must end
// it. Pages the dialogs open land in `opened_` instead of reaching a desktop.
class PopUpTest : public HeadlessUiTest {
 protected:
  // The base fixture comes up first, then the context is installed as a raw pointer while
  // `context_` keeps ownership. The opener answers true, so the calling code sees a page that
  // opened successfully.
  void SetUp() override {
    HeadlessUiTest::SetUp();
    context_ = std::make_unique<AppContext>(std::string(VISTREL_PROGRAM_DIR) + "/", "Vistrel");
    InstallAppContext(context_.get());
    vs::SetUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The opener's lambda holds `this` and the installed context is a raw pointer, so both are
    // taken out before the fixture's members are destroyed.
    vs::SetUrlOpener(nullptr);
    InstallAppContext(nullptr);
    HeadlessUiTest::TearDown();
  }
  // Runs the dialog modally; `act` runs once its window is up.
  INT_PTR RunModal(CDialog& dialog, std::function<void()> act, int tries = 200) {
    // The task has to be queued before DoModal, which returns only once the dialog ends. `act`
    // therefore has to end the dialog itself, and results written through captured references can
    // be read after this call.
    WaitThen(dialog, std::move(act), tries);
    return dialog.DoModal();
  }
  // Polls by posting itself again until the window exists and is visible. With 200 tries it looks
  // at most 201 times, then gives up without running `act`. The dialog is captured by reference,
  // so it must outlive the queued tasks; `act` is copied into each of them.
  void WaitThen(CDialog& dialog, std::function<void()> act, int tries) {
    vs::PostThreadTask([this, &dialog, act, tries] {
      if (dialog.m_hWnd && dialog.IsWindowVisible()) {
        PumpUntilIdle();
        act();
      } else if (tries > 0) {
        WaitThen(dialog, act, tries - 1);
      }
    });
  }
  // Clicks the middle of the button in its own client coordinates; a button 21 wide and 15 high is
  // clicked at (10, 7).
  void Click(CWnd& button) {
    RECT r;
    button.GetClientRect(&r);
    ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
  }
  // Works the tail chooser shown at (300, 200) as a user does: a button,
  // Enter (which does nothing) or Escape; Escape when it is still open.
  void WorkTailChooser(CBalloonTailSelectDialog& chooser, const std::string& action) {
    RECT r;
    chooser.GetWindowRect(&r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    if (action == "left") Click(chooser.m_left);
    if (action == "center") Click(chooser.m_center);
    if (action == "right") Click(chooser.m_right);
    if (action == "close") Click(chooser.m_close);
    if (action == "enter") vs::testing::PressKey(VK_RETURN);
    PumpUntilIdle();
    // For "escape" no branch above matches, so this line is the whole action. For "enter" the
    // chooser is still open here and Escape ends it, which is why that case expects IDCANCEL.
    // After a button has ended the chooser no further key is sent.
    if (!chooser.EndRequested()) vs::testing::PressKey(VK_ESCAPE);
  }
  std::unique_ptr<AppContext> context_;
  std::vector<std::string> opened_;
};

// Reads one pixel per dot, one in from the dot's corner, with dot i starting at kDotsX + i *
// kDotPitch. A pixel of neither dot colour fails the test, so a misplaced dot is not quietly
// counted as dark.
int LightDots(CLoadingWaitDlg& popup) {
  vs::Bitmap pixels = vs::testing::WindowPixels(&popup);
  int light = 0;
  for (int i = 0; i < CLoadingWaitDlg::kDots; ++i) {
    const COLORREF c = pixels.GetPixel(CLoadingWaitDlg::kDotsX + CLoadingWaitDlg::kDotPitch * i + 1,
                                       CLoadingWaitDlg::kDotsY + 1);
    EXPECT_TRUE(c == CLoadingWaitDlg::kLightDot || c == CLoadingWaitDlg::kDarkDot) << "dot " << i;
    if (c == CLoadingWaitDlg::kLightDot) ++light;
  }
  return light;
}

TEST_F(PopUpTest, LoadingIndicatorLightsOneMoreDotEvery300MsAndStartsAgain) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, RECT{100, 100, 700, 500}, nullptr, 0));
  auto popup = std::make_unique<CLoadingWaitDlg>(&owner, context_.get());
  ASSERT_TRUE(popup->m_hWnd);
  PumpUntilIdle();
  RECT r;
  popup->GetWindowRect(&r);
  EXPECT_EQ(RectWidth(r), 260);  // the background picture's size
  EXPECT_EQ(RectHeight(r), 60);
  // The pop-up is centred on its owner, which is 600 by 400 at (100, 100): 100 + 340 / 2 = 270
  // across and 100 + 340 / 2 = 270 down.
  EXPECT_EQ(r.left, 100 + (600 - 260) / 2);
  EXPECT_EQ(r.top, 100 + (400 - 60) / 2);
  EXPECT_TRUE(popup->IsWindowVisible());
  EXPECT_EQ(LightDots(*popup), 0);
  // Seven states make a round, from no dot lit to all six, so a round takes 2100 ms. The last two
  // values show it going through 0 and starting again rather than stopping when full.
  for (int expected : {1, 2, 3, 4, 5, 6, 0, 1}) {
    vs::testing::Advance(300);
    PumpUntilIdle();
    EXPECT_EQ(popup->Step(), expected);
    EXPECT_EQ(LightDots(*popup), expected);
  }
  // Short of a period nothing moves.
  vs::testing::Advance(250);
  PumpUntilIdle();
  // The loop ended exactly on a tick, so 250 ms leaves the next one 50 ms away and the step stays
  // at the loop's last value, 1.
  EXPECT_EQ(popup->Step(), 1);
  // Keys never reach it: a press is swallowed before any handler.
  MSG key{popup->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(popup->PreTranslateMessage(&key));
  popup.reset();
  // Two whole periods, enough for a leftover timer to fire at least once after the window is gone.
  vs::testing::Advance(600);
  PumpUntilIdle();  // no timer is left for a destroyed window
}

TEST_F(PopUpTest, PaletteHoverPreviewsAndAClickChoosesTheCell) {
  // The grid has ten cells to a row, and these are the ends of the first row, the start of the
  // second, and the middle and end of the third. Cell 23 is column 3 of row 2, so its hot
  // rectangle starts 60 right of and 40 below kFirstCell.
  for (int cell : {0, 9, 10, 23, 29}) {
    CColorSelectDialog palette(RGB(1, 2, 3), FALSE, 200, 150, nullptr, context_.get());
    COLORREF hovered = 0;
    RECT hot{};
    const INT_PTR result = RunModal(palette, [&] {
      RECT r;
      palette.GetWindowRect(&r);
      EXPECT_EQ(r.left, 200);
      EXPECT_EQ(r.top, 150);
      const RECT c = CColorSelectDialog::CellRect(cell);
      MoveToWindow(&palette, c.left + 7, c.top + 7);
      PumpUntilIdle();
      // Both are copied while the pointer is still on the cell, because the hot rectangle is
      // emptied as soon as the pointer leaves the grid.
      hovered = palette.PreviewColor();
      hot = palette.HotRect();
      // The bar shows the hovered colour before any click, and keeps it
      // when the pointer leaves the grid.
      vs::Bitmap pixels = vs::testing::WindowPixels(&palette);
      EXPECT_EQ(pixels.GetPixel(CColorSelectDialog::kPreviewRect.left + 20, CColorSelectDialog::kPreviewRect.top + 7),
                CColorSelectDialog::Palette()[cell]);
      // The outer frame of the hot cell lies just outside HotRect, so it is looked for one pixel
      // to the left of it.
      EXPECT_EQ(pixels.GetPixel(hot.left - 1, hot.top + 7), CColorSelectDialog::kHotOuter);
      // A point of the palette outside the grid. The two pieces of state part here: the hot
      // rectangle becomes empty while the preview colour stays.
      MoveToWindow(&palette, 5, 140);
      PumpUntilIdle();
      EXPECT_TRUE(IsRectEmpty(palette.HotRect()));
      EXPECT_EQ(palette.PreviewColor(), CColorSelectDialog::Palette()[cell]);
      ClickWindow(&palette, c.left + 3, c.top + 3);
    });
    EXPECT_EQ(result, IDOK) << cell;
    EXPECT_EQ(hovered, CColorSelectDialog::Palette()[cell]);
    EXPECT_EQ(hot.left, CColorSelectDialog::kFirstCell.x + (cell % 10) * 20);
    EXPECT_EQ(hot.top, CColorSelectDialog::kFirstCell.y + (cell / 10) * 20);
    EXPECT_EQ(palette.ResultKind(), CColorSelectDialog::kPaletteColor);
    EXPECT_EQ(palette.ResultColor(), CColorSelectDialog::Palette()[cell]);
  }
}

TEST_F(PopUpTest, PaletteButtonsAndKeysGiveTheirKinds) {
  struct Case {
    BOOL allow_none;
    const char* action;
    INT_PTR result;
    int kind;
  };
  // Enter ends the palette with IDOK but leaves the kind at kNothing, so IDOK alone does not mean
  // that a colour was chosen; a caller has to look at ResultKind as well.
  for (const Case& c : {Case{TRUE, "none", IDOK, CColorSelectDialog::kNoColor},
                        Case{FALSE, "none", IDCANCEL, CColorSelectDialog::kNothing},  // disabled: only Escape ends it
                        Case{TRUE, "user", IDOK, CColorSelectDialog::kFreeColor},
                        Case{TRUE, "enter", IDOK, CColorSelectDialog::kNothing},
                        Case{TRUE, "escape", IDCANCEL, CColorSelectDialog::kNothing},
                        Case{TRUE, "close", IDCANCEL, CColorSelectDialog::kNothing}}) {
    CColorSelectDialog palette(RGB(9, 9, 9), c.allow_none, 10, 10, nullptr, context_.get());
    const INT_PTR result = RunModal(palette, [&] {
      EXPECT_EQ(palette.m_nonColor.IsWindowEnabled(), c.allow_none);
      const std::string a = c.action;
      if (a == "none") Click(palette.m_nonColor);
      if (a == "user") Click(palette.m_userColor);
      if (a == "close") Click(palette.m_close);
      if (a == "enter") vs::testing::PressKey(VK_RETURN);
      PumpUntilIdle();
      // Keeps DoModal from waiting for ever when the action did not end the palette, as with a
      // click on the disabled "none" button. It is also what carries out the "escape" case.
      if (!palette.EndRequested()) vs::testing::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, c.result) << c.action << " " << c.allow_none;
    EXPECT_EQ(palette.ResultKind(), c.kind) << c.action << " " << c.allow_none;
    if (c.kind == CColorSelectDialog::kNoColor) {
      EXPECT_EQ(palette.ResultColor(), CColorSelectDialog::kNone);
    }
  }
}

TEST_F(PopUpTest, PaletteShowsTheNoColourLabelInTheBar) {
  for (BOOL allow_none : {TRUE, FALSE}) {
    // Starts with kNone as the current colour, so the bar shows either the label or kNone painted
    // as an ordinary colour, depending on `allow_none`.
    CColorSelectDialog palette(CColorSelectDialog::kNone, allow_none, 10, 10, nullptr, context_.get());
    int red = 0, magenta = 0;
    RunModal(palette, [&] {
      vs::Bitmap pixels = vs::testing::WindowPixels(&palette);
      const RECT& bar = CColorSelectDialog::kPreviewRect;
      // Counts over the inside of the bar, leaving out its outermost pixels. Red is judged by a
      // range, so differing shades of the lettering count, while kNone has to match exactly.
      for (int y = bar.top + 1; y < bar.bottom - 1; ++y)
        for (int x = bar.left + 1; x < bar.right - 1; ++x) {
          const COLORREF p = pixels.GetPixel(x, y);
          if (GetRValue(p) > 160 && GetGValue(p) < 90 && GetBValue(p) < 90) ++red;
          if (p == CColorSelectDialog::kNone) ++magenta;
        }
      // Ends the dialog directly, since this test is about the drawing and ignores how the palette
      // was closed.
      palette.EndDialog(IDCANCEL);
    });
    if (allow_none) {
      EXPECT_GT(red, 10) << "the label is drawn in red";
      EXPECT_EQ(magenta, 0);
      EXPECT_EQ(palette.NoneLabel(), "None");  // the skin's text
    } else {
      EXPECT_EQ(red, 0);
      EXPECT_GT(magenta, 100) << "without the choice the bar is just the colour";
    }
  }
}

TEST_F(PopUpTest, BalloonTailButtonsChooseAndCloseKeepsTheTail) {
  struct Case {
    const char* action;
    INT_PTR result;
    int tail;
  };
  // The chooser starts at tail 1, so the three ways of leaving it without a choice must still give
  // 1. "center" gives 1 too, and only IDOK tells that choice from a cancelled one.
  for (const Case& c : {Case{"left", IDOK, 0}, Case{"center", IDOK, 1}, Case{"right", IDOK, 2},
                        Case{"close", IDCANCEL, 1}, Case{"escape", IDCANCEL, 1}, Case{"enter", IDCANCEL, 1}}) {
    CBalloonTailSelectDialog chooser(1, 300, 200, nullptr, context_.get());
    const INT_PTR result = RunModal(chooser, [&] { WorkTailChooser(chooser, c.action); });
    EXPECT_EQ(result, c.result) << c.action;
    EXPECT_EQ(chooser.Tail(), c.tail) << c.action;
  }
}

// Runs `act` on the modal dialog of class T once it is up (the choosers
// build their dialogs themselves).
template <class T>
void WhenModalOpens(std::function<void(T&)> act, int tries = 200) {
  // The dialog object is out of the test's reach, so it is recognised as the active window of type
  // T. No active window, or one of another type, makes the cast null and the task is posted again.
  // It has to be called before the chooser that blocks, and whatever `act` refers to must live
  // until that chooser returns.
  vs::PostThreadTask([act, tries] {
    CWnd* active = CWnd::FromHandle(GetActiveWindow());
    if (auto* dialog = dynamic_cast<T*>(active); dialog && dialog->IsWindowVisible()) {
      PumpUntilIdle();
      act(*dialog);
    } else if (tries > 0) {
      WhenModalOpens<T>(act, tries - 1);
    }
  });
}

TEST_F(PopUpTest, PickListChoosersAnswerWhatTheUserChose) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
  vs::AnsweringDialogService desktop;
  // The service is installed as a raw pointer to a local, so it is taken out again at the end of
  // the test, before `desktop` goes out of scope.
  vs::SetDialogService(&desktop);
  PickListPopups popups(&owner, context_.get());
  // kUntouched is put into the output before each call. Finding it there afterwards shows that a
  // cancelled chooser wrote nothing, not even the current colour.
  constexpr COLORREF kCurrent = RGB(10, 20, 30), kUntouched = RGB(1, 1, 1);
  struct Case {
    const char* action;
    BOOL none_allowed;
    bool desktop_ok;  // the desktop chooser's answer, when it opens
    bool chosen;
    COLORREF colour;
  } cases[] = {
      {"cell 23", TRUE, false, true, CColorSelectDialog::Palette()[23]},
      {"none", TRUE, false, true, CColorSelectDialog::kNone},
      {"none", FALSE, false, false, kUntouched},  // disabled: Escape ends it
      {"more colours", TRUE, true, true, RGB(0x12, 0x9A, 0xE0)},
      {"more colours", FALSE, false, false, kUntouched},  // the desktop chooser cancelled
      {"escape", TRUE, false, false, kUntouched},
      {"close", TRUE, false, false, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + (c.none_allowed ? " (none allowed)" : ""));
    // Requests are cleared for each row, so the count checked below belongs to this row alone.
    desktop.colour_requests.clear();
    // An answer is queued only when the desktop chooser is to say yes; the row with no answer
    // queued stands for the user cancelling it.
    if (c.desktop_ok) desktop.colour_answers.push_back({true, c.colour});
    WhenModalOpens<CColorSelectDialog>([&](CColorSelectDialog& palette) {
      RECT r;
      palette.GetWindowRect(&r);
      EXPECT_EQ(r.left, 140);
      EXPECT_EQ(r.top, 90);
      const std::string a = c.action;
      if (a == "cell 23") ClickWindow(&palette, CColorSelectDialog::CellRect(23).left + 3, CColorSelectDialog::CellRect(23).top + 3);
      if (a == "none") Click(palette.m_nonColor);
      if (a == "more colours") Click(palette.m_userColor);
      if (a == "close") Click(palette.m_close);
      PumpUntilIdle();
      if (!palette.EndRequested()) vs::testing::PressKey(VK_ESCAPE);
    });
    COLORREF colour = kUntouched;
    EXPECT_EQ(popups.ChooseColour(kCurrent, c.none_allowed, POINT{140, 90}, &colour), c.chosen);
    EXPECT_EQ(colour, c.colour);
    if (std::string(c.action) == "more colours") {
      ASSERT_EQ(desktop.colour_requests.size(), 1u) << "the desktop chooser opens for more colours";
      // The desktop chooser starts from the caller's current colour and belongs to the window the
      // pop-ups were made with, not to the palette that led to it.
      EXPECT_EQ(desktop.colour_requests[0].initial, kCurrent);
      EXPECT_EQ(desktop.colour_requests[0].owner, owner.m_hWnd);
    } else {
      EXPECT_TRUE(desktop.colour_requests.empty());
    }
  }
  // No place for the answer: nothing is chosen.
  WhenModalOpens<CColorSelectDialog>([&](CColorSelectDialog& palette) { Click(palette.m_nonColor); });
  // The same click as in the first "none" row, which reports a choice when there is somewhere to
  // put it.
  EXPECT_FALSE(popups.ChooseColour(kCurrent, TRUE, POINT{0, 0}, nullptr));

  // The tail chooser: a button chooses its tail; closing keeps the one there.
  struct TailCase {
    const char* action;
    bool chosen;
    int tail;
  } tails[] = {{"left", true, 0},    {"center", true, 1}, {"right", true, 2},
               {"close", false, 7}, {"escape", false, 7}, {"enter", false, 7}};
  for (const TailCase& c : tails) {
    SCOPED_TRACE(c.action);
    WhenModalOpens<CBalloonTailSelectDialog>(
        [&](CBalloonTailSelectDialog& chooser) { WorkTailChooser(chooser, c.action); });
    // No button gives 7 and the current tail passed in is 2. A 7 left afterwards therefore proves
    // that closing did not write to the output, which a 2 could not show.
    int tail = 7;
    EXPECT_EQ(popups.ChooseTail(2, POINT{300, 200}, &tail), c.chosen);
    EXPECT_EQ(tail, c.tail);
  }
  vs::SetDialogService(nullptr);
  owner.DestroyWindow();
}

// A program folder whose skin-control file names the shop pages given.
std::string FolderWithShops(const std::string& effects, const std::string& music) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side apart. Calls within one process share
  // the folder and each starts by deleting it, so a context made from an earlier call must no
  // longer need its files.
  const fs::path folder = fs::temp_directory_path() / ("vistrel_shops_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "skin_control");
  for (const char* entry : {"lang.xml", "skin", "rbg", "dialogs.xml"})
    fs::copy(fs::path(VISTREL_PROGRAM_DIR) / entry, folder / entry, fs::copy_options::recursive);
  std::ifstream in(fs::path(VISTREL_PROGRAM_DIR) / "skin_control" / "Vistrel_SkinControl(EN).xml");
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto replace = [&xml](const std::string& tag, const std::string& text) {
    // The start is moved past the tag and its two brackets: for VISTREL_BGM_SHOP, 16 letters plus
    // 2, so 18 characters. Only the text between the tags is replaced. Both tags must be present
    // in the file, and the new text goes in unescaped, so it has to be valid XML text as given.
    const auto a = xml.find("<" + tag + ">") + tag.size() + 2, b = xml.find("</" + tag + ">");
    xml.replace(a, b - a, text);
  };
  replace("VISTREL_EFFECT_SHOP", effects);
  replace("VISTREL_BGM_SHOP", music);
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before a context reads the folder.
  std::ofstream(folder / "skin_control" / "Vistrel_SkinControl(EN).xml") << xml;
  return folder.string() + "/";
}

TEST_F(PopUpTest, ShopButtonsOpenTheirPagesAndAlwaysClose) {
  struct Case {
    const char* effects;
    const char* music;
    bool effect_button;
    INT_PTR result;
    std::vector<std::string> opened;
  };
  // Different addresses for the two shops show that each button opens its own page. IDOK is
  // expected in every row because the click closes the dialog whether or not a page was opened.
  const Case cases[] = {
      {"https://shop.example/fx", "https://shop.example/music", true, IDOK, {"https://shop.example/fx"}},
      {"https://shop.example/fx", "https://shop.example/music", false, IDOK, {"https://shop.example/music"}},
      {"", "https://shop.example/music", true, IDOK, {}},        // empty text: nothing opens, still closes
      {"file:///etc/passwd", "", true, IDOK, {}},                // only web pages reach the opener
  };
  for (const Case& c : cases) {
    // The context is handed straight to the dialog and not installed, so the pages come from the
    // folder just written. The fixture's opener still records what is opened.
    AppContext shops(FolderWithShops(c.effects, c.music), "Vistrel");
    opened_.clear();
    CPopEftLink link(nullptr, &shops);
    const INT_PTR result = RunModal(link, [&] { Click(c.effect_button ? link.m_effectShop : link.m_musicShop); });
    EXPECT_EQ(result, c.result) << c.effects;
    EXPECT_EQ(opened_, c.opened) << c.effects;
  }
  // Close, Cancel and Escape end it without opening anything; Enter does nothing.
  for (const char* action : {"close", "cancel", "escape", "enter"}) {
    opened_.clear();
    CPopEftLink link(nullptr, context_.get());
    const INT_PTR result = RunModal(link, [&] {
      const std::string a = action;
      if (a == "close") Click(link.m_close);
      if (a == "cancel") Click(link.m_cancel);
      if (a == "escape") vs::testing::PressKey(VK_ESCAPE);
      if (a == "enter") {
        vs::testing::PressKey(VK_RETURN);
        PumpUntilIdle();
        // The key press has been fully handled by now, so the dialog being open proves that Enter
        // was ignored. The Escape that follows is needed for RunModal to return.
        EXPECT_FALSE(link.EndRequested());
        vs::testing::PressKey(VK_ESCAPE);
      }
    });
    EXPECT_EQ(result, IDCANCEL) << action;
    EXPECT_TRUE(opened_.empty()) << action;
  }
}

// Every pop-up's section of the skin-control file of every edition names
// the pop-up's own controls with their own kinds: nothing is skipped.
TEST_F(PopUpTest, EveryEditionsLayoutAppliesWhole) {
  for (const char* application : {"Vistrel(Purevine)", "Vistrel(EN)", "Vistrel(JP)"}) {
    AppContext edition(std::string(VISTREL_PROGRAM_DIR) + "/", application);
    // Creates the pop-up without a modal loop and captures stderr around the creation only. Any
    // message written in that time fails the check, and the captured text shows what was
    // complained about.
    auto check = [&](CBaseDialog& dialog, UINT id, const char* name) {
      ::testing::internal::CaptureStderr();
      const bool made = dialog.Create(id, nullptr);
      const std::string log = ::testing::internal::GetCapturedStderr();
      EXPECT_TRUE(made) << application << " " << name;
      EXPECT_EQ(log, "") << application << " " << name;
      // The window is destroyed before the next pop-up is created; after a failed creation there
      // is none to destroy.
      if (made) dialog.DestroyWindow();
    };
    CPopEftLink link(nullptr, &edition);
    check(link, CPopEftLink::kTemplateId, "shop link");
    CColorSelectDialog palette(0, TRUE, 0, 0, nullptr, &edition);
    check(palette, CColorSelectDialog::kTemplateId, "palette");
    CBalloonTailSelectDialog tail(0, 0, 0, nullptr, &edition);
    check(tail, CBalloonTailSelectDialog::kTemplateId, "balloon tail");
  }
}

}  // namespace
