// List boxes, combo boxes with their drop-down list, up-down controls with a
// buddy, the file and colour dialogs through the answering stand-in, pointer
// confinement and the desktop's font families.
#include <gtest/gtest.h>

#include "backend/headless_backend.h"
#include "ctl/combo_box.h"
#include "ctl/controls.h"
#include "ctl/edit.h"
#include "ctl/file_dialog.h"
#include "ctl/spin_button.h"
#include "gfx/font_list.h"
#include "win/message_map.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

// A parent window that records what its child controls report, in order of arrival, so that tests
// can compare whole sequences.
class Form : public CWnd {
 public:
  struct Notice {
    UINT id, code;
  };
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Form>& Map() {
    static const vs::MessageMap<Form> map{{
        vs::OnMessage<&Form::OnCommand>(WM_COMMAND),
        vs::OnMessage<&Form::OnNotify>(WM_NOTIFY),
        vs::OnScroll<&Form::OnScroll>(WM_VSCROLL),
    }, &CWnd::Map()};
    return map;
  }
  LRESULT OnCommand(WPARAM w, LPARAM) {
    // WM_COMMAND packs the control id in the low word and the notification code in the high word.
    notices.push_back({LOWORD(w), HIWORD(w)});
    return 0;
  }
  LRESULT OnNotify(WPARAM, LPARAM l) {
    // Each WM_NOTIFY is read as NMUPDOWN without a look at its code, so only an up-down control
    // may send one to this form.
    auto* n = reinterpret_cast<NMUPDOWN*>(l);
    // Recorded before the answer is given, so refused steps appear in deltas too.
    deltas.push_back({n->iPos, n->iDelta});
    return refuse ? 1 : 0;
  }
  // Only WM_VSCROLL is mapped; a control with UDS_HORZ would leave positions empty.
  void OnScroll(UINT code, UINT pos, HWND) { positions.push_back(static_cast<int>(pos)); }
  std::vector<UINT> Codes(UINT id) const {
    std::vector<UINT> out;
    for (const Notice& n : notices)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  std::vector<Notice> notices;
  std::vector<std::pair<int, int>> deltas;
  std::vector<int> positions;
  // While true, OnNotify answers 1 and the spin control drops the step.
  bool refuse = false;
};

class ChoosersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessUi();
    // The control classes have to be registered before a test creates a control of that class.
    vs::RegisterStandardControls();
    ASSERT_TRUE(form_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 600, 500}, nullptr, 0));
  }
  void TearDown() override {
    // The service is a local of a test body; clearing it here also covers a test that an ASSERT
    // ended early.
    vs::SetDialogService(nullptr);
    StopHeadlessUi();
  }
  Form form_;
};

TEST_F(ChoosersTest, DropListOpensBelowChoosesAndClosesOnAClickOutside) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, RECT{20, 20, 220, 120}, &form_, 7));
  for (const char* s : {"Arial", "Dotum", "Gothic", "Tahoma"}) combo.AddString(s);
  RECT face;
  combo.GetClientRect(&face);
  EXPECT_EQ(RectHeight(face), combo.FaceHeight()) << "the height given is the open list's";
  // The rectangle runs from 20 to 120, so 100 is shared between the closed face and the list.
  EXPECT_EQ(combo.ListHeight(), 100 - combo.FaceHeight());
  ClickWindow(&combo, 100, 8);
  ASSERT_TRUE(combo.GetDroppedState());
  RECT list, below;
  combo.DroppedList()->GetParent()->GetWindowRect(&list);
  combo.GetWindowRect(&below);
  EXPECT_EQ(list.top, below.bottom);
  EXPECT_EQ(list.left, below.left);
  int row = combo.DroppedList()->GetItemHeight();
  // Two and a half rows down is the middle of the third row, entry 2, away from the row borders.
  ClickWindow(combo.DroppedList(), 30, row * 2 + row / 2);
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetWindowText(), "Gothic");
  // The choice is reported before the list closes.
  EXPECT_EQ(form_.Codes(7), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}));
  // Keys: Down and Up step while closed; F4 opens, Escape closes unchanged.
  form_.notices.clear();
  PressKey(VK_DOWN);
  // From entry 2 to 3, the last of four, so the next Down has nowhere to go.
  EXPECT_EQ(combo.GetCurSel(), 3);
  PressKey(VK_DOWN);
  EXPECT_EQ(combo.GetCurSel(), 3) << "stays at the end";
  PressKey(VK_F4);
  ASSERT_TRUE(combo.GetDroppedState());
  PressKey(VK_UP);
  // Up moved only the open list's choice; Escape drops it and the combo stays on 3. With Return,
  // below, the same move is kept and gives 2.
  PressKey(VK_ESCAPE);
  EXPECT_EQ(combo.GetCurSel(), 3);
  PressKey(VK_F4);
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  EXPECT_EQ(combo.GetCurSel(), 2);
  // A click elsewhere closes the list without a choice.
  ClickWindow(&combo, 100, 8);
  ASSERT_TRUE(combo.GetDroppedState());
  Click(550, 450);
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 2);
  // The search ignores case, and -1 starts it at the first entry.
  EXPECT_EQ(combo.FindStringExact(-1, "tahoma"), 3);
}

