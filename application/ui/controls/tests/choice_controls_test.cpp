// Check buttons, check boxes, the flat combo box, labels, links and group
// frames: input -> state -> what the parent hears -> pixels, with image lists
// and pictures written by the tests.
#include <gtest/gtest.h>

#include "backend/headless_backend.h"
#include "base/open_url.h"
#include "ui/controls/kub_combo_box.h"
#include "ui/controls/zr_check_box.h"
#include "ui/controls/zr_check_button.h"
#include "ui/controls/zr_group_box.h"
#include "ui/controls/zr_static.h"
#include "ui/controls/zr_static_ex.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/controls/zr_static_link.h"
#include "ui/toolkit/tests/skin_files.h"
#include "gfx/text_layout.h"
#include "ui/toolkit/tests/ui_fixture.h"

using namespace vs::testing;
using namespace skin_files;

namespace {

// Stands in for a dialog: it takes WM_COMMAND itself and keeps the control id of each click in
// order, so a test can check both who clicked and how often. Other messages go on to CWnd.
class Parent : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Parent>& Map() {
    static const vs::MessageMap<Parent> map{{vs::OnMessage<&Parent::OnCommand>(WM_COMMAND)}, &CWnd::Map()};
    return map;
  }
  LRESULT OnCommand(WPARAM w, LPARAM) {
    // The high word is the notification and the low word the control id. Other notifications are
    // dropped, so they do not disturb the counts.
    if (HIWORD(w) == BN_CLICKED) clicks.push_back(LOWORD(w));
    return 0;
  }
  std::vector<UINT> clicks;
};

// Gives each test a visible parent window and a folder for the images it writes. The controls are
// locals of the test bodies, so they are destroyed before parent_.
class ChoiceTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    // A fatal failure here makes googletest skip the test body, so the tests can rely on the
    // parent being there.
    ASSERT_TRUE(parent_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 600, 500}, nullptr, 0));
    parent_.SetFont(vs::LogFont{"Liberation Sans", -13}, FALSE);
  }
  Parent parent_;
  Folder folder_;
};

// The eight images of a check button, one colour each.
std::vector<COLORREF> EightColours() {
  std::vector<COLORREF> c;
  // Red runs from 10 to 80, so the image number can be read back from a single pixel.
  for (int i = 0; i < 8; ++i) c.push_back(RGB(10 * (i + 1), 0, 0));
  return c;
}

// Walks one button through rest, hover, press, release and disabled, checking state, picture and
// click count after each step.
TEST_F(ChoiceTest, CheckButtonFlipsOnTheClickWithItsEightImages) {
  CZRCheckButton eye;
  ASSERT_TRUE(eye.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &parent_, 1012));
  ASSERT_TRUE(eye.SetImage(folder_.Buttons("eye.KUB", EightColours(), 30, 20)));
  eye.MoveTo(20, 20);
  // Reverses EightColours: a red of 60 at the button's middle is 60 / 10 - 1 = image 5.
  auto image = [&] { return GetRValue(WindowPixels(&eye).GetPixel(15, 10)) / 10 - 1; };
  auto* headless = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  struct Step {
    const char* what;
    std::function<void()> act;
    int checked;
    int image;
    std::size_t clicks;
  };
  // Each row starts from the state the row before left, so the order matters, and clicks is a
  // running total. The images expected are 0 and 1 for off at rest and hovered, 3 and 4 for the
  // same when on, and 6 and 7 for disabled off and on. The disabled rows set Checked directly,
  // without a click, so the total stays 2.
  const Step steps[] = {
      {"rest", [] {}, 0, 0, 0},
      {"hover", [&] { MoveToWindow(&eye, 15, 10), Advance(5); }, 0, 1, 0},
      {"press", [&] { MouseDown(); }, 0, 5, 0},        // the pressed image of the state to come
      {"release", [&] { MouseUp(); }, 1, 4, 1},
      {"leave", [&] { MoveMouse(590, 490); }, 1, 3, 1},
      {"click again", [&] { ClickWindow(&eye, 15, 10), MoveMouse(590, 490); }, 0, 0, 2},
      {"disabled on", [&] { eye.Checked = 1, eye.EnableWindow(FALSE); }, 1, 7, 2},
      {"disabled off", [&] { eye.Checked = 0, eye.Invalidate(); }, 0, 6, 2},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(eye.Checked, s.checked) << s.what;
    EXPECT_EQ(image(), s.image) << s.what;
    EXPECT_EQ(parent_.clicks.size(), s.clicks) << s.what;
    // The step is found by its name, so renaming the row would silently drop this check.
    if (std::string(s.what) == "press") {
      EXPECT_TRUE(headless->Confinement()) << "the pointer is held on it";
    }
    if (std::string(s.what) == "release") {
      EXPECT_FALSE(headless->Confinement());
    }
  }
  // Repainting while held does not flip it again.
  eye.EnableWindow(TRUE);
  // The last row left Checked at 0, so a final value of 1 means a single flip, made by the click
  // and not by the two repaints.
  MoveToWindow(&eye, 15, 10);
  MouseDown();
  eye.Invalidate();
  WindowPixels(&eye);
  eye.Invalidate();
  WindowPixels(&eye);
  MouseUp();
  EXPECT_EQ(eye.Checked, 1);
}

