// The edit control on the headless back-end, driven as a user would: typing,
// keys, the mouse, the clipboard, input method compositions, limits and
// scrolling; with the notices its parent hears and the pixels it paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/headless_backend.h"
#include "ctl/controls.h"
#include "ctl/edit.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

// The parent: counts the edit's notices.
class Form : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Form>& Map() {
    // The map is a function-local static, built on first use, and passes &CWnd::Map() as its base
    // so that messages other than WM_COMMAND keep their normal handling.
    static const vs::MessageMap<Form> map{{vs::OnMessage<&Form::OnCommand>(WM_COMMAND)}, &CWnd::Map()};
    return map;
  }
  LRESULT OnCommand(WPARAM w, LPARAM) {
    // The high word of wParam is the notice code and the low word the control's id. The id is
    // dropped, so notices from several edits of one test land in the same list.
    notices.push_back(HIWORD(w));
    return 0;
  }
  // Counts since the start of the test, as nothing clears the list: a later expectation includes
  // the earlier notices.
  int Count(UINT code) const { return static_cast<int>(std::count(notices.begin(), notices.end(), code)); }
  std::vector<UINT> notices;
};

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessUi();
    vs::RegisterStandardControls();
    ASSERT_TRUE(form_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr, 0));
  }
  void TearDown() override { StopHeadlessUi(); }
  // Ids run from 41, because the size is read after the push. A failed Create is reported with
  // EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value.
  CEdit* Make(DWORD style, const RECT& rect = RECT{10, 10, 310, 34}) {
    edits_.push_back(std::make_unique<CEdit>());
    CEdit* e = edits_.back().get();
    EXPECT_TRUE(e->Create(style | WS_VISIBLE | WS_TABSTOP, rect, &form_, 40 + static_cast<UINT>(edits_.size())));
    return e;
  }
  // The pair is (start, end) in UTF-16 units; equal numbers mean a bare caret with nothing
  // selected.
  static std::pair<int, int> Sel(CEdit* e) {
    int s = 0, t = 0;
    e->GetSel(s, t);
    return {s, t};
  }
  // Keys written as "S-Left", "C-Home", "Left", "C-c" (Ctrl+C).
  static void Keys(const std::string& script) {
    std::istringstream in(script);
    std::string k;
    while (in >> k) {
      bool shift = false, ctrl = false;
      std::string name = k;
      // Prefixes are peeled off one by one, so "S-C-Right" sets both flags and leaves "Right". The
      // size check keeps at least one character for the key itself.
      while (name.size() > 2 && (name.rfind("S-", 0) == 0 || name.rfind("C-", 0) == 0)) {
        (name[0] == 'S' ? shift : ctrl) = true;
        name = name.substr(2);
      }
      // A name not in this list falls through to its first letter in upper case, which is the
      // virtual key code of a letter: "c" becomes 'C'. A misspelt key name would therefore press a
      // letter key instead of failing.
      UINT vk = name == "Left" ? VK_LEFT : name == "Right" ? VK_RIGHT : name == "Home" ? VK_HOME : name == "End" ? VK_END
              : name == "Up" ? VK_UP : name == "Down" ? VK_DOWN : name == "Del" ? VK_DELETE : name == "Ins" ? VK_INSERT
              : name == "Back" ? VK_BACK : name == "Enter" ? VK_RETURN
              : static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
      // The modifiers go down before the key and come up in reverse order after it, so the next
      // word of the script starts with none held.
      if (shift) KeyDown(VK_SHIFT);
      if (ctrl) KeyDown(VK_CONTROL);
      PressKey(vk);
      if (ctrl) KeyUp(VK_CONTROL);
      if (shift) KeyUp(VK_SHIFT);
    }
  }
  vs::HeadlessBackend* Headless() { return dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend()); }
  Form form_;
  // Held by pointer so that a CEdit stays at its address when the vector grows; tests keep using
  // an earlier edit after making another.
  std::vector<std::unique_ptr<CEdit>> edits_;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndTellsTheParent) {
  CEdit* e = Make(0);
  ClickWindow(e, 5, 10);
  EXPECT_EQ(form_.Count(EN_SETFOCUS), 1);
  EXPECT_TRUE(Headless()->TextInputOn()) << "input methods are on while an edit has the keyboard";
  TypeText("Helo");
  // Left puts the caret at 3, between "Hel" and "o"; the missing "l" goes in there and leaves the
  // caret at 4. The five typed characters give five EN_CHANGE, the arrow none.
  Keys("Left");
  TypeText("l");
  EXPECT_EQ(e->GetWindowText(), "Hello");
  EXPECT_EQ(Sel(e), std::make_pair(4, 4));
  EXPECT_EQ(form_.Count(EN_CHANGE), 5);
  Keys("End Back Back");
  EXPECT_EQ(e->GetWindowText(), "Hel");
  // The text is UTF-8, but positions count UTF-16 units, so the caret goes from 3 to 5. One
  // Backspace has to take both units, or half a surrogate pair would stay behind.
  TypeText("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));
  Keys("Back");
  EXPECT_EQ(e->GetWindowText(), "Hel") << "Backspace removes the whole character";
  // The text shows: dark pixels appear where it is written.
  vs::Bitmap pixels = WindowPixels(e);
  int dark = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 24; ++y) dark += GetRValue(pixels.GetPixel(x, y)) < 100;
  EXPECT_GT(dark, 10);
  form_.SetFocus();
  EXPECT_EQ(form_.Count(EN_KILLFOCUS), 1);
  EXPECT_FALSE(Headless()->TextInputOn());
}