TEST_F(ChoosersTest, AClickOnTheCurrentEntryClosesTheListUnchanged) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, RECT{20, 20, 220, 120}, &form_, 7));
  for (const char* s : {"Arial", "Dotum", "Gothic"}) combo.AddString(s);
  combo.SetCurSel(1);
  ClickWindow(&combo, 100, 8);
  ASSERT_TRUE(combo.GetDroppedState());
  const int row = combo.DroppedList()->GetItemHeight();
  // The middle of the second row, which is entry 1 and already current, so no CBN_SELCHANGE is
  // expected.
  ClickWindow(combo.DroppedList(), 30, row + row / 2);
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(form_.Codes(7), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

// Dialog templates give combo boxes WS_VSCROLL for their lists.
TEST_F(ChoosersTest, AComboBoxsScrollBarIsItsDropListsNotBesideItsFace) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_VSCROLL, RECT{20, 20, 220, 120}, &form_, 9));
  // Ten entries are meant to need more height than the list has, so that its scroll bar takes up
  // room.
  for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) combo.AddString(s);
  RECT face, window;
  combo.GetClientRect(&face);
  combo.GetWindowRect(&window);
  EXPECT_EQ(RectWidth(face), RectWidth(window)) << "a scroll bar beside the closed face";
  // The combo itself has lost the style; the open list carries it instead, as checked below.
  EXPECT_EQ(combo.GetStyle() & WS_VSCROLL, 0u);
  ClickWindow(&combo, 100, 8);
  ASSERT_TRUE(combo.GetDroppedState());
  EXPECT_NE(combo.DroppedList()->GetStyle() & WS_VSCROLL, 0u);
  RECT list;
  combo.DroppedList()->GetClientRect(&list);
  EXPECT_EQ(RectWidth(list), RectWidth(window) - GetSystemMetrics(SM_CXVSCROLL)) << "the open list scrolls";
  PressKey(VK_ESCAPE);
}

TEST_F(ChoosersTest, DropDownComboHasAnEditFieldAndAnArrow) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{20, 20, 220, 140}, &form_, 8));
  ASSERT_NE(combo.EditField(), nullptr);
  for (const char* s : {"10", "12", "14"}) combo.AddString(s);
  ClickWindow(&combo, 20, 8);  // the text part: no list
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(GetFocus(), combo.EditField()->m_hWnd);
  // 13 matches none of the entries, so nothing is current, and the Down that follows goes to entry
  // 0.
  TypeText("13");
  EXPECT_EQ(combo.GetWindowText(), "13");
  EXPECT_EQ(form_.Codes(8).back(), static_cast<UINT>(CBN_EDITCHANGE));
  PressKey(VK_DOWN);  // the edit field's Down works the combo
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetWindowText(), "10");
  RECT arrow = combo.ArrowRect();
  ClickWindow(&combo, (arrow.left + arrow.right) / 2, 8);
  EXPECT_TRUE(combo.GetDroppedState());
  // The press must not close the list as an outside click and then open it again as an arrow
  // click.
  ClickWindow(&combo, (arrow.left + arrow.right) / 2, 8);
  EXPECT_FALSE(combo.GetDroppedState()) << "the arrow closes what it opened";
}

