// The caption effect draws its caption apart from its input: laid over the
// input, the overlay is what Execute outputs, for every caption style at
// moments through its span, in the frame's middle, at its edges and partly
// off it; a still caption's overlay follows every change as a new effect's
// does; and the scene renderer, whose caption is not laid over input A,
// draws no overlay.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "overlay_fixture.h"
#include "text/mm_transition.h"

using namespace caption_test;

namespace {

TEST(CaptionOverlay, LaidOverTheInputItIsWhatExecuteOutputs) {
  constexpr LONG kW = 320, kH = 180;
  std::map<LONG, int> drawn;  // cases in which each style drew
  ForEveryTextCaption({{"the middle", 160, 90}, {"the left edge", 0, 60}, {"partly off the frame", kW - 10, kH + 8}},
                      [&](const Caption& c, FLOAT progress) {
                        if (ExpectOverlayAsExecuted(c, kW, kH, progress)) ++drawn[c.type];
                      });
  for (const LONG type : kTextStyles) EXPECT_GT(drawn[type], 0) << "style " << type << " never drew";
}

// One effect asked frame after frame: a still caption asked again draws the
// same pixels, after a change of what it draws what a new effect draws, and
// a moving caption draws anew at every time.
TEST(CaptionOverlay, OneEffectDrawsWhatANewOneWouldAfterEveryChange) {
  enum class Before { Any, Same, Other };  // the pixels against the step before, in the same area
  struct Step {
    const char* name;
    std::function<void(Caption&)> change;
    LONG w, h;
    FLOAT progress;
    Before before;
  } const steps[] = {
      {"first", [](Caption&) {}, 320, 180, 0.2f, Before::Any},
      {"a later frame", [](Caption&) {}, 320, 180, 0.6f, Before::Same},
      {"another colour", [](Caption& c) { c.font_color = 0x00FFFF; }, 320, 180, 0.6f, Before::Other},
      {"a longer text", [](Caption& c) { c.text = u"A much longer caption"; }, 320, 180, 0.6f, Before::Any},
      {"moved", [](Caption& c) { c.left = 100, c.top = 40; }, 320, 180, 0.7f, Before::Any},
      {"a larger font", [](Caption& c) { c.font_size = 32; }, 320, 180, 0.7f, Before::Any},
      {"a larger frame", [](Caption&) {}, 640, 360, 0.7f, Before::Any},
      {"the larger frame again", [](Caption&) {}, 640, 360, 0.1f, Before::Same},
      {"a ticker", [](Caption& c) { c.type = 1004; }, 640, 360, 0.3f, Before::Any},
      {"the ticker later", [](Caption&) {}, 640, 360, 0.55f, Before::Other},
      {"a fade", [](Caption& c) { c.type = 1002, c.duration = 3000; }, 640, 360, 0.1f, Before::Any},
      {"the fade later", [](Caption&) {}, 640, 360, 0.2f, Before::Other},
  };
  Caption c;
  c.font_size = 24;
  c.left = 160;
  c.top = 90;
  c.box = 0xC00000;  // a band across the frame: a moving caption keeps its area
  auto effect = MakeEffect();
  Area before_area;
  Frame before(1, 1);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(c);
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    ASSERT_EQ(effect->Setup(1, step.w, step.h), S_OK);
    ASSERT_EQ(effect->put_Progress(step.progress), S_OK);
    HRESULT hr = E_FAIL;
    const Area area = DrawnArea(effect.Get(), &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_FALSE(area.Empty());
    const Frame part = DrawOverlay(effect.Get(), area, &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_GT(DrawnPixels(part), 0u);
    auto fresh = SetUpCaption(c, step.w, step.h, step.progress);
    EXPECT_EQ(part.pixels, DrawOverlay(fresh.Get(), area, &hr).pixels);
    EXPECT_EQ(hr, S_OK);
    if (step.before != Before::Any) {
      ASSERT_EQ(area, before_area);
      EXPECT_EQ(part.pixels == before.pixels, step.before == Before::Same);
    }
    before_area = area;
    before = part;
  }
}

TEST(CaptionOverlay, TheSceneRendererDrawsNone) {
  struct Case {
    const char* name;
    std::function<ComPtr<CMMEffect>()> make;
    ULONG inputs;
  } const cases[] = {
      {"the effect on the scene renderer",
       [] {
         auto effect = MakeEffect();
         effect->ReleaseRenderer();
         EXPECT_EQ(effect->CreateRenderer(u"Simple3D"), S_OK);
         return effect;
       },
       1},
      {"the transition",
       [] {
         IMMEffect* made = nullptr;
         EXPECT_EQ(vs::CreateDXObject<CMMTransition>(nullptr, IID_IMMEffect, reinterpret_cast<void**>(&made)), S_OK);
         return ComPtr<CMMEffect>::Adopt(static_cast<CMMEffect*>(made));
       },
       2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto effect = k.make();
    ASSERT_NE(effect.Get(), nullptr);
    Caption c;
    c.box = 0xC00000;
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    ASSERT_EQ(effect->Setup(k.inputs, 320, 180), S_OK);
    ASSERT_EQ(effect->put_Progress(0.5f), S_OK);
    HRESULT hr = E_FAIL;
    const Frame part = DrawOverlay(effect.Get(), Area{0, 0, 320, 180}, &hr);
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(DrawnPixels(part), 0u);
  }
}

// Frames the effect cannot draw into, or not now; a style without a painter
// draws nothing.
TEST(CaptionOverlay, RefusesWhatItCannotDrawIntoAndDrawsNothingWithoutAPainter) {
  constexpr LONG kW = 64, kH = 48;
  struct Case {
    const char* name;
    LONG type;
    bool set_up;
    LONG left, top, width, height;
    std::ptrdiff_t stride_less;  // bytes short of the part's rows
    HRESULT result;
  } const cases[] = {
      {"the whole frame", 3000, true, 0, 0, kW, kH, 0, S_OK},
      {"a part inside", 3000, true, 10, 20, 30, 8, 0, S_OK},
      {"a style without a painter", 5000, true, 0, 0, kW, kH, 0, S_OK},
      {"before the set-up", 3000, false, 0, 0, kW, kH, 0, S_FALSE},
      {"over the right edge", 3000, true, 40, 0, 25, kH, 0, E_INVALIDARG},
      {"over the bottom edge", 3000, true, 0, 1, kW, kH, 0, E_INVALIDARG},
      {"left of the frame", 3000, true, -1, 0, 10, 10, 0, E_INVALIDARG},
      {"above the frame", 3000, true, 0, -1, 10, 10, 0, E_INVALIDARG},
      {"rows shorter than the part", 3000, true, 0, 0, 10, 10, 4, E_INVALIDARG},
      {"no pixels wide", 3000, true, 0, 0, 0, 10, 0, E_INVALIDARG},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Caption c;
    c.type = k.type;
    auto effect = MakeEffect();
    Apply(static_cast<IMMEffect*>(effect.Get()), c);
    if (k.set_up) {
      ASSERT_EQ(effect->Setup(1, kW, kH), S_OK);
    }
    ComPtr<IDXOverlay> overlay;
    ASSERT_EQ(static_cast<IMMEffect*>(effect.Get())->QueryInterface(IID_IDXOverlay, overlay.PutVoid()), S_OK);
    Frame part(std::max<LONG>(k.width, 1), std::max<LONG>(k.height, 1), 0);
    part.frame.width = k.width;
    part.frame.stride -= k.stride_less;
    EXPECT_EQ(overlay->DrawOverlay(&part.frame, k.left, k.top), k.result);
    // The backdrop covers every pixel it is given; nothing else draws.
    const bool drew = k.result == S_OK && k.type == 3000;
    EXPECT_EQ(DrawnPixels(part), drew ? part.pixels.size() : 0u);
  }
  auto effect = MakeEffect();
  ASSERT_EQ(effect->Setup(1, kW, kH), S_OK);
  ComPtr<IDXOverlay> overlay;
  ASSERT_EQ(static_cast<IMMEffect*>(effect.Get())->QueryInterface(IID_IDXOverlay, overlay.PutVoid()), S_OK);
  EXPECT_EQ(overlay->DrawOverlay(nullptr, 0, 0), E_POINTER);
  DXFrame no_pixels{nullptr, kW, kH, kW * 4};
  EXPECT_EQ(overlay->DrawOverlay(&no_pixels, 0, 0), E_POINTER);
}

}  // namespace
