// The skinned push, colour and hover buttons on the headless back-end:
// every look, the tool tip, clicks, the cut-away corner and groups.
#include "ui/controls/color_btn.h"
#include "ui/controls/hover_button.h"
#include "ui/controls/kub_skin_btn.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"

using namespace vs::testing;
using namespace skin_files;

namespace {

class SkinButtonTest : public HeadlessUiTest {
 protected:
  // The position of a colour in the list is the index of the button look it stands for, so a
  // probed pixel tells which look was painted.
  std::string ButtonImages(const std::string& name, std::vector<COLORREF> colours) {
    return folder_.Buttons(name, colours);
  }
  Folder folder_;
};

// A parent window that records the clicks its buttons report.
class Host : public CWnd {
 public:
  // Both messages are only noted and still go on to CWnd, so recording a click doesn't change how
  // the window handles it.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) clicks.push_back(LOWORD(w));
    if (m == WM_LBUTTONDOWN) parent_clicks++;
    return CWnd::WindowProc(m, w, l);
  }
  std::vector<int> clicks;
  // Counts presses that land on the host itself instead of on one of its buttons.
  int parent_clicks = 0;
};

TEST_F(SkinButtonTest, PushButtonShowsEveryStateTooltipAndClicks) {
  const std::vector<COLORREF> colours = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
  Host host;
  ASSERT_TRUE(host.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 200}, nullptr, 0));
  CKubSkinBtn button;
  // Created at 1 x 1; the probe at (20, 10) only lies inside once the button has grown with its
  // picture.
  ASSERT_TRUE(button.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &host, 42));
  ASSERT_TRUE(button.SetImage(ButtonImages("b.KUB", colours)));
  button.MoveTo(20, 30);
  ASSERT_TRUE(button.SetRegionColor(kKey));
  ASSERT_TRUE(button.SetToolTipText("Save the project"));
  // A second text is refused and the first one kept, which the ShownText check below confirms.
  EXPECT_FALSE(button.SetToolTipText("Another text"));
  // Captures the window afresh on each call, so it has to be called after the state change it
  // checks.
  auto shown = [&] { return WindowPixels(&button).GetPixel(20, 10); };
  MoveMouse(0, 0);
  EXPECT_EQ(shown(), colours[0]);
  MoveToWindow(&button, 20, 10);
  // Far too short for the tool tip: the hover look has to come at once, the tip only after its own
  // delay.
  Advance(5);
  EXPECT_EQ(shown(), colours[1]);
  EXPECT_FALSE(button.ToolTip()->IsShown());
  Advance(CToolTipCtrl::kInitialDelayMs);
  EXPECT_TRUE(button.ToolTip()->IsShown());
  EXPECT_EQ(button.ToolTip()->ShownText(), "Save the project");
  MouseDown();
  EXPECT_FALSE(button.ToolTip()->IsShown());
  EXPECT_EQ(shown(), colours[2]);
  MouseUp();
  EXPECT_EQ(host.clicks, std::vector<int>{42});
  // Down is a plain field, so the repaint must be asked for. The pointer still rests on the
  // button, which would otherwise show its hover look, colours[1].
  button.Down = TRUE;
  button.Invalidate();
  EXPECT_EQ(shown(), colours[2]) << "a tab shown as down stays pressed under the pointer";
  button.Down = FALSE;
  button.EnableWindow(FALSE);
  MoveMouse(0, 0);
  EXPECT_EQ(shown(), colours[3]);
  // The key-coloured corner is cut away: a click there reaches the parent.
  button.EnableWindow(TRUE);
  // Enabled again first, so that only the cut-away corner can explain why the button reports no
  // second click.
  ClickWindow(&button, 0, 0);
  EXPECT_EQ(host.clicks.size(), 1u);
  EXPECT_EQ(host.parent_clicks, 1);
}