TEST_F(ChoosersTest, UpDownStepsItsBuddyAndRepeatsOnTheClock) {
  CEdit buddy;
  // Created before the spin control, because UDS_AUTOBUDDY looks for its buddy while the control
  // is being created.
  ASSERT_TRUE(buddy.Create(WS_VISIBLE | ES_NUMBER, RECT{20, 20, 120, 44}, &form_, 30));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                          RECT{0, 0, 16, 24}, &form_, 31));
  EXPECT_EQ(spin.GetBuddy(), &buddy);
  // Replaces the default range of 100 to 0, in which the up arrow would count downwards.
  spin.SetRange32(0, 10);
  spin.SetPos32(5);
  EXPECT_EQ(buddy.GetWindowText(), "5");
  RECT b, s;
  buddy.GetWindowRect(&b);
  spin.GetWindowRect(&s);
  // The buddy gave up 16 of its 100 pixels, so the control fits within the buddy's old outline.
  EXPECT_EQ(s.left, b.right) << "sits at the buddy's right edge";
  EXPECT_EQ(RectHeight(s), RectHeight(b));
  // The control is 24 high and splits at 12, so y = 4 is the up arrow and y = 20, used later, the
  // down arrow.
  MoveToWindow(&spin, 8, 4);  // the up arrow
  MouseDown();
  EXPECT_EQ(spin.GetPos32(), 6);
  Advance(490, 10);
  // 490 ms after the press the 500 ms delay is still running, so only the step of the press itself
  // counts.
  EXPECT_EQ(spin.GetPos32(), 6);
  Advance(20, 10);
  // At 510 ms the first delay has ended and has stepped once.
  EXPECT_EQ(spin.GetPos32(), 7);
  Advance(200, 10);
  // By 710 ms the repeats at 600 and 700 ms have added two.
  EXPECT_EQ(spin.GetPos32(), 9);
  Advance(500, 10);
  MouseUp();
  // The later ticks find the position at its limit, and without UDS_WRAP it stays there.
  EXPECT_EQ(spin.GetPos32(), 10) << "kept in the range";
  EXPECT_EQ(buddy.GetWindowText(), "10");
  ASSERT_GE(form_.deltas.size(), 2u);
  // SetPos32 sends no UDN_DELTAPOS, so the first entry belongs to the press: from 5, one up.
  EXPECT_EQ(form_.deltas[0], std::make_pair(5, 1)) << "UDN_DELTAPOS carries the position before and the step";
  EXPECT_EQ(form_.positions.front(), 6);
  // The parent can refuse a step; the buddy's arrow keys step too.
  form_.refuse = true;
  ClickWindow(&spin, 8, 20);
  EXPECT_EQ(spin.GetPos32(), 10);
  form_.refuse = false;
  buddy.SetFocus();
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  // Two accepted Down keys take 10 to 8; the refused click left no trace in the position.
  EXPECT_EQ(spin.GetPos32(), 8);
}

