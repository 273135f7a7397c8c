// The trim slider: its 64-bit range as values <-> pixels, the thumb and both
// marks dragged with the messages and values they post, hover and disabled
// looks as pixels, clicks ignored on an empty range, and the context menu
// moving a mark to the thumb.
#include <gtest/gtest.h>

#include <functional>

#include "backend/headless_backend.h"
#include "ctl/menu.h"
#include "ui/controls/slider_cut.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"

using namespace vs::testing;
using namespace skin_files;

namespace {

// Thumb looks, then the start mark's and the end mark's looks, then the channel.
const COLORREF kThumbLooks[] = {RGB(0, 200, 0), RGB(0, 220, 0), RGB(0, 240, 0), RGB(0, 100, 0)};
const COLORREF kMarkLooks[] = {RGB(200, 0, 0), RGB(210, 0, 0), RGB(220, 0, 0), RGB(230, 0, 0),
                               RGB(0, 0, 200), RGB(0, 0, 210), RGB(0, 0, 220), RGB(0, 0, 230)};
constexpr COLORREF kChannel = RGB(90, 90, 90), kPlayed = RGB(250, 200, 0), kBackground = RGB(0x28, 0x28, 0x28);

constexpr char kMenus[] = R"(<MENUS><MENU Id="148"><POPUP Text="SLIDER_CUT">
  <ITEM Id="32773" Text="ID_SLIDER_CUT_START_POS_CHANGE"/>
  <ITEM Id="32774" Text="ID_SLIDER_CUT_END_POS_CHANGE"/>
</POPUP></MENU></MENUS>)";

struct Posted {
  UINT message;
  WPARAM wparam;
  LPARAM value;
  bool operator==(const Posted&) const = default;
};

class Preview : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Preview>& Map() {
    static const vs::MessageMap<Preview> map{{
        vs::OnMessage<&Preview::Keep<WM_SLIDERCUT_POS_CHANGING>>(WM_SLIDERCUT_POS_CHANGING),
        vs::OnMessage<&Preview::Keep<WM_SLIDERCUT_POS_CHANGED>>(WM_SLIDERCUT_POS_CHANGED),
        vs::OnMessage<&Preview::Keep<WM_SLIDER_POS_CHANGING>>(WM_SLIDER_POS_CHANGING),
        vs::OnMessage<&Preview::Keep<WM_SLIDERCUT_MARK_CHANGED>>(WM_SLIDERCUT_MARK_CHANGED),
        vs::OnMessage<&Preview::Keep<WM_SLIDERCUT_SET_START>>(WM_SLIDERCUT_SET_START),
        vs::OnMessage<&Preview::Keep<WM_SLIDERCUT_SET_END>>(WM_SLIDERCUT_SET_END),
    }, &CWnd::Map()};
    return map;
  }
  template <UINT M>
  LRESULT Keep(WPARAM w, LPARAM l) {
    posted.push_back({M, w, l});
    return 0;
  }
  std::vector<Posted> posted;
};

// A slider 310 x 30 at (10, 50) of the preview: thumbs 10 x 14, marks 8 x 6
// and a channel 4 high give a channel from x 5 to 305 (300 wide) at y 6.
class SliderCutTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(preview_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 300}, nullptr, 0));
    ASSERT_TRUE(slider_.Create(MakeRect(10, 50, 310, 30), &preview_));
    auto list = [&](const char* name, std::initializer_list<COLORREF> colours, int w, int h) {
      std::vector<vs::Bitmap> images;
      for (COLORREF c : colours) images.push_back(Solid(w, h, c));
      return files_.Write(name, Kub(images));
    };
    ASSERT_EQ(slider_.SetThumbImage(list("thumb.kub", {kThumbLooks[0], kThumbLooks[1], kThumbLooks[2], kThumbLooks[3]}, 10, 14)), 1);
    ASSERT_EQ(slider_.SetCutImage(list("cut.kub", {kMarkLooks[0], kMarkLooks[1], kMarkLooks[2], kMarkLooks[3], kMarkLooks[4],
                                                   kMarkLooks[5], kMarkLooks[6], kMarkLooks[7]}, 8, 6)), 1);
    ASSERT_EQ(slider_.SetChannelImage(list("channel.kub", {kChannel, kPlayed}, 20, 4)), 1);
    EXPECT_EQ(slider_.SetChannelImage(files_.Path() + "/none.kub"), 0) << "and the channel stays";
    slider_.m_background = kBackground;
    slider_.RecalcLayout();
  }
  COLORREF Pixel(int x, int y) { return WindowPixels(&slider_).GetPixel(x, y); }
  Folder files_;
  Preview preview_;
  CSliderCut slider_;
};