TEST_F(SkinButtonTest, ColourButtonPaintsItsSwatchUnlessNone) {
  Host host;
  ASSERT_TRUE(host.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  CColorBtn button;
  ASSERT_TRUE(button.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &host, 5));
  button.SetImage(ButtonImages("c.KUB", {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4)}));
  button.MoveTo(0, 0);
  button.SetSwatchRect(RECT{10, 10, 10, 20});
  // The stored swatch differs from the rectangle passed in: it is 10 wide and 3 high, and the
  // probe at (6, 15) falls inside it.
  EXPECT_EQ(button.m_swatch, (RECT{5, 14, 15, 17}));
  // The key colour counts as "none" only together with TRUE, and the button's normal picture shows
  // through. With FALSE the same colour is painted like any other.
  button.SetColor(kKey, TRUE);
  EXPECT_EQ(WindowPixels(&button).GetPixel(6, 15), RGB(1, 1, 1));
  button.SetColor(kKey, FALSE);
  EXPECT_EQ(WindowPixels(&button).GetPixel(6, 15), kKey);
  button.SetColor(RGB(0, 90, 200), TRUE);
  EXPECT_EQ(WindowPixels(&button).GetPixel(6, 15), RGB(0, 90, 200));
}

TEST_F(SkinButtonTest, HoverButtonsCheckOnClickAndGroupUnchecksOthers) {
  Host host;
  ASSERT_TRUE(host.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100}, nullptr, 0));
  // Hover buttons have five looks: index 3 is checked and index 4 disabled.
  std::vector<COLORREF> colours = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0)};
  std::string images = ButtonImages("h.KUB", colours);
  CZRHoverButton a, b, c;
  CZRGroupHoverButton group;
  int x = 0;
  for (CZRHoverButton* button : {&a, &b, &c}) {
    ASSERT_TRUE(button->CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &host, 0));
    ASSERT_TRUE(button->SetImage(images));
    button->MoveTo(x, 10);
    x += 60;
    // The group numbers its buttons in the order they are added, so b is index 1 below.
    group.Add(button);
  }
  EXPECT_EQ(group.GetCheckedIndex(), -1);
  // Press, drag out (hover image), back in (pressed), release inside: checked.
  MoveToWindow(&a, 20, 10);
  MouseDown();
  EXPECT_EQ(a.HoverState(), CZRHoverButton::kPressed);
  MoveToWindow(&a, 55, 10);
  MoveMouse(250, 90);
  EXPECT_EQ(a.HoverState(), CZRHoverButton::kHover);
  MoveToWindow(&a, 20, 10);
  EXPECT_EQ(a.HoverState(), CZRHoverButton::kPressed);
  MouseUp();
  EXPECT_EQ(a.HoverState(), CZRHoverButton::kChecked);
  EXPECT_EQ(WindowPixels(&a).GetPixel(20, 10), colours[3]);
  // Releasing outside leaves hover until the pointer leaves.
  MoveToWindow(&b, 20, 10);
  MouseDown();
  MoveMouse(250, 90);
  MouseUp();
  EXPECT_EQ(b.HoverState(), CZRHoverButton::kHover);
  // The release alone doesn't reset the look; it takes this next move outside the button.
  MoveMouse(290, 95);
  EXPECT_EQ(b.HoverState(), CZRHoverButton::kNormal);
  c.SetState(CZRHoverButton::kDisabled);
  EXPECT_EQ(WindowPixels(&c).GetPixel(20, 10), colours[4]);
  // The click on a was recorded too, so the list is emptied before b's is counted.
  host.clicks.clear();
  ClickWindow(&b, 20, 10);
  EXPECT_EQ(host.clicks.size(), 1u) << "a hover button's click reaches its parent";
  EXPECT_EQ(b.HoverState(), CZRHoverButton::kChecked);
  EXPECT_EQ(a.HoverState(), CZRHoverButton::kNormal);
  // Checking b sets the checked a back to normal but leaves a disabled button as it is.
  EXPECT_EQ(c.HoverState(), CZRHoverButton::kDisabled);
  EXPECT_EQ(group.GetCheckedIndex(), 1);
  a.SetState(2);
  EXPECT_EQ(a.HoverState(), CZRHoverButton::kNormal);
  // Its tool tip appears once the pointer rested for the delay.
  ASSERT_TRUE(a.SetToolTipText("Captions"));
  MoveToWindow(&a, 30, 12);
  // Stops 20 ms short of the delay; the next step of 40 ms ends 20 ms past it, so the tip must
  // appear between the two.
  Advance(CToolTipCtrl::kInitialDelayMs - 20);
  EXPECT_FALSE(a.ToolTip()->IsShown());
  Advance(40);
  EXPECT_EQ(a.ToolTip()->ShownText(), "Captions");
  MoveMouse(290, 95);
  EXPECT_FALSE(a.ToolTip()->IsShown());
}

}  // namespace