TEST_F(EditTest, ShiftArrowsAndMouseSelect) {
  CEdit* e = Make(0);
  // The words lie at 0-5, 6-11 and 12-17; the selections expected below are built from these
  // offsets.
  e->SetWindowText("Hello brave world");
  ClickWindow(e, 290, 10);  // after the last character
  struct Case {
    const char* keys;
    std::pair<int, int> sel;
  };
  // The rows run in order, each starting from the selection the row before left. "S-Home" gives
  // {0, 6} because the anchor is still at 6 from the word selection two rows earlier, so a row
  // can't be moved or removed alone.
  const Case cases[] = {
      {"S-Left S-Left S-Left S-Left S-Left", {12, 17}},
      {"Left", {12, 12}},              // collapses to the start of the selection
      {"C-Left", {6, 6}},              // to the start of the previous word
      {"S-C-Right", {6, 11}},          // to the end of the word, selecting
      {"S-End", {6, 17}},
      {"S-Home", {0, 6}},
      {"C-a", {0, 17}},
      {"Right", {17, 17}},
  };
  for (const Case& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(Sel(e), c.sel) << c.keys;
  }
  // Drag from the start of "brave" to past its end; Shift+click extends;
  // a double click takes a word.
  RECT caret;
  // The caret is placed at each end of "brave" just to read its x position, so the drag doesn't
  // depend on the font's character widths.
  e->SetSel(6, 6);
  caret = e->CaretRect();
  POINT from{caret.left + 1, 12};
  e->SetSel(11, 11);
  caret = e->CaretRect();
  POINT to{caret.left, 12};
  MoveToWindow(e, from.x, from.y);
  MouseDown();
  MoveToWindow(e, to.x, to.y);
  MouseUp();
  EXPECT_EQ(Sel(e), std::make_pair(6, 11));
  // The anchor of the drag, 6, is kept; the click beyond the text moves the other end to 17.
  KeyDown(VK_SHIFT);
  ClickWindow(e, 290, 12);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(Sel(e), std::make_pair(6, 17));
  // One move, then two presses with no move or clock advance between them, which makes the second
  // a double click. The extra 3 pixels put it inside the "b".
  MoveToWindow(e, from.x + 3, from.y);
  MouseDown();
  MouseUp();
  MouseDown();
  MouseUp();
  EXPECT_EQ(Sel(e), std::make_pair(6, 11)) << "double click";
  // The selection band shows in the selection colour, only over the word.
  vs::Bitmap pixels = WindowPixels(e);
  // from.x is one pixel right of the caret, so the band starts at from.x - 1, the word's left
  // edge. A single selection-coloured pixel elsewhere fails the test.
  int band = 0, outside = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 300; ++x)
      (x >= from.x - 1 && x <= to.x ? band : outside) += pixels.GetPixel(x, y) == RGB(0x2F, 0x8A, 0xE5);
  EXPECT_GT(band, 30);
  EXPECT_EQ(outside, 0);
}