TEST_F(SliderCutTest, ValuesAndPixelsOverA64BitRange) {
  EXPECT_EQ(slider_.GetDlgCtrlID(), 520);
  EXPECT_EQ(slider_.ChannelRect(), (RECT{5, 6, 305, 10}));
  slider_.SetRange(600, 1, 0);
  slider_.SetPos(300);
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 5 + 150);
  EXPECT_EQ(slider_.ValueAt(304), 600) << "the right end minus 1 reads as the maximum";
  EXPECT_EQ(slider_.ValueAt(5), 0);
  slider_.SetPos(-1);
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 305) << "a negative value is taken as past the end";
  const std::int64_t ten_billion = 10'000'000'000;
  slider_.SetRange(ten_billion, 1, ten_billion / 2);
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 155);
  std::int64_t start = -1, end = -1;
  ASSERT_EQ(slider_.GetCutRange(&start, &end), 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, ten_billion);
  EXPECT_EQ(slider_.SetMarkPos(ten_billion / 4, 0), 1);
  EXPECT_EQ(slider_.ItemX(CSliderCut::kStartMark), 5 + 75);
  EXPECT_EQ(slider_.SetMarkPos(0, 2), 0) << "only marks 0 and 1";
  // Disabled marks: no range to cut, drawn with their disabled looks.
  slider_.SetRange(600, 0, 0);
  EXPECT_EQ(slider_.GetCutRange(&start, &end), 0);
  EXPECT_EQ(Pixel(304, 0), kMarkLooks[7]);
  EXPECT_EQ(Pixel(2, 0), kMarkLooks[3]) << "row 0: the marks stand above the thumb";
  // An empty range ignores clicks.
  slider_.SetRange(0, 1, 0);
  EXPECT_EQ(slider_.GetRangeMax(), 1);
  EXPECT_TRUE(slider_.MarksEnabled());
  ClickWindow(&slider_, 150, 8);
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 5);
  EXPECT_TRUE(preview_.posted.empty());
}

TEST_F(SliderCutTest, TheThumbDragsToBothEndsHeldToTheChannel) {
  slider_.SetRange(600, 1, 300);
  vs::Bitmap pixels = WindowPixels(&slider_);
  EXPECT_EQ(pixels.GetPixel(100, 8), kPlayed) << "the channel left of the thumb";
  EXPECT_EQ(pixels.GetPixel(200, 8), kChannel);
  EXPECT_EQ(pixels.GetPixel(155, 12), kThumbLooks[0]);
  EXPECT_EQ(pixels.GetPixel(155, 25), kBackground);
  auto* headless = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  // Grabbed 2 pixels right of its centre.
  MoveToWindow(&slider_, 157, 8);
  MouseDown();
  PumpUntilIdle();
  EXPECT_EQ(slider_.Dragged(), CSliderCut::kThumb);
  EXPECT_EQ(Pixel(155, 12), kThumbLooks[2]) << "pressed";
  ASSERT_TRUE(headless->Confinement());
  RECT held = *headless->Confinement();
  EXPECT_EQ(held, (RECT{100 + 10 + 7, 100 + 50 + 8, 100 + 10 + 307, 100 + 50 + 9})) << "the channel, shifted by the grab";
  MoveMouse(900, 158);
  PumpUntilIdle();
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 304);
  MoveMouse(0, 158);
  PumpUntilIdle();
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 5);
  MouseUp();
  PumpUntilIdle();
  EXPECT_FALSE(headless->Confinement());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(slider_.ItemState(CSliderCut::kThumb), CSliderCut::kNormal);
  const std::vector<Posted> expected = {{WM_SLIDERCUT_POS_CHANGING, 520, 301},  // the press: x 155
                                        {WM_SLIDERCUT_POS_CHANGING, 520, 600},
                                        {WM_SLIDERCUT_POS_CHANGING, 520, 0},
                                        {WM_SLIDERCUT_POS_CHANGED, 520, 0}};
  EXPECT_EQ(preview_.posted, expected);
  // A click on the track away from the items moves the thumb there.
  preview_.posted.clear();
  ClickWindow(&slider_, 100, 11);
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 100);
  const std::vector<Posted> jump = {{WM_SLIDERCUT_POS_CHANGING, 520, 190}, {WM_SLIDERCUT_POS_CHANGED, 520, 190}};
  EXPECT_EQ(preview_.posted, jump);
}