TEST_F(ChoosersTest, FileAndColourDialogsAskTheServiceAndReadBackItsAnswer) {
  vs::AnsweringDialogService service;
  vs::SetDialogService(&service);
  // A single answer is queued: accepted, two paths, filter 2. The save dialog further on finds
  // none left.
  service.file_answers.push_back({true, {"/media/a.mp4", "/media/b.avi"}, 2});
  CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                   "All media|*.avi;*.mp4;*.jpg|Movies|*.avi;*.mp4|Pictures|*.jpg||", &form_);
  open.m_ofn.nFilterIndex = 1;
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathNames(), (std::vector<std::string>{"/media/a.mp4", "/media/b.avi"}));
  // nFilterIndex counts from 1, so 2 is the Movies pair, found at index 1 in the request's
  // filters.
  EXPECT_EQ(open.m_ofn.nFilterIndex, 2u) << "the filter in use is read back";
  ASSERT_EQ(service.file_requests.size(), 1u);
  const vs::FileDialogRequest& asked = service.file_requests[0];
  EXPECT_TRUE(asked.multi_select);
  EXPECT_FALSE(asked.save);
  ASSERT_EQ(asked.filters.size(), 3u);
  // The filter string is pairs of description and patterns split by bars; a semicolon separates
  // the patterns of one pair.
  EXPECT_EQ(asked.filters[1].description, "Movies");
  EXPECT_EQ(asked.filters[1].patterns, (std::vector<std::string>{"*.avi", "*.mp4"}));
  // Recorded while the request was being answered; the next check looks at the form after DoModal
  // has returned.
  EXPECT_TRUE(service.owner_disabled[0]) << "the owner takes no input meanwhile";
  EXPECT_TRUE(form_.IsWindowEnabled()) << "and gets it back";
  CFileDialog save(FALSE, "vpj", "noname.vpj", OFN_OVERWRITEPROMPT, "Projects|*.vpj||", &form_);
  EXPECT_EQ(save.DoModal(), IDCANCEL) << "no answer: cancelled";
  EXPECT_TRUE(service.file_requests[1].save);
  EXPECT_EQ(service.file_requests[1].file_name, "noname.vpj");
  EXPECT_TRUE(service.file_requests[1].overwrite_prompt);
  service.colour_answers.push_back({true, RGB(10, 200, 30)});
  CColorDialog colour(RGB(1, 2, 3), CC_FULLOPEN, &form_);
  EXPECT_EQ(colour.DoModal(), IDOK);
  EXPECT_EQ(colour.GetColor(), RGB(10, 200, 30));
  EXPECT_EQ(service.colour_requests[0].initial, RGB(1, 2, 3));
  // Without a display and without a stand-in every request is cancelled.
  vs::SetDialogService(nullptr);
  EXPECT_EQ(CColorDialog(0, 0, &form_).DoModal(), IDCANCEL);
}

TEST_F(ChoosersTest, ConfinementIsLetGoOnButtonUpFocusLossAndDestruction) {
  auto* headless = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(headless, nullptr);
  CWnd holder;
  ASSERT_TRUE(holder.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60}, &form_, 40));
  RECT area;
  holder.GetWindowRect(&area);
  struct Ending {
    const char* name;
    std::function<void()> end;
  };
  // Each ending must free the pointer by itself, without a call to ClipCursor.
  const Ending endings[] = {
      {"button up", [] { MouseUp(); }},
      {"focus loss", [] { LoseFocus(); }},
      {"capture taken", [&] { form_.SetCapture(); }},
      {"window destroyed", [&] { holder.DestroyWindow(); }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    // An ending that destroys the holder leaves the next one without a window, so it is made
    // again.
    if (!holder.m_hWnd) {
      ASSERT_TRUE(holder.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60}, &form_, 40));
    }
    MoveToWindow(&holder, 20, 20);
    MouseDown();
    // The press and the capture give the endings something to end; they come before the
    // confinement starts.
    holder.SetCapture();
    ClipCursor(&area);
    ASSERT_TRUE(headless->Confinement());
    MoveMouse(900, 900);
    POINT p;
    GetCursorPos(&p);
    // The holder lies at 10 to 110 in a form placed at 100, so the area spans 110 to 210 across.
    // The right edge is exclusive, which stops the pointer at 209.
    EXPECT_EQ(p.x, area.right - 1) << "the pointer stays inside";
    e.end();
    EXPECT_FALSE(headless->Confinement());
    RECT now;
    GetClipCursor(&now);
    // With no confinement, GetClipCursor reports the whole headless screen.
    EXPECT_EQ(now, (RECT{0, 0, 1280, 1024}));
    MoveMouse(900, 900);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 900);
    // Not every ending lets go of the button or the capture, so both are released before the next
    // round.
    MouseUp();
    ReleaseCapture();
  }
}

TEST(FontListTest, TheInstalledFamiliesAreListedOnceInOrder) {
  std::vector<std::string> families = vs::EnumFontFamilies();
  ASSERT_FALSE(families.empty());
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  // Equal names are neighbours in a sorted list, so with the check above this proves that no
  // family appears twice.
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  // The fonts the install script provides.
  for (const char* family : {"Liberation Sans", "DejaVu Sans", "NanumGothic", "IPAGothic"})
    EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
}

}  // namespace
