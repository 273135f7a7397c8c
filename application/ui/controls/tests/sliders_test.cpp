// The skinned sliders: value <-> pixel tables, drags with the messages they
// post and their values, the volume popup's mute icon and its auto-hide on
// the manual clock, the plain slider's pointer hold; all drawn from image
// lists written by the tests and checked as pixels.
#include <gtest/gtest.h>

#include "backend/headless_backend.h"
#include "ui/controls/kub_skin_vol_slider.h"
#include "ui/controls/zr_slider.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/message_map.h"

using namespace vs::testing;
using namespace skin_files;

namespace {

constexpr COLORREF kBeyond = RGB(10, 20, 30), kBefore = RGB(200, 40, 40), kThumb = RGB(40, 200, 40),
                   kThumbDragged = RGB(40, 40, 200), kSound = RGB(250, 250, 0), kMuted = RGB(0, 250, 250);

struct Posted {
  UINT message;
  WPARAM id;
  LPARAM value;
};

class Owner : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Owner>& Map() {
    static const vs::MessageMap<Owner> map{{
        vs::OnMessage<&Owner::OnChanging>(WM_SKINSLIDER_POS_CHANGING),
        vs::OnMessage<&Owner::OnChanged>(WM_SKINSLIDER_POS_CHANGED),
        vs::OnMessage<&Owner::OnMute>(WM_VOLSLIDER_MUTE),
        vs::OnMessage<&Owner::OnPlain>(WM_SLIDER_POS_CHANGING),
    }, &CWnd::Map()};
    return map;
  }
  LRESULT OnChanging(WPARAM w, LPARAM l) { return Keep(WM_SKINSLIDER_POS_CHANGING, w, l); }
  LRESULT OnChanged(WPARAM w, LPARAM l) { return Keep(WM_SKINSLIDER_POS_CHANGED, w, l); }
  LRESULT OnMute(WPARAM w, LPARAM l) { return Keep(WM_VOLSLIDER_MUTE, w, l); }
  LRESULT OnPlain(WPARAM w, LPARAM l) { return Keep(WM_SLIDER_POS_CHANGING, w, l); }
  LRESULT Keep(UINT m, WPARAM w, LPARAM l) {
    posted.push_back({m, w, l});
    return 0;
  }
  std::vector<Posted> posted;
};

class SliderTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    ASSERT_TRUE(owner_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{100, 100, 600, 400}, nullptr, 0));
    channel_ = files_.Write("channel.kub", Kub({Solid(200, 20, kBeyond), Solid(200, 20, kBefore)}));
    thumb_ = files_.Write("thumb.kub", Kub({Solid(10, 20, kThumb), Solid(10, 20, kThumbDragged)}));
  }
  Folder files_;
  Owner owner_;
  std::string channel_, thumb_;
};

TEST_F(SliderTest, ValuesAndPixelsMapBothWaysAlongEitherOrientation) {
  CKubSkinSlider flat, tall, offset;
  ASSERT_TRUE(flat.Create(WS_VISIBLE, MakeRect(10, 10, 200, 20), &owner_, 1));
  ASSERT_TRUE(tall.Create(WS_VISIBLE, MakeRect(250, 10, 20, 100), &owner_, 2));
  ASSERT_TRUE(offset.Create(WS_VISIBLE, MakeRect(300, 10, 20, 100), &owner_, 3));
  for (CKubSkinSlider* s : {&flat, &tall, &offset}) ASSERT_TRUE(s->SetThumbImage(thumb_));
  EXPECT_FALSE(flat.IsVertical());
  EXPECT_EQ(flat.GetPos(), 0) << "a flat slider starts at 0";
  EXPECT_TRUE(tall.IsVertical());
  EXPECT_EQ(tall.GetPos(), 100) << "a tall one at 100";
  tall.m_insetTop = 4;
  EXPECT_EQ(tall.ValueToPixel(100), 4 + 10) << "the maximum is at the top: the inset and half the thumb";
  flat.m_insetLeft = 5, flat.m_insetRight = 5;
  offset.SetRange(10, 20);
  struct Case {
    CKubSkinSlider* slider;
    int value, pixel;
  } cases[] = {
      {&flat, 0, 10},   {&flat, 50, 10 + 90}, {&flat, 100, 10 + 180}, {&flat, 33, 10 + 59},
      {&tall, 0, 4 + 10 + 76}, {&tall, 25, 4 + 10 + 57},
      // A range that does not start at 0: its ends are the slider's ends.
      {&offset, 20, 10}, {&offset, 10, 90}, {&offset, 15, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.slider->ValueToPixel(c.value), c.pixel) << c.slider->GetDlgCtrlID() << " value " << c.value;
    EXPECT_NEAR(c.slider->PixelToValue(c.pixel), c.value, 1) << c.slider->GetDlgCtrlID() << " pixel " << c.pixel;
  }
  // Values outside the range are clamped.
  flat.SetPos(500);
  EXPECT_EQ(flat.GetPos(), 100);
  flat.SetPos(-3);
  EXPECT_EQ(flat.GetPos(), 0);
}