TEST_F(SliderCutTest, AMarkDraggedTakesTheThumbAndReportsAsAMark) {
  slider_.SetRange(600, 1, 0);
  EXPECT_EQ(Pixel(304, 0), kMarkLooks[4]) << "the end mark, enabled";
  MoveToWindow(&slider_, 304, 2);
  EXPECT_EQ(Pixel(304, 0), kMarkLooks[5]) << "hovered";
  MouseDown();
  MoveToWindow(&slider_, 200, 2);
  EXPECT_EQ(Pixel(200, 0), kMarkLooks[6]) << "pressed";
  MouseUp();
  PumpUntilIdle();
  EXPECT_EQ(slider_.ItemX(CSliderCut::kEndMark), 200);
  EXPECT_EQ(slider_.ItemX(CSliderCut::kThumb), 200) << "the thumb follows the mark";
  ASSERT_GE(preview_.posted.size(), 3u);
  for (std::size_t i = 0; i + 1 < preview_.posted.size(); ++i)
    EXPECT_EQ(preview_.posted[i].message, WM_SLIDER_POS_CHANGING) << "a mark reports as a mark";
  EXPECT_EQ(preview_.posted.back(), (Posted{WM_SLIDERCUT_MARK_CHANGED, 1, 391}));
  // Marks may cross: the start mark dragged past the end mark.
  MoveToWindow(&slider_, 5, 2);
  MouseDown();
  MoveToWindow(&slider_, 250, 2);
  MouseUp();
  PumpUntilIdle();
  std::int64_t start = 0, end = 0;
  ASSERT_EQ(slider_.GetCutRange(&start, &end), 1);
  EXPECT_GT(start, end);
  // Hovering the thumb lights it; leaving the window puts it back.
  slider_.SetPos(300);
  MoveToWindow(&slider_, 155, 12);
  EXPECT_EQ(Pixel(155, 12), kThumbLooks[1]);
  MoveMouse(450, 280);
  PumpUntilIdle();
  EXPECT_EQ(Pixel(155, 12), kThumbLooks[0]);
}

// Right-clicks the slider; `keys` are pressed inside the menu's loop once a
// menu is open (a few tries, so a menu that never opens, or one that should
// not, cannot hang the test). Whether a menu opened.
bool RightClickWithMenuKeys(CWnd* slider, std::vector<UINT> keys) {
  bool opened = false;
  std::function<void(int)> drive = [&](int tries) {
    if (vs::OpenMenuWindows().empty()) {
      if (tries > 0) vs::PostThreadTask([&drive, tries] { drive(tries - 1); });
      return;
    }
    opened = true;
    for (UINT k : keys) PressKey(k);
    for (int i = 0; i < 3 && !vs::OpenMenuWindows().empty(); ++i) PressKey(VK_ESCAPE);
  };
  MoveToWindow(slider, 150, 20);
  MouseDown(1);
  vs::PostThreadTask([&drive] { drive(20); });
  MouseUp(1);
  PumpUntilIdle();
  return opened;
}

TEST_F(SliderCutTest, TheContextMenuPutsAMarkAtTheThumbOnlyWhileMarksAreEnabled) {
  std::string error;
  ASSERT_EQ(vs::LoadMenuResources(kMenus, &error), 1) << error;
  slider_.SetRange(600, 0, 300);
  EXPECT_FALSE(RightClickWithMenuKeys(&slider_, {VK_DOWN, VK_RETURN})) << "no menu with disabled marks";
  EXPECT_EQ(slider_.ItemX(CSliderCut::kStartMark), 5);
  EXPECT_TRUE(preview_.posted.empty());
  struct Case {
    std::vector<UINT> keys;
    Posted message;
    CSliderCut::Item mark;
  } cases[] = {{{VK_DOWN, VK_RETURN}, {WM_SLIDERCUT_SET_START, 0, 0}, CSliderCut::kStartMark},
               {{VK_DOWN, VK_DOWN, VK_RETURN}, {WM_SLIDERCUT_SET_END, 0, 0}, CSliderCut::kEndMark}};
  for (const Case& c : cases) {
    slider_.SetRange(600, 1, 300);
    preview_.posted.clear();
    clock_->Advance(600);  // apart from the last right click
    EXPECT_TRUE(RightClickWithMenuKeys(&slider_, c.keys));
    EXPECT_EQ(slider_.ItemX(c.mark), 155) << "at the thumb";
    EXPECT_EQ(preview_.posted, std::vector<Posted>{c.message});
  }
}

}  // namespace