// Covers the links between check boxes, which strip cell each state shows, and where the caption
// goes.
TEST_F(ChoiceTest, CheckBoxLinksLayoutAndCells) {
  // A strip of six 12 x 16 cells, each its own colour.
  vs::Bitmap strip = vs::Bitmap::Create(72, 16);
  // Green runs from 40 to 240 in steps of 40, which still fits a byte.
  for (int cell = 0; cell < 6; ++cell) vs::DC(strip).FillSolidRect(cell * 12, 0, 12, 16, RGB(0, 40 * (cell + 1), 0));
  CZRCheckBox a, b, c;
  int y = 20;
  // The boxes are 30 pixels apart and 16 high, so they do not cover each other.
  for (CZRCheckBox* box : {&a, &b, &c}) {
    ASSERT_TRUE(box->CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &parent_, 2000));
    ASSERT_TRUE(box->SetImage(strip));
    box->m_caption = "Shape";
    box->m_captionColor = RGB(255, 255, 255);
    box->MoveTo(20, y);
    y += 30;
  }
  EXPECT_FALSE(a.SetImage(vs::Bitmap())) << "an empty strip is refused";
  // Action 0 clears the linked box when this one is checked.
  a.AddLink(&b, 0);
  a.AddLink(&c, 0);
  b.Checked = 1, c.Checked = 1;
  // Reads the middle of the 12 x 16 glyph: a green of 120 is 120 / 40 - 1 = cell 2, the look of a
  // checked box.
  auto cell = [](CZRCheckBox& box) { return GetGValue(WindowPixels(&box).GetPixel(6, 8)) / 40 - 1; };
  EXPECT_EQ(cell(b), 2);
  ClickWindow(&a, 6, 8);
  EXPECT_EQ(a.Checked, 1);
  EXPECT_EQ(b.Checked, 0);
  EXPECT_EQ(c.Checked, 0);
  EXPECT_EQ(cell(a), 2);
  EXPECT_EQ(cell(b), 0);
  // Checked again by hand, so that the next click can show that a cleared box leaves its links
  // alone.
  b.Checked = 1;
  ClickWindow(&a, 6, 8);  // unchecking A changes nothing else
  EXPECT_EQ(a.Checked, 0);
  EXPECT_EQ(b.Checked, 1);
  // Actions 4 and 5 also disable; the linked box's own links are not followed.
  CZRCheckBox d;
  ASSERT_TRUE(d.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &parent_, 2002));
  d.SetImage(strip);
  d.MoveTo(300, 60);
  a.AddLink(&c, 4);
  c.AddLink(&d, 2);
  // The box goes from off to on, so its links run: b is cleared by the link added first, and c
  // ends up disabled.
  ClickWindow(&a, 6, 8);
  EXPECT_FALSE(c.IsWindowEnabled());
  EXPECT_EQ(c.Checked, 0);
  EXPECT_EQ(b.Checked, 0);
  EXPECT_EQ(d.Checked, 0) << "c's own link is not applied";
  EXPECT_EQ(cell(c), 4) << "off, disabled";
  MoveToWindow(&b, 6, 8);
  MouseDown();
  EXPECT_EQ(cell(b), 1) << "off, pressed";
  MouseUp();
  EXPECT_EQ(cell(b), 2) << "on after the click";
  // Layout: glyph 16 high, caption shorter: caption top (16 - h + 1) / 2.
  RECT caption = a.CaptionRect();
  int th = RectHeight(caption);
  // The formula below is only meant for a caption shorter than the glyph, so a taller font stops
  // the test here.
  ASSERT_LT(th, 16);
  // A caption 13 high gives (16 - 13 + 1) / 2 = 2.
  EXPECT_EQ(caption.top, std::abs(16 - th + 1) / 2);
  EXPECT_EQ(caption.left, 12);
  RECT r;
  a.GetClientRect(&r);
  EXPECT_EQ(RectHeight(r), 16);
  CZRCheckBox bare;
  ASSERT_TRUE(bare.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &parent_, 2001));
  bare.SetImage(strip);
  bare.MoveTo(300, 20);
  bare.GetClientRect(&r);
  EXPECT_EQ(r, (RECT{0, 0, 12, 16})) << "no caption: the glyph's size";
}