TEST_F(EditTest, ClipboardCutCopyPasteAndUndo) {
  CEdit* e = Make(0);
  CEdit* other = Make(0, RECT{10, 50, 310, 74});
  e->SetWindowText("alpha beta");
  ClickWindow(e, 290, 10);
  // From the end at 10 back to the word's start at 6. The copy leaves this selection standing, and
  // the cut that follows relies on it.
  Keys("S-C-Left");
  Keys("C-c");
  EXPECT_EQ(vs::GetClipboardText(), "beta");
  Keys("C-x");
  EXPECT_EQ(e->GetWindowText(), "alpha ");
  Keys("Home C-v");
  EXPECT_EQ(e->GetWindowText(), "betaalpha ");
  // Undo takes back the paste alone; the cut before it stays done.
  Keys("C-z");
  EXPECT_EQ(e->GetWindowText(), "alpha ");
  vs::SetClipboardText("line one\r\nline two");
  ClickWindow(other, 5, 10);
  // Shift+Insert pastes and Shift+Delete cuts, like Ctrl+V and Ctrl+X.
  Keys("S-Ins");
  EXPECT_EQ(other->GetWindowText(), "line one line two") << "one line keeps one line";
  Keys("S-Home S-Del");
  EXPECT_EQ(other->GetWindowText(), "");
  EXPECT_EQ(vs::GetClipboardText(), "line one line two");
}

TEST_F(EditTest, LimitDigitsOnlyAndReadOnly) {
  CEdit* e = Make(0);
  e->SetLimitText(5);
  ClickWindow(e, 5, 10);
  // Five characters fit; "f" and "g" are refused, one EN_MAXTEXT for each.
  TypeText("abcdefg");
  EXPECT_EQ(e->GetWindowText(), "abcde");
  EXPECT_EQ(form_.Count(EN_MAXTEXT), 2) << "each refused key is told";
  vs::SetClipboardText("XYZ");
  // Replacing the selected "a" frees one place of the five, so just the "X" of "XYZ" goes in. The
  // shortened paste adds a single notice, not one per lost character.
  Keys("Home S-Right C-v");
  EXPECT_EQ(e->GetWindowText(), "Xbcde") << "a paste takes what fits in place of the selection";
  EXPECT_EQ(form_.Count(EN_MAXTEXT), 3);
  CEdit* digits = Make(ES_NUMBER, RECT{10, 50, 110, 74});
  ClickWindow(digits, 5, 10);
  // Typing keeps 1, 2 and 3; the paste is filtered in the same way, dropping the "x" and adding 4
  // and 5.
  TypeText("1a2 3");
  vs::SetClipboardText("4x5");
  Keys("C-v");
  EXPECT_EQ(digits->GetWindowText(), "12345");
  CEdit* fixed = Make(ES_READONLY, RECT{10, 90, 110, 114});
  fixed->SetWindowText("keep");
  ClickWindow(fixed, 5, 10);
  TypeText("x");
  Keys("C-a C-c");
  EXPECT_EQ(vs::GetClipboardText(), "keep") << "a read-only edit still copies";
  // Undo is tried as well, since it could otherwise take back the text set by the program.
  Keys("C-a C-x Back Del C-v C-z");
  EXPECT_EQ(fixed->GetWindowText(), "keep");
  EXPECT_FALSE(Headless()->TextInputOn());
}