TEST_F(SliderTest, DragsReportWhileMovingAndOnReleaseAndStopAtTheEnds) {
  CKubSkinSlider slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE, MakeRect(10, 10, 200, 20), &owner_, 77));
  ASSERT_TRUE(slider.SetChannelImage(channel_));
  ASSERT_TRUE(slider.SetThumbImage(thumb_));
  slider.SetPos(50);
  // Pixels: the part before the thumb from image 1, beyond it image 0, the thumb on top.
  vs::Bitmap at_rest = WindowPixels(&slider);
  EXPECT_EQ(at_rest.GetPixel(20, 10), kBefore);
  EXPECT_EQ(at_rest.GetPixel(180, 10), kBeyond);
  EXPECT_EQ(at_rest.GetPixel(100, 10), kThumb);
  // Grabbing the thumb 3 pixels right of its centre does not move it.
  MoveToWindow(&slider, 103, 10);
  MouseDown();
  PumpUntilIdle();
  EXPECT_TRUE(slider.IsDragging());
  EXPECT_EQ(slider.GetPos(), 50);
  EXPECT_TRUE(owner_.posted.empty()) << "nothing moved yet";
  EXPECT_EQ(WindowPixels(&slider).GetPixel(100, 10), kThumbDragged) << "the dragged look";
  // The thumb's centre travels 190 pixels from 5: 171 of them are 90.
  MoveToWindow(&slider, 3 + 5 + 171, 10);
  EXPECT_EQ(slider.GetPos(), 90);
  // Far beyond the window: the capture keeps it, the value stops at the end.
  MoveMouse(100 + 10 + 900, 120);
  PumpUntilIdle();
  EXPECT_EQ(slider.GetPos(), 100);
  MoveMouse(0, 120);
  PumpUntilIdle();
  EXPECT_EQ(slider.GetPos(), 0);
  MouseUp();
  PumpUntilIdle();
  EXPECT_FALSE(slider.IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(owner_.posted.size(), 4u);
  const Posted expected[] = {{WM_SKINSLIDER_POS_CHANGING, 77, 90},
                             {WM_SKINSLIDER_POS_CHANGING, 77, 100},
                             {WM_SKINSLIDER_POS_CHANGING, 77, 0},
                             {WM_SKINSLIDER_POS_CHANGED, 77, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(owner_.posted[i].message, expected[i].message) << i;
    EXPECT_EQ(owner_.posted[i].id, expected[i].id) << i;
    EXPECT_EQ(owner_.posted[i].value, expected[i].value) << i;
  }
  // A press away from the thumb makes it jump under the pointer.
  owner_.posted.clear();
  ClickWindow(&slider, 5 + 38, 10);
  EXPECT_EQ(slider.GetPos(), 20);
  ASSERT_EQ(owner_.posted.size(), 2u);
  EXPECT_EQ(owner_.posted[0].value, 20);
  EXPECT_EQ(owner_.posted[1].message, WM_SKINSLIDER_POS_CHANGED);
}

class VolumeTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    // A vertical bar 20 x 100 with the icon at its foot.
    ASSERT_TRUE(volume_.Create(0, MakeRect(20, 20, 20, 100), &owner_, 9));
    ASSERT_TRUE(volume_.SetChannelImage(files_.Write("level.kub", Kub({Solid(20, 100, kBeyond), Solid(20, 100, kBefore)}))));
    ASSERT_TRUE(volume_.SetMuteImage(files_.Write("mute.kub", Kub({Solid(20, 16, kSound), Solid(20, 16, kMuted)})),
                                     POINT{0, 84}));
    volume_.m_insetBottom = 16;
    volume_.SetRange(0, 100);
  }
  CKubSkinVolSlider volume_;
};