// Follows the pointer over the arrow button, then checks which keys reach the edit field, and last
// the disabled colours.
TEST_F(ChoiceTest, FlatComboSwallowsKeysAndLightsItsButton) {
  CKubComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP, RECT{20, 20, 220, 140}, &parent_, 9));
  for (const char* s : {"8", "10", "12"}) combo.AddString(s);
  combo.SetCurSel(0);
  RECT r;
  combo.GetClientRect(&r);
  MoveToWindow(&combo, 20, 8);  // the text part
  EXPECT_EQ(combo.ButtonStateNow(), CKubComboBox::kNormal);
  // Six pixels in from the right edge lies on the arrow button, not on the text.
  MoveToWindow(&combo, r.right - 6, 8);
  EXPECT_EQ(combo.ButtonStateNow(), CKubComboBox::kHover);
  EXPECT_EQ(WindowPixels(&combo).GetPixel(r.right - 6, 8), 0x7A7A7A);
  MouseDown();
  EXPECT_EQ(combo.ButtonStateNow(), CKubComboBox::kPressed);
  MouseUp();
  EXPECT_TRUE(combo.GetDroppedState());
  // The click has dropped the list, so Escape comes before the key checks on the edit field.
  PressKey(VK_ESCAPE);
  // Focus in its edit field: a letter changes nothing, Down selects.
  combo.EditField()->SetFocus();
  TypeText("x");
  PressKey('X');
  EXPECT_EQ(combo.GetWindowText(), "8");
  // Down moves from the first item, 8, to the second, 10.
  PressKey(VK_DOWN);
  EXPECT_EQ(combo.GetWindowText(), "10");
  // Disabled: grey text area, grey frame, light grey arrow.
  combo.EnableWindow(FALSE);
  vs::Bitmap pixels = WindowPixels(&combo);
  EXPECT_EQ(pixels.GetPixel(0, 0), combo.m_shadow);
  // Counts arrow pixels in the button area instead of comparing a fixed shape, so small changes to
  // the arrow do not break the test.
  int light = 0;
  for (int x = r.right - combo.m_arrowWidth; x < r.right; ++x)
    for (int y = 0; y < r.bottom; ++y) light += pixels.GetPixel(x, y) == 0xE5E5E5;
  EXPECT_GT(light, 3);
}

