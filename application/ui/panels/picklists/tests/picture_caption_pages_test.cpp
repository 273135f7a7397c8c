// The balloon and action pages' own parts headless: the preview following
// the list's selection (also when a spin button turns the page), the tail
// chooser and the balloon colour through answering pop-ups, each as the
// button's click opens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "config/effect_folders.h"
#include "model/tests/effect_file_builder.h"
#include "ui/panels/picklists/list_ctrl_text_action.h"
#include "ui/panels/picklists/list_ctrl_text_balloon.h"
#include "ui/panels/picklists/tests/pick_list_fixture.h"

using namespace pick_list_test;
using namespace vs::testing;

namespace {

// Answers the pop-ups from queues (nothing chosen when empty) and keeps
// where each was opened.
class AnsweringChoosers : public PickListChoosers {
 public:
  std::deque<int> tails;
  std::deque<COLORREF> colours;
  std::vector<POINT> opened_at;
  std::vector<BOOL> none_allowed;
  // The position and the none flag are recorded before the queue is looked at, so a pop-up closed
  // without a choice still counts as opened. In that case the call returns false and leaves
  // *colour untouched.
  bool ChooseColour(COLORREF, BOOL none, POINT at, COLORREF* colour) override {
    opened_at.push_back(at);
    none_allowed.push_back(none);
    if (colours.empty()) return false;
    *colour = colours.front();
    colours.pop_front();
    return true;
  }
  void Tell(const std::string& text) override { told.push_back(text); }
  std::vector<std::string> told;
  bool ChooseTail(int, POINT at, int* tail) override {
    opened_at.push_back(at);
    if (tails.empty()) return false;
    *tail = tails.front();
    tails.pop_front();
    return true;
  }
};

class PictureCaptionPages : public PickListTest {
 protected:
  // Clicks the middle of the button's client area and pumps the messages until idle, so the checks
  // that follow a call see what the click led to, including the answer taken from the choosers'
  // queue.
  void ClickButton(CWnd& button) {
    Advance(600);
    RECT r;
    button.GetClientRect(&r);
    ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
    PumpUntilIdle();
  }
  // The place a pop-up is expected at, in screen coordinates as GetWindowRect gives them: two
  // pixels past the button's right edge, level with its top.
  static POINT RightOf(CWnd& button) {
    RECT r;
    button.GetWindowRect(&r);
    return POINT{r.right + 2, r.top};
  }
  // Pages keep working with this object through the pointer given to SetChoosers. As a fixture
  // member it outlives the pages, which are locals of the test bodies.
  AnsweringChoosers choosers_;
};

// Joins the entry's data name and the tail number: a data name "b" with tail 2 gives "b/b_2.epn".
std::string BalloonPicture(const CDefineEffect& library, int entry, int tail) {
  const std::string data = library.GetDataName(TEXT_BALLOON, entry);
  return data + "/" + data + "_" + std::to_string(tail) + ".epn";
}

}  // namespace

