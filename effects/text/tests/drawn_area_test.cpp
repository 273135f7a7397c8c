// The caption effect tells where it draws: for every caption style at
// moments through its span, over a frame's edges and in its middle, every
// pixel the frame's drawing changes lies inside the area it told, and a
// caption that covers part of the frame does not answer the whole frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "overlay_fixture.h"

using namespace caption_test;

namespace {

TEST(CaptionDrawnArea, EveryChangedPixelLiesInsideTheAreaTold) {
  constexpr LONG kW = 320, kH = 180;
  const auto check = [&](const Caption& c, FLOAT progress) {
    auto effect = MakeEffect();
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    const Frame out = caption_test::Run(effect.Get(), kW, kH, progress);
    HRESULT hr = E_FAIL;
    const Area a = DrawnArea(effect.Get(), &hr);
    ASSERT_EQ(hr, S_OK);
    const Box changed = InkBox(out, [](std::uint32_t p) { return p != kGrey; });
    if (changed.Empty()) return;
    EXPECT_LE(a.left, changed.left);
    EXPECT_LE(a.top, changed.top);
    EXPECT_GT(a.right, changed.right);
    EXPECT_GT(a.bottom, changed.bottom);
    EXPECT_GE(a.left, 0);
    EXPECT_GE(a.top, 0);
    EXPECT_LE(a.right, kW);
    EXPECT_LE(a.bottom, kH);
  };
  ForEveryTextCaption({{"the top edge", 160, 0}, {"the middle", 160, 90}, {"the bottom edge", 160, kH - 1},
                       {"partly off the frame", kW - 10, kH + 8}},
                      check);
}

TEST(CaptionDrawnArea, APlainCaptionTellsItsOwnRowsAndNothingWhenItDrawsNothing) {
  Caption c;
  c.font_size = 24;
  c.top = 90;
  auto effect = MakeEffect();
  Apply(static_cast<IMMEffect*>(effect.Get()), c);
  const Frame out = caption_test::Run(effect.Get(), 320, 180, 0.5f);
  HRESULT hr = E_FAIL;
  const Area a = DrawnArea(effect.Get(), &hr);
  ASSERT_EQ(hr, S_OK);
  const Box changed = InkBox(out, [](std::uint32_t p) { return p != kGrey; });
  ASSERT_FALSE(changed.Empty());
  // Within a few pixels of the ink, not the whole frame.
  EXPECT_GE(a.top, changed.top - 3);
  EXPECT_LE(a.bottom, changed.bottom + 4);
  EXPECT_LT(a.bottom - a.top, 60);

  // The style that draws nothing.
  c.type = 4004;
  auto typed = MakeEffect();
  Apply(static_cast<IMMEffect*>(typed.Get()), c);
  const Frame none = caption_test::Run(typed.Get(), 320, 180, 0.0f);
  EXPECT_TRUE(InkBox(none, [](std::uint32_t p) { return p != kGrey; }).Empty());
  const Area empty = DrawnArea(typed.Get(), &hr);
  ASSERT_EQ(hr, S_OK);
  EXPECT_TRUE(empty.right <= empty.left || empty.bottom <= empty.top);
}

// One effect asked frame after frame: a still caption's area follows every
// change of its properties and of the frame's size, as a new effect's does,
// and a moving one's follows the time.
TEST(CaptionDrawnArea, OneEffectTellsWhatANewOneWouldAfterEveryChange) {
  auto fresh_area = [](const Caption& c, LONG w, LONG h, FLOAT progress) {
    auto effect = MakeEffect();
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    caption_test::Run(effect.Get(), w, h, progress);
    HRESULT hr = E_FAIL;
    const Area a = DrawnArea(effect.Get(), &hr);
    EXPECT_EQ(hr, S_OK);
    return a;
  };
  auto same = [](const Area& a, const Area& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  Caption c;
  c.font_size = 24;
  c.left = 160;
  c.top = 90;
  auto effect = MakeEffect();
  struct Step {
    const char* name;
    std::function<void(Caption&)> change;
    LONG w, h;
    FLOAT progress;
  } const steps[] = {
      {"first", [](Caption&) {}, 320, 180, 0.2f},
      {"a later frame", [](Caption&) {}, 320, 180, 0.6f},
      {"a longer text", [](Caption& c) { c.text = u"A much longer caption"; }, 320, 180, 0.6f},
      {"moved", [](Caption& c) { c.left = 100, c.top = 40; }, 320, 180, 0.7f},
      {"a larger font", [](Caption& c) { c.font_size = 32; }, 320, 180, 0.7f},
      {"a larger frame", [](Caption&) {}, 640, 360, 0.7f},
      {"a ticker", [](Caption& c) { c.type = 1004; }, 640, 360, 0.3f},
      {"the ticker later", [](Caption&) {}, 640, 360, 0.8f},
  };
  Area before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(c);
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    caption_test::Run(effect.Get(), step.w, step.h, step.progress);
    HRESULT hr = E_FAIL;
    const Area a = DrawnArea(effect.Get(), &hr);
    ASSERT_EQ(hr, S_OK);
    const Area want = fresh_area(c, step.w, step.h, step.progress);
    EXPECT_TRUE(same(a, want)) << a.left << "," << a.top << "-" << a.right << "," << a.bottom << " against "
                               << want.left << "," << want.top << "-" << want.right << "," << want.bottom;
    if (std::string(step.name) == "the ticker later") {
      EXPECT_FALSE(same(a, before));  // it moved
    }
    before = a;
  }
}

}  // namespace