// A drop list has no edit field: its face writes the chosen item itself,
// dark while enabled, and nothing without a choice.
TEST_F(ChoiceTest, AFlatDropListShowsItsChoice) {
  CKubComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, RECT{20, 20, 220, 140}, &parent_, 9));
  for (const char* s : {"WMV", "MP4"}) combo.AddString(s);
  RECT r;
  combo.GetClientRect(&r);
  // Counts dark pixels, those with all three channels under 0x80, left of the arrow button. The 2
  // pixels next to the button are left out as well. Each call takes a new picture of the window.
  const auto ink = [&] {
    const vs::Bitmap pixels = WindowPixels(&combo);
    int dark = 0;
    for (int x = 0; x < r.right - combo.m_arrowWidth - 2; ++x)
      for (int y = 0; y < r.bottom; ++y) {
        const COLORREF c = pixels.GetPixel(x, y);
        dark += GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80;
      }
    return dark;
  };
  // Zero also shows that the frame and background add no dark pixels, so the later counts come
  // from the text alone.
  EXPECT_EQ(ink(), 0) << "text without a choice";
  combo.SetCurSel(0);
  const int wmv = ink();
  EXPECT_GT(wmv, 10) << "the choice is not shown";
  combo.SetCurSel(1);
  EXPECT_GT(ink(), 10);
  // Compares only the counts, so the two item texts must differ in their number of dark pixels.
  EXPECT_NE(ink(), wmv) << "the face still shows the first choice";
}

TEST_F(ChoiceTest, LabelsSizeToTheirTextLinksOpenOnlyWebPagesAndShowTheHand) {
  CZRStatic label;
  ASSERT_TRUE(label.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 11, 11}, &parent_, 1));
  // The three at signs mark a line break, as the window text checked below shows.
  label.SetText("short@@@a longer second line", RGB(250, 250, 250));
  RECT r;
  label.GetClientRect(&r);
  vs::DC measure;
  // Measured in the label's own font; any other font would give a different width from the
  // label's.
  measure.SelectFont(label.GetFont());
  EXPECT_EQ(RectWidth(r), measure.GetTextExtent("a longer second line").cx);
  EXPECT_EQ(RectHeight(r), 2 * vs::TextLayout("Ag", label.GetFont()).LineHeight(0));
  EXPECT_EQ(label.GetWindowText(), "short\na longer second line");
  std::vector<std::string> opened;
  // Records the addresses instead of opening a browser, and reports success to the link.
  vs::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  CZRStaticLink link, bad;
  ASSERT_TRUE(link.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, RECT{10, 60, 11, 61}, &parent_, 2));
  ASSERT_TRUE(bad.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, RECT{10, 100, 11, 101}, &parent_, 3));
  link.SetLink("https://example.invalid/shop", "Shop", 0, FALSE);
  // Clicked just like the web link, but it must not reach the opener: the list checked below holds
  // one address only.
  bad.SetLink("file:///etc/passwd", "Bad", 0, FALSE);
  EXPECT_EQ(link.GetTextColor(), CZRStaticLink::kNormal);
  MoveToWindow(&link, 3, 3);
  Advance(5);
  EXPECT_EQ(link.GetTextColor(), CZRStaticLink::kHover);
  ClickWindow(&link, 3, 3);
  ClickWindow(&bad, 3, 3);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/shop"});
  EXPECT_EQ(link.GetTextColor(), CZRStaticLink::kVisited) << "visited wins over hover";
  // The opener refers to a local list, so it has to be removed before the test ends.
  vs::SetUrlOpener(nullptr);
  // The hand over a link; a label without a page keeps the arrow.
  auto* screen = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(screen, nullptr);
  MoveToWindow(&link, 2, 2);
  EXPECT_EQ(screen->ShownCursor(), vs::PointerShape::kHand);
  MoveToWindow(&label, 2, 2);
  EXPECT_EQ(screen->ShownCursor(), vs::PointerShape::kArrow);
  CZRPicStatic picture;
  ASSERT_TRUE(picture.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, RECT{300, 60, 330, 90}, &parent_, 5));
  MoveToWindow(&picture, 5, 5);
  EXPECT_EQ(screen->ShownCursor(), vs::PointerShape::kArrow) << "a picture without a page";
  picture.SetLinkPage("https://example.invalid/shop");
  // One pixel further than before, so the pointer really moves and the cursor is chosen again now
  // that a page is set.
  MoveToWindow(&picture, 6, 6);
  EXPECT_EQ(screen->ShownCursor(), vs::PointerShape::kHand);
  // Icon label: icon 16 high, text shorter: text top (16 - th) / 2.
  CZRStaticEx ex;
  ASSERT_TRUE(ex.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, RECT{200, 10, 201, 11}, &parent_, 4));
  ex.SetTextIcon("Colour", Solid(16, 16, RGB(0, 0, 200)), 0, FALSE);
  int th = RectHeight(ex.TextRect());
  // Rounds down without the extra 1 of the check box: text 13 high starts at 1 here, where a check
  // box caption starts at 2.
  EXPECT_EQ(ex.TextRect().top, (16 - th) / 2);
  EXPECT_EQ(ex.IconRect().left, 0);
  EXPECT_EQ(ex.TextRect().left, 16);
  ex.GetClientRect(&r);
  EXPECT_EQ(RectHeight(r), 16);
}