TEST_F(VolumeTest, TheLevelFillsFromTheBottomAndTheIconTogglesMute) {
  ASSERT_TRUE(volume_.SetThumbImage(thumb_));
  volume_.TogglePopup();
  ASSERT_TRUE(volume_.IsWindowVisible());
  volume_.SetPos(50);
  vs::Bitmap pixels = WindowPixels(&volume_);
  int level = volume_.ValueToPixel(50);
  EXPECT_EQ(pixels.GetPixel(10, level - 3), kBeyond) << "above the level";
  EXPECT_EQ(pixels.GetPixel(10, level + 3), kBefore) << "the level";
  EXPECT_EQ(pixels.GetPixel(10, 90), kSound);
  EXPECT_EQ(CountColour(pixels, kThumb), 0) << "no thumb on the level bar";
  struct Step {
    int mute;
    COLORREF icon;
  } steps[] = {{1, kMuted}, {0, kSound}, {1, kMuted}};
  for (const Step& s : steps) {
    owner_.posted.clear();
    clock_->Advance(600);  // apart enough not to be a double click
    ClickWindow(&volume_, 10, 92);
    EXPECT_EQ(volume_.GetMute(), s.mute);
    // The release that follows reaches the slider as every release does.
    ASSERT_EQ(owner_.posted.size(), 2u);
    EXPECT_EQ(owner_.posted[0].message, WM_VOLSLIDER_MUTE);
    EXPECT_EQ(owner_.posted[0].value, s.mute);
    EXPECT_EQ(owner_.posted[1].message, WM_SKINSLIDER_POS_CHANGED);
    EXPECT_EQ(owner_.posted[1].value, 50);
    EXPECT_EQ(WindowPixels(&volume_).GetPixel(10, 90), s.icon);
  }
  EXPECT_EQ(volume_.GetPos(), 50) << "the icon does not move the level";
  // A press on the bar sets the level.
  owner_.posted.clear();
  ClickWindow(&volume_, 10, volume_.ValueToPixel(80));
  EXPECT_NEAR(volume_.GetPos(), 80, 1) << "a pixel and back may be one step off";
  EXPECT_EQ(owner_.posted.back().message, WM_SKINSLIDER_POS_CHANGED);
}

TEST_F(VolumeTest, ThePopupHidesOnItsTwentySecondTickUnlessThePointerRestsOnIt) {
  // Untouched: shown for 21 ticks, hidden on the 22nd.
  MoveMouse(590, 390);
  volume_.TogglePopup();
  Advance(2100);
  EXPECT_TRUE(volume_.IsWindowVisible()) << "21 ticks";
  Advance(100);
  EXPECT_FALSE(volume_.IsWindowVisible()) << "the 22nd";
  EXPECT_FALSE(volume_.IsShown());
  // Resting on it keeps it, however long.
  volume_.TogglePopup();
  MoveToWindow(&volume_, 10, 30);
  MoveToWindow(&volume_, 10, 31);
  Advance(10000);
  EXPECT_TRUE(volume_.IsWindowVisible()) << "the pointer rests on it";
  // Leaving starts the count again.
  MoveMouse(590, 390);
  PumpUntilIdle();
  Advance(2100);
  EXPECT_TRUE(volume_.IsWindowVisible());
  Advance(100);
  EXPECT_FALSE(volume_.IsWindowVisible());
  // Toggling a shown popup hides it at once.
  volume_.TogglePopup();
  volume_.TogglePopup();
  EXPECT_FALSE(volume_.IsWindowVisible());
  Advance(3000);
  EXPECT_FALSE(volume_.IsWindowVisible());
}