TEST_F(EditTest, KoreanAndJapaneseCompositionsCommitIntoTheText) {
  CEdit* e = Make(0);
  ClickWindow(e, 5, 10);
  TypeText("A");
  vs::Bitmap before = WindowPixels(e);
  // A step replaces the composition before it, so at the end it holds the last syllable, not
  // three.
  for (const char* step : {"\xE3\x85\x8E", "\xED\x95\x98", "\xED\x95\x9C"}) Compose(step);  // ㅎ 하 한
  EXPECT_EQ(e->GetWindowText(), "A") << "a composition is not text yet";
  EXPECT_EQ(vs::GetCompositionText(e->m_hWnd), "\xED\x95\x9C");
  vs::Bitmap composing = WindowPixels(e);
  int changed = 0;
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 24; ++y) changed += before.GetPixel(x, y) != composing.GetPixel(x, y);
  EXPECT_GT(changed, 20) << "the composition shows at the caret";
  // Typed text is what commits: it ends the composition and goes in at the caret once.
  TypeText("\xED\x95\x9C");  // 한 committed
  for (const char* step : {"\xE3\x84\xB1", "\xEA\xB8\x80"}) Compose(step);  // ㄱ 글
  TypeText("\xEA\xB8\x80");
  EXPECT_EQ(e->GetWindowText(), "A\xED\x95\x9C\xEA\xB8\x80");  // A한글
  for (const char* step : {"\xE3\x81\x8B", "\xE3\x81\x8B\xE3\x82\x93", "\xE6\xBC\xA2\xE5\xAD\x97"}) Compose(step);
  Compose("");  // cancelled: nothing is typed
  EXPECT_EQ(e->GetWindowText(), "A\xED\x95\x9C\xEA\xB8\x80");
  for (const char* step : {"\xE3\x81\x8B", "\xE3\x81\x8B\xE3\x82\x93", "\xE6\xBC\xA2\xE5\xAD\x97"}) Compose(step);  // か かん 漢字
  TypeText("\xE6\xBC\xA2\xE5\xAD\x97");
  EXPECT_EQ(e->GetWindowText(), "A\xED\x95\x9C\xEA\xB8\x80\xE6\xBC\xA2\xE5\xAD\x97");  // A한글漢字
  // Five UTF-16 units: one for "A" and one for each of the four Korean and Japanese characters,
  // though these take three bytes each in UTF-8.
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));
  EXPECT_EQ(vs::GetCompositionText(e->m_hWnd), "");
  // The input method's window follows the caret.
  RECT caret = e->CaretRect();
  // CaretRect is in client coordinates while the back-end's caret rectangle is compared in screen
  // coordinates.
  e->ClientToScreen(&caret);
  EXPECT_EQ(Headless()->TextInputCaret().left, caret.left);
}

TEST_F(EditTest, MultiLineScrollsWithItsBarAndKeepsEnterInADialog) {
  CEdit* e = Make(ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, RECT{10, 10, 210, 70});
  ClickWindow(e, 5, 5);
  // Read from the control because it depends on the font height; the numbers below are derived
  // from it.
  int visible = e->VisibleLines();
  ASSERT_GE(visible, 2);
  for (int i = 0; i < visible + 3; ++i) {
    TypeText("line " + std::to_string(i));
    PressKey(VK_RETURN);
  }
  EXPECT_EQ(e->GetLineCount(), visible + 4);
  EXPECT_EQ(e->GetFirstVisibleLine(), 4);
  EXPECT_GE(form_.Count(EN_VSCROLL), 1) << "the view scrolled";
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(e->m_hWnd, SB_VERT, &si));
  // The bar's range is in lines counted from 0, so its maximum is the line count less one.
  EXPECT_EQ(si.nMax, visible + 3);
  EXPECT_EQ(si.nPos, 4);
  Keys("C-Home");
  EXPECT_EQ(e->GetFirstVisibleLine(), 0);
  Keys("Down Down S-Down");
  EXPECT_EQ(e->LineFromChar(-1), 3);
  EXPECT_EQ(e->Text().substr(0, 7), "line 0\n");
  // Its own bar scrolls it.
  e->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(e->GetFirstVisibleLine(), 1);
  // Long lines wrap at the width.
  CEdit* wrap = Make(ES_MULTILINE, RECT{220, 10, 300, 200});
  // Without a line break in the text, more than two lines can come from wrapping alone.
  wrap->SetWindowText("the quick brown fox jumps over the lazy dog");
  EXPECT_GT(wrap->GetLineCount(), 2);
}

}  // namespace
