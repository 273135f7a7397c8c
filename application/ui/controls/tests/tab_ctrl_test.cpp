// The skinned tab bar: tab buttons placed side by side, pages switched by
// clicks and by the selection calls, the extra buttons posting their ids to
// the owner, the frame open under the tabs, pages following the bar's
// visibility, and an element's page and button going with it.
#include <gtest/gtest.h>

#include "ui/controls/kub_tab_ctrl.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_template.h"

using namespace vs::testing;
using namespace skin_files;

namespace {

// Ties three places together: SetUp registers a template under this id, ColourPage hands it to
// CDialog, and the tests pass it to AddTab. It must match in all of them for a page to be made.
constexpr UINT kPageTemplate = 9301;
// The three bytes of the line colour are equal, so the plain hex value reads the same in RGB and
// in COLORREF byte order.
constexpr COLORREF kBackground = RGB(0, 0, 0), kLine = 0x646464;
// Looks of every tab button: normal, hover, pressed, disabled.
const std::vector<COLORREF> kTabLooks = {RGB(0, 0, 200), RGB(0, 0, 230), RGB(200, 0, 0), RGB(90, 90, 90)};
// Indexed by tab number, so a test can add at most five coloured tabs; a sixth would read past the
// end.
const COLORREF kPageColours[] = {RGB(10, 120, 10), RGB(20, 140, 20), RGB(30, 160, 30), RGB(40, 180, 40),
                                 RGB(50, 200, 50)};

// Records the messages posted to it from WM_USER on.
class Owner : public CWnd {
 public:
  // Keeps the number only, for messages from WM_USER up to but not including 0x8000, then passes
  // everything on so the window behaves as usual. Ids given to extra buttons must fall in this
  // range to be seen.
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message >= WM_USER && message < 0x8000) received.push_back(message);
    return CWnd::WindowProc(message, w, l);
  }
  std::vector<UINT> received;
};

// A page filled with its own colour; says when it is deleted.
class ColourPage : public CDialog {
 public:
  // The flag is optional and is written from the destructor, so the bool it points to must outlive
  // the page.
  ColourPage(COLORREF colour, bool* deleted = nullptr) : CDialog(kPageTemplate), colour_(colour), deleted_(deleted) {}
  ~ColourPage() override {
    if (deleted_) *deleted_ = true;
  }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<ColourPage>& Map() {
    static const vs::MessageMap<ColourPage> map{{vs::OnEraseBkgnd<&ColourPage::OnErase>()}, &CDialog::Map()};
    return map;
  }

 private:
  // Returning TRUE tells the caller the background is done, so the page's colour stays as painted.
  // Any pixel inside the page then identifies which page is on top.
  BOOL OnErase(CDC* dc) {
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(r, colour_);
    return TRUE;
  }
  COLORREF colour_;
  bool* deleted_;
};

// The page's own visibility (its parent may be hidden).
bool Shown(CWnd* page) { return (page->GetStyle() & WS_VISIBLE) != 0; }

// A 300 x 200 bar at (20, 30) of its owner, with 60 x 20 tab images (top-left
// pixel keyed out): the row is 22 high, the frame's row line at y 20.
class TabCtrlTest : public HeadlessUiTest {
 protected:
  // The template is registered before any tab is added, since pages are created from it by id. The
  // owner is made before the bar, which needs it as its parent.
  void SetUp() override {
    HeadlessUiTest::SetUp();
    vs::DialogTemplate page;
    page.size = {100, 100};
    // Without WS_VISIBLE a page starts hidden, so a page found visible later was shown by the bar.
    // The one-tab case of the selection test relies on this.
    page.style = WS_CHILD;
    vs::RegisterDialogTemplate(kPageTemplate, page);
    tab_images_ = files_.Buttons("tab.kub", kTabLooks, 60, 20);
    ASSERT_TRUE(owner_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr, 0));
    ASSERT_TRUE(tabs_.Create(MakeRect(20, 30, 300, 200), &owner_, 77));
    EXPECT_FALSE(tabs_.IsWindowVisible()) << "made hidden";
  }
  // Shows the bar last because Create leaves it hidden. A failed ASSERT here only returns from
  // this helper, so the calling test carries on with fewer tabs.
  void AddTabs(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(tabs_.AddTab(tab_images_, std::make_unique<ColourPage>(kPageColours[i]), kPageTemplate), 1);
    tabs_.ShowWindow(SW_SHOW);
  }
  // Goes through screen coordinates to give the button's place relative to the bar, the same
  // system the pixel checks use.
  RECT ButtonRect(CWnd* button) {
    RECT r;
    button->GetWindowRect(&r);
    tabs_.ScreenToClient(&r);
    return r;
  }
  // Each page must exist, since Shown dereferences the pointer; tests with a tab that has no page
  // check Page(i) themselves.
  std::vector<bool> PagesVisible() {
    std::vector<bool> out;
    for (int i = 0; i < tabs_.TabCount(); ++i) out.push_back(Shown(tabs_.Page(i)));
    return out;
  }
  Folder files_;
  std::string tab_images_;
  // Members are destroyed in reverse order, so the bar goes before the owner that is its parent
  // window.
  Owner owner_;
  CKubTabCtrl tabs_;
};