// Checks that the frame's top line runs at half the caption's height, leaves a gap for the text,
// and closes when there is none.
TEST_F(ChoiceTest, GroupFramesBreakForTheirCaption) {
  CZRGroupBox group;
  ASSERT_TRUE(group.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, RECT{0, 0, 1, 1}, &parent_, 5));
  EXPECT_EQ(group.m_caption, "Zentaril");
  // SetText also places the box, which was created 1 x 1: the last four numbers are left, top,
  // width and height.
  group.SetText("Logo", 20, 20, 200, 150);
  RECT r;
  group.GetClientRect(&r);
  EXPECT_EQ(r, (RECT{0, 0, 200, 150}));
  int th = RectHeight(group.m_captionRect);
  // A caption 15 high puts the line at 7.
  EXPECT_EQ(group.m_frameRect.top, th / 2);
  vs::Bitmap pixels = WindowPixels(&group);
  int y = th / 2;
  // Three pixels left of the caption is still on the line, while two pixels inside it is in the
  // gap.
  EXPECT_EQ(pixels.GetPixel(group.m_captionRect.left - 3, y), 0x808080u) << "the grey line runs up to the caption";
  EXPECT_NE(pixels.GetPixel(group.m_captionRect.left + 2, y), 0x808080u) << "and stops for it";
  EXPECT_EQ(pixels.GetPixel(group.m_captionRect.left - 3, y + 1), 0xFFFFFFu) << "white one pixel below";
  group.SetBorderColors(0x000000, CZRGroupBox::kKeep);
  pixels = WindowPixels(&group);
  EXPECT_EQ(pixels.GetPixel(5, y), 0x000000u);
  EXPECT_NE(pixels.GetPixel(5, y + 1), 0xFFFFFFu) << "a single line now";
  group.SetText("", 20, 20, 200, 150);
  pixels = WindowPixels(&group);
  // Looks near the left margin, where a caption's gap would be. The line is still black, so
  // SetText keeps the border colour set before.
  EXPECT_EQ(pixels.GetPixel(group.m_margin + 2, group.m_frameRect.top), 0x000000u) << "no caption: unbroken";
}

}  // namespace