TEST_F(SliderTest, ThePlainSliderReportsTheThumbsPlaceAndHoldsThePointerToItsRow) {
  CZRSlider slider;
  ASSERT_TRUE(slider.Create(MakeRect(10, 200, 115, 20), &owner_, 31));
  EXPECT_FALSE(slider.IsWindowVisible()) << "created hidden";
  ASSERT_EQ(slider.SetThumbImage(files_.Write("t.kub", Kub({Solid(15, 12, kThumb), Solid(15, 12, kThumb),
                                                            Solid(15, 12, kThumbDragged)}))), 1);
  ASSERT_EQ(slider.SetChannelImage(files_.Write("c.kub", Kub({Solid(50, 4, kBeyond), Solid(50, 4, kBefore)}))), 1);
  EXPECT_EQ(slider.SetThumbImage(files_.Path() + "/missing.kub"), 0);
  slider.m_background = RGB(1, 2, 3);
  slider.ShowWindow(SW_SHOW);
  slider.SetPos(255);
  EXPECT_EQ(slider.ThumbRect().left, 100);
  EXPECT_EQ(slider.ValueAtThumb(), 255);
  slider.SetPos(0);
  EXPECT_EQ(slider.ThumbRect().left, 0);
  vs::Bitmap pixels = WindowPixels(&slider);
  EXPECT_EQ(pixels.GetPixel(7, 5), kThumb);
  EXPECT_EQ(pixels.GetPixel(60, 3), kBeyond) << "channel right of the thumb";
  EXPECT_EQ(pixels.GetPixel(60, 10), RGB(1, 2, 3)) << "background under the channel";
  // A press off the thumb moves it under the pointer and reports at once.
  auto* headless = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  MoveToWindow(&slider, 57, 5);
  MouseDown();
  PumpUntilIdle();
  EXPECT_EQ(slider.ThumbRect().left, 50);
  ASSERT_TRUE(headless->Confinement());
  RECT held = *headless->Confinement();
  EXPECT_EQ(RectHeight(held), 1) << "the pointer stays on its row";
  EXPECT_EQ(held.top, 100 + 200 + 5);
  EXPECT_EQ(WindowPixels(&slider).GetPixel(57, 5), kThumbDragged);
  EXPECT_EQ(WindowPixels(&slider).GetPixel(30, 3), kBefore) << "channel left of the thumb";
  // Drags move it by the pointer's movement, kept inside.
  MoveToWindow(&slider, 57 + 500, 5);
  EXPECT_EQ(slider.ThumbRect().left, 100) << "stops at the right end";
  POINT at;
  GetCursorPos(&at);
  EXPECT_EQ(at.x, 100 + 10 + 114) << "the pointer stays on the slider";
  MoveToWindow(&slider, 114 - 50, 5);
  EXPECT_EQ(slider.ThumbRect().left, 50);
  MouseUp();
  PumpUntilIdle();
  EXPECT_FALSE(headless->Confinement()) << "released with the button (the layer sees to it as well)";
  EXPECT_EQ(slider.ThumbState(), 0);
  std::vector<LPARAM> values;
  for (const Posted& p : owner_.posted) {
    EXPECT_EQ(p.message, WM_SLIDER_POS_CHANGING);
    EXPECT_EQ(p.id, 31u);
    values.push_back(p.value);
  }
  EXPECT_EQ(values, (std::vector<LPARAM>{127, 255, 127})) << "nothing posted on release";
  EXPECT_EQ(slider.GetPos(), 0) << "the position changes only through SetPos";
}

}  // namespace