TEST_F(TabCtrlTest, TabsStandSideBySideAndTheFrameIsOpenUnderThem) {
  AddTabs(3);
  tabs_.ResetTabs();
  tabs_.ShowPage(0);
  EXPECT_EQ(tabs_.RowHeight(), 22);
  for (int i = 0; i < 3; ++i) {
    // Tabs start at x 10 and follow without gaps: 10, 70 and 130, so the third ends at 190. The
    // probes at 189 and 190 below test that edge.
    EXPECT_EQ(ButtonRect(tabs_.TabButton(i)), MakeRect(10 + 60 * i, 0, 60, 20)) << "tab " << i;
    EXPECT_EQ(tabs_.TabButton(i)->GetDlgCtrlID(), 1000 + i);
    EXPECT_EQ(tabs_.TabButton(i)->GetWindowText(), "Tab" + std::to_string(i));
    RECT page;
    tabs_.Page(i)->GetWindowRect(&page);
    tabs_.ScreenToClient(&page);
    // The page leaves 2 pixels to the frame at the left, right and bottom and starts under the
    // row: 300 - 2 - 2 = 296 wide, 200 - 22 - 2 = 176 high.
    EXPECT_EQ(page, MakeRect(2, 22, 296, 176)) << "page " << i;
  }
  vs::Bitmap pixels = WindowPixels(&tabs_);
  struct Probe {
    int x, y;
    COLORREF colour;
    const char* what;
  } probes[] = {
      {0, 20, kLine, "row line left of the tabs"},     {9, 20, kLine, "row line up to x 10"},
      {10, 20, kBackground, "open under the first tab"}, {100, 20, kBackground, "open under the tabs"},
      {189, 20, kBackground, "open under the last tab"}, {190, 20, kLine, "row line from the last tab's right"},
      {299, 20, kLine, "row line to the right edge"},  {299, 120, kLine, "right side"},
      {150, 199, kLine, "bottom"},                      {0, 120, kLine, "left side"},
      {0, 10, kBackground, "above the row line"},       {1, 120, kBackground, "between frame and page"},
      {150, 120, kPageColours[0], "the first page"},    {0, 0, kBackground, "a tab's keyed-out pixel"},
      {15, 10, kTabLooks[2], "the first tab pressed"},  {75, 10, kTabLooks[0], "the second tab normal"},
  };
  for (const Probe& p : probes) EXPECT_EQ(pixels.GetPixel(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
  // The first tab begins at x 10, so this is its top-left pixel, the one that sets the key colour.
  EXPECT_EQ(pixels.GetPixel(10, 0), kBackground) << "the key colour is cut out of the tab (window region)";
}

TEST_F(TabCtrlTest, AClickOnATabShowsItsPageAndPressesIt) {
  AddTabs(3);
  tabs_.ResetTabs();
  tabs_.ShowPage(0);
  ClickWindow(tabs_.TabButton(2), 30, 10);
  PumpUntilIdle();
  EXPECT_EQ(tabs_.CurrentTab(), 2);
  EXPECT_EQ(PagesVisible(), (std::vector<bool>{false, false, true}));
  vs::Bitmap pixels = WindowPixels(&tabs_);
  EXPECT_EQ(pixels.GetPixel(150, 120), kPageColours[2]);
  EXPECT_EQ(pixels.GetPixel(15, 10), kTabLooks[0]) << "the first tab released";
  // x 135 is 5 pixels into the third tab, which starts at 130. The pointer is still over that tab
  // after the click, so a hover look winning over the pressed one would show here.
  EXPECT_EQ(pixels.GetPixel(135, 10), kTabLooks[2]) << "the third tab pressed (hover does not undo it)";
  EXPECT_TRUE(owner_.received.empty()) << "a tab posts nothing to the owner";
}

TEST_F(TabCtrlTest, AnExtraButtonPostsItsIdToTheOwnerAndLeavesTheTab) {
  AddTabs(2);
  tabs_.SelectTab(1);
  const std::string tip = "zoom";
  // The id serves twice: as the button's control id and as the message the owner receives. The x
  // of 240 is in the bar's coordinates, clear of the two tabs that end at 130.
  CKubSkinBtn* zoom = tabs_.AddButton(files_.Buttons("zoom.kub", kTabLooks, 24, 20), "zoom", 240, WM_USER + 180, &tip);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(ButtonRect(zoom), MakeRect(240, 0, 24, 20));
  EXPECT_EQ(zoom->GetDlgCtrlID(), static_cast<int>(WM_USER + 180));
  EXPECT_EQ(tabs_.AddButton(files_.Path() + "/missing.kub", "none", 270, WM_USER + 181), nullptr);
  ClickWindow(zoom, 12, 10);
  // The id is posted rather than sent, so the queue has to be emptied before the owner's list is
  // read.
  PumpUntilIdle();
  EXPECT_EQ(owner_.received, (std::vector<UINT>{WM_USER + 180}));
  EXPECT_EQ(tabs_.CurrentTab(), 1);
  EXPECT_EQ(PagesVisible(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(tabs_.TabButton(1)->Down);
}

TEST_F(TabCtrlTest, SelectionCallsMoveTheCurrentTab) {
  // Each row gives the calls to make and the tab expected afterwards. For example, five tabs with
  // tab 1 selected and two steps go 1, 2, 3.
  struct Case {
    int tabs;
    int select;  // SelectTab first (-1: none)
    int next;    // SelectNextTab calls
    int current;
  } cases[] = {
      {5, 4, 1, 0},   // the last of five wraps to the first
      {5, 1, 2, 3},   // steps on
      {1, -1, 3, 0},  // one tab: nothing moves
      {3, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tabs << " tabs, select " << c.select << ", next " << c.next);
    // A new bar for each row keeps one row's selection out of the next. It is not shown, so the
    // page checks below rest on each page's own style bit.
    CKubTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(MakeRect(0, 0, 300, 200), &owner_, 78));
    for (int i = 0; i < c.tabs; ++i)
      ASSERT_EQ(tabs.AddTab(tab_images_, std::make_unique<ColourPage>(kPageColours[i]), kPageTemplate), 1);
    tabs.ResetTabs();
    if (c.select >= 0) tabs.SelectTab(c.select);
    for (int i = 0; i < c.next; ++i) tabs.SelectNextTab();
    EXPECT_EQ(tabs.CurrentTab(), c.current);
    for (int i = 0; i < c.tabs; ++i) {
      // With a single tab the button is expected down although its page stays hidden, so the two
      // checks differ for that row.
      EXPECT_EQ(tabs.TabButton(i)->Down, i == c.current) << "tab " << i;
      // One tab moves nothing, so its page keeps its template's visibility.
      EXPECT_EQ(Shown(tabs.Page(i)), c.tabs > 1 && i == c.current) << "page " << i;
    }
  }
}

TEST_F(TabCtrlTest, HidingTheBarHidesTheCurrentPageAndShowingItBringsItBack) {
  AddTabs(3);
  tabs_.SelectTab(1);
  EXPECT_EQ(PagesVisible(), (std::vector<bool>{false, true, false}));
  tabs_.ShowWindow(SW_HIDE);
  // Shown reads the page's own style, so false here means the bar hid the page itself; a page
  // merely covered by its hidden parent would still read true.
  EXPECT_EQ(PagesVisible(), (std::vector<bool>{false, false, false}));
  tabs_.ShowWindow(SW_SHOW);
  EXPECT_EQ(PagesVisible(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(WindowPixels(&tabs_).GetPixel(150, 120), kPageColours[1]);
}

TEST_F(TabCtrlTest, WithoutTabsTheFrameGoesRoundTheWholeBar) {
  tabs_.ShowWindow(SW_SHOW);
  vs::Bitmap pixels = WindowPixels(&tabs_);
  // With no tabs there is no row to leave room for, so the top line is at y 0 instead of y 20.
  for (POINT p : {POINT{0, 0}, POINT{150, 0}, POINT{299, 100}, POINT{150, 199}, POINT{0, 100}})
    EXPECT_EQ(pixels.GetPixel(p.x, p.y), kLine) << p.x << "," << p.y;
  EXPECT_EQ(pixels.GetPixel(150, 100), kBackground);
  tabs_.ShowWindow(SW_HIDE);
  tabs_.ShowWindow(SW_SHOW);
  // With no tabs, stepping and pressing must both be harmless; 1000 is the id the first tab would
  // have had.
  tabs_.SelectNextTab();
  tabs_.PressTab(1000);
  EXPECT_EQ(tabs_.CurrentTab(), 0);
}

TEST_F(TabCtrlTest, TheBarOwnsItsPagesAndButtons) {
  // Counted before the bar exists, so one more means the bar alone, and the same number at the end
  // means its buttons and pages went too.
  const std::size_t windows = vs::LiveWindowCount();
  // Declared outside the block because the page destructors write to them, one of them only when
  // the bar goes.
  bool refused_page_deleted = false, kept_page_deleted = false;
  {
    CKubTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(MakeRect(0, 0, 300, 200), &owner_, 79));
    EXPECT_EQ(tabs.AddTab(files_.Path() + "/missing.kub", std::make_unique<ColourPage>(0, &refused_page_deleted),
                          kPageTemplate), 0);
    EXPECT_TRUE(refused_page_deleted) << "a tab that cannot be made drops its page";
    EXPECT_EQ(tabs.TabCount(), 0);
    EXPECT_EQ(vs::LiveWindowCount(), windows + 1) << "no button left behind";
    EXPECT_EQ(tabs.AddTab(tab_images_, std::make_unique<ColourPage>(0, &kept_page_deleted), kPageTemplate), 1);
    // No template is registered under 4242, so the page cannot be made. The tab still counts as
    // added, and Page returns null for it.
    EXPECT_EQ(tabs.AddTab(tab_images_, std::make_unique<ColourPage>(0), 4242), 1) << "a page without a template";
    EXPECT_EQ(tabs.Page(1), nullptr);
    EXPECT_NE(tabs.AddButton(tab_images_, "extra", 200, WM_USER + 181), nullptr);
    EXPECT_FALSE(kept_page_deleted);
  }
  EXPECT_TRUE(kept_page_deleted);
  EXPECT_EQ(vs::LiveWindowCount(), windows);
}

// A page of the caller's: made by the caller's maker at the page's place
// below the row, switched like an owned page, left to the caller when the
// bar goes; a maker that fails leaves the tab without a page.
TEST_F(TabCtrlTest, ACallersPageIsMadeInPlaceAndStaysTheCallers) {
  std::vector<RECT> asked;
  // Builds the maker for one page. It holds the page and the list by reference, so both are
  // declared outside the bar's block.
  auto maker = [&asked](CWnd& page) {
    return [&asked, &page](CWnd& bar, const RECT& rect) {
      asked.push_back(rect);
      return page.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, rect, &bar, 0) != FALSE;
    };
  };
  CWnd first, refused, second;
  {
    CKubTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(MakeRect(0, 0, 300, 200), &owner_, 80));
    ASSERT_EQ(tabs.AddTab(tab_images_, first, maker(first)), 1);
    ASSERT_EQ(tabs.AddTab(tab_images_, refused, [](CWnd&, const RECT&) { return false; }), 1);
    ASSERT_EQ(tabs.AddTab(tab_images_, second, maker(second)), 1);
    EXPECT_EQ(tabs.AddTab(files_.Path() + "/missing.kub", second, maker(second)), 0);
    // Two entries for four AddTab calls: the refusing maker records nothing, and the call with the
    // missing image fails without running its maker.
    EXPECT_EQ(asked, (std::vector<RECT>{MakeRect(2, 22, 296, 176), MakeRect(2, 22, 296, 176)}));
    EXPECT_EQ(tabs.Page(0), &first);
    EXPECT_EQ(tabs.Page(1), nullptr);
    EXPECT_EQ(tabs.Page(2), &second);
    RECT third;
    tabs.TabButton(2)->GetWindowRect(&third);
    tabs.ScreenToClient(&third);
    // Third place in the row: 10 + 2 * 60 = 130, as if the second tab had a page.
    EXPECT_EQ(third.left, 130) << "a tab without a page still takes its place in the row";
    tabs.ResetTabs();
    tabs.SelectTab(2);
    EXPECT_FALSE(Shown(&first));
    EXPECT_TRUE(Shown(&second));
    // An index that names no tab changes nothing.
    for (int index : {3, -1}) {
      tabs.SelectTab(index);
      EXPECT_EQ(tabs.CurrentTab(), 2);
      EXPECT_TRUE(Shown(&second));
    }
    tabs.DestroyWindow();
  }
  EXPECT_EQ(first.m_hWnd, nullptr) << "the window went with the bar's";
  // Creating a second window on the same object shows that the bar destroyed only the window and
  // did not delete the object.
  first.CreateEx(0, "", "", WS_POPUP, MakeRect(0, 0, 10, 10), nullptr, 0);
  EXPECT_NE(first.m_hWnd, nullptr) << "the object is still the caller's";
  first.DestroyWindow();
}

}  // namespace