TEST_F(PictureCaptionPages, TheTailChooserSetsTheTailAndTheShownBalloonsPicture) {
  CListCtrlTextBalloon page;
  page.SetChoosers(&choosers_);
  Open(page);
  ASSERT_GE(page.ItemCount(), 3);
  ASSERT_NE(page.m_tailButton.m_hWnd, nullptr);
  EXPECT_EQ(page.m_preview.PictureFile(), BalloonPicture(*library_, 0, 0));
  ClickItem(page, 2);  // the preview follows the selection
  // The cases run in order on one page and build on each other: the second gives no answer and
  // expects tail 1, which is what the first one left.
  struct Case {
    const char* what;
    std::deque<int> answers;
    int tail;
  } cases[] = {
      {"centre", {1}, 1},
      {"closed without a choice: kept", {}, 1},
      {"right", {2}, 2},
      {"left", {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choosers_.tails = c.answers;
    // Cleared for each case, so the size check below proves that this one click opened exactly one
    // pop-up.
    choosers_.opened_at.clear();
    ClickButton(page.m_tailButton);
    ASSERT_EQ(choosers_.opened_at.size(), 1u);
    EXPECT_EQ(choosers_.opened_at[0].x, RightOf(page.m_tailButton).x);
    EXPECT_EQ(choosers_.opened_at[0].y, RightOf(page.m_tailButton).y);
    EXPECT_EQ(page.Tail(), c.tail);
    EXPECT_EQ(page.m_preview.PictureFile(), BalloonPicture(*library_, 2, c.tail));
    // The item is picked again before its template is read, so the case covers the tail that a
    // pick puts on the clip as well as the one the page and the preview hold.
    ClickItem(page, 2);
    EXPECT_EQ(page.TemplateAt(2)->GetBalloonTail(), c.tail);
  }
}

TEST_F(PictureCaptionPages, TheBalloonColourIsChosenWithoutNoneAndTintsThePreview) {
  CListCtrlTextBalloon page;
  page.SetChoosers(&choosers_);
  Open(page);
  ASSERT_NE(page.m_thirdColor.m_hWnd, nullptr);
  EXPECT_EQ(page.m_preview.m_nTint, -1) << "untinted until a colour is chosen";
  // The colour and the tint are expected separately because they differ at the start: the page
  // reports white, 0xFFFFFF, while the preview's tint is still -1. In the last case the chooser
  // answers 0xFF00FF, and both keep the 0x3366CC of the case before.
  struct Case {
    const char* what;
    std::deque<COLORREF> answers;
    COLORREF colour;
    int tint;
  } cases[] = {
      {"nothing chosen", {}, 0xFFFFFF, -1},
      {"a colour", {0x3366CC}, 0x3366CC, 0x3366CC},
      {"none refused", {0xFF00FF}, 0x3366CC, 0x3366CC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choosers_.colours = c.answers;
    choosers_.none_allowed.clear();
    ClickButton(page.m_thirdColor);
    ASSERT_EQ(choosers_.none_allowed.size(), 1u);
    EXPECT_FALSE(choosers_.none_allowed[0]);
    EXPECT_EQ(page.BalloonColour(), c.colour);
    EXPECT_EQ(page.m_preview.m_nTint, c.tint);
    ClickItem(page, 0);
    EXPECT_EQ(page.TemplateAt(0)->GetFillColor(), c.colour);
  }
}

TEST_F(PictureCaptionPages, ThePreviewShowsTheSelectedEntryAlsoAfterATurnOfThePage) {
  // Seven entries of each kind (a page shows five), each with its own offsets.
  EffectFolder folder;
  folder.CopyGenerated();
  for (int code : {static_cast<int>(TEXT_BALLOON), static_cast<int>(TEXT_ACTION)}) {
    CDefineEffect generated(std::string(VISTREL_PROGRAM_DIR) + "/");
    generated.LoadEffectLibrary();
    // Numbering goes on from the entries already there, so with three of them the loop adds
    // extra_3 to extra_6 and leaves the first three as they are.
    for (int n = generated.Count(code); n < 7; ++n) {
      ClipFileRecipe clip_file;
      clip_file.minor = code / 100;
      clip_file.texts[0] = "Extra " + std::to_string(n);
      clip_file.texts[1] = "extra_" + std::to_string(n) + ".lca";
      // The added entries borrow the data names of existing ones in turn, so entry 4 of a kind
      // that had three uses the data of entry 1. This needs at least one generated entry, or the
      // remainder would divide by zero.
      clip_file.texts[3] = generated.GetDataName(code, n % generated.Count(code));
      // Borrowed data names repeat, so the picture alone cannot tell such entries apart. The
      // offsets can: entry 6 gets 16 and 26, entry 5 gets 15 and 25.
      clip_file.values[3] = 10 + n;
      clip_file.values[4] = 20 + n;
      clip_file.id = 9000 + code + n;
      clip_file.thumbnail = PackedDib24(85, 63, 40, 80, 120);
      ASSERT_TRUE(vs::WriteFileAtomically(EffectFolderPath(folder.Path(), code) + clip_file.texts[1], BuildClipFile(clip_file)));
    }
  }
  UseLibrary(folder.Path());
  struct Case {
    const char* what;
    bool action;
    int entry;
  } cases[] = {{"action entry 2", true, 2}, {"action entry 6", true, 6}, {"balloon entry 1", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CListCtrlTextAction action;
    CListCtrlTextBalloon balloon;
    // Both pages are constructed but only the chosen one is opened. The cast gives the two arms a
    // common type, so the reference binds to the page itself.
    CPictureCaptionPage& page = c.action ? static_cast<CPictureCaptionPage&>(action) : balloon;
    Open(page);
    const int category = page.Info().category;
    ASSERT_EQ(page.ItemCount(), 7);
    CListSpin& strip = page.Strip();
    while (c.entry >= strip.PageStart() + CListSpin::kPerPage) ClickButton(strip.RightButton());
    ClickItem(page, c.entry);
    // Takes the entry as a parameter because it serves twice, before and after the page turn. A
    // balloon is expected with tail 0, as no tail is chosen here, and only its vertical offset
    // comes from the library.
    auto expect_entry = [&](int entry) {
      EXPECT_EQ(page.ShownEntry(), entry);
      if (c.action) {
        EXPECT_EQ(page.m_preview.PictureFile(), library_->GetDataName(category, entry));
        EXPECT_EQ(page.m_preview.m_nHOffset, library_->GetTextActionValue1(entry));
        EXPECT_EQ(page.m_preview.m_nVOffset, library_->GetTextActionValue2(entry));
        EXPECT_EQ(page.m_preview.m_nCaptionType, CZRTextImgPosiCtrl::kCaptionBeside);
      } else {
        EXPECT_EQ(page.m_preview.PictureFile(), BalloonPicture(*library_, entry, 0));
        EXPECT_EQ(page.m_preview.m_nVOffset, library_->GetValue(category, entry, 4));
        EXPECT_EQ(page.m_preview.m_nHOffset, 0);
      }
    };
    expect_entry(c.entry);
    // Turning the page moves the selection with it; the preview shows the
    // selected item, not the first one shown.
    CKubSkinBtn& turn = strip.PageStart() > 0 ? strip.LeftButton() : strip.RightButton();
    // Checked first because a click on a disabled button would turn nothing, and the failure would
    // then seem to lie in the preview.
    ASSERT_TRUE(turn.IsWindowEnabled());
    const int start = strip.PageStart();
    ClickButton(turn);
    ASSERT_NE(strip.PageStart(), start);
    ASSERT_GE(page.SelectedIndex(), 0);
    ASSERT_NE(page.SelectedIndex(), strip.PageStart()) << "a case that tells the two apart";
    expect_entry(page.SelectedIndex());
    // The page objects are locals of this pass, so the window is destroyed while its object still
    // exists.
    page.DestroyWindow();
  }
}
