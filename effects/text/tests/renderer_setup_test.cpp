/*
 * Drives the caption effect through its dispatch properties, Setup and Execute, then checks either
 * the state its renderer kept or the pixels that came out. Properties are put before the Setup
 * that has to pick them up, and a changed property needs another Setup. Text splitting and style
 * bits are read back from the renderer; pass-through, failed frames and frame time are judged by
 * comparing whole frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "caption_fixture.h"
#include "text/standard_renderer.h"

using namespace caption_test;

namespace {

// The cast is unchecked, so this is valid only while the effect still holds its standard renderer,
// not after ReplaceRenderer has put in another kind.
CStandardRenderer* RendererOf(const ComPtr<CMMEffect>& effect) {
  return static_cast<CStandardRenderer*>(effect->Renderer());
}

TEST(CaptionRenderer, PictureTextsSplitAtTheSeparator) {
  struct {
    LONG type;
    std::u16string text;
    std::u16string path, first, second;
  } cases[] = {
      {4002, u"c:\\pic.epn##ZENT##ARIL##Caption", u"c:\\pic.epn", u"Caption", u""},
      {4001, u"p##ZENT##ARIL##one##ZENT##ARIL##two", u"p", u"one", u"two"},
      {4003, u"p##ZENT##ARIL##one##ZENT##ARIL##two", u"p", u"one##ZENT##ARIL##two", u""},
      {4000, u"logo.png", u"logo.png", u"", u""},  // no separator: the whole text is the path
      {1000, u"a##ZENT##ARIL##b", u"", u"", u""},  // text types do not split
  };
  // Given the same text, 4001 cuts at both separators, while 4003 cuts at the first and leaves the
  // second inside caption 1.
  for (const auto& c : cases) {
    auto effect = MakeEffect();
    IDispatch* d = static_cast<IMMEffect*>(effect.Get());
    PutI4(d, u"Type", c.type);
    PutText(d, u"Text", c.text);
    ASSERT_TRUE(SUCCEEDED(effect->Setup(1, 32, 32))) << c.type;
    EXPECT_EQ(RendererOf(effect)->TextBuffer(0), c.path) << c.type;
    EXPECT_EQ(RendererOf(effect)->TextBuffer(1), c.first) << c.type;
    EXPECT_EQ(RendererOf(effect)->TextBuffer(2), c.second) << c.type;
  }
}

TEST(CaptionRenderer, MissingSeparatorIsOnlyAWarning) {
  auto effect = MakeEffect();
  IDispatch* d = static_cast<IMMEffect*>(effect.Get());
  PutI4(d, u"Type", 4002);
  PutText(d, u"Text", u"no separator here");
  // The renderer itself answers S_FALSE, yet the effect's Setup turns the same text into plain
  // S_OK, so a host sees no warning.
  EXPECT_EQ(RendererOf(effect)->Setup(), S_FALSE);
  EXPECT_EQ(effect->Setup(1, 32, 32), S_OK);
  // 4001 with one separator only keeps everything after it in caption 1.
  PutI4(d, u"Type", 4001);
  PutText(d, u"Text", u"p##ZENT##ARIL##one two");
  EXPECT_EQ(RendererOf(effect)->Setup(), S_FALSE);
  EXPECT_EQ(RendererOf(effect)->TextBuffer(1), u"one two");
}

TEST(CaptionRenderer, StyleBitsFromBoldAccumulateOverSetups) {
  struct {
    LONG bold;
    INT style;
  } cases[] = {{0x111, 7}, {0x12, 2}, {0x21, 1}, {0x100, 4}, {0x222, 0}};
  // Each hex digit counts only when it is 1: 0x12 gives 2 because its low digit is 2. The effect
  // must be new for each case, or the 7 left by 0x111 would carry into the next.
  for (const auto& c : cases) {
    auto effect = MakeEffect();
    PutI4(static_cast<IMMEffect*>(effect.Get()), u"Bold", c.bold);
    effect->Setup(1, 16, 16);
    EXPECT_EQ(RendererOf(effect)->CaptionStyle(1), c.style) << std::hex << c.bold;
  }
  auto effect = MakeEffect();
  IDispatch* d = static_cast<IMMEffect*>(effect.Get());
  PutI4(d, u"Bold", 1);
  effect->Setup(1, 16, 16);
  // The second Setup adds bit 2 without clearing bit 1, hence 1 | 2.
  PutI4(d, u"Bold", 0x10);
  effect->Setup(1, 16, 16);
  EXPECT_EQ(RendererOf(effect)->CaptionStyle(1), 1 | 2);
  // Caption 2 takes its style from BoxLineColor in type 4001.
  PutI4(d, u"Type", 4001);
  PutR8(d, u"BoxLineColor", 0x101);
  PutText(d, u"Text", u"p##ZENT##ARIL##a##ZENT##ARIL##b");
  effect->Setup(1, 16, 16);
  EXPECT_EQ(RendererOf(effect)->CaptionStyle(2), 1 | 4);
}

TEST(CaptionRenderer, TypesWithoutAPainterPassTheFrameThrough) {
  for (LONG type : {0, 5000, -1, 1005, 2005, 3007, 4004, 4006}) {
    auto effect = MakeEffect();
    Caption caption;
    caption.type = type;
    // With a box colour set, a painter that ran would leave a band on the grey.
    caption.box = 0xFF0000;
    Apply(static_cast<IMMEffect*>(effect.Get()), caption);
    Frame out = caption_test::Run(effect.Get(), 64, 48, 0.5f);
    for (auto p : out.pixels) ASSERT_EQ(p, kGrey) << type;
  }
}

// Scribbles over the output, then reports that drawing failed.
class CFailingRenderer : public CEffectRenderer {
 public:
  explicit CFailingRenderer(CMMEffect* host) : host_(host) {}
  HRESULT Setup() override { return S_OK; }
  HRESULT Teardown() override { return S_OK; }
  HRESULT Render(LONG) override {
    BYTE* out = nullptr;
    host_->GetOutputPixels(&out);
    // Ten rows of a frame 64 pixels wide at 4 bytes each, so the output must be at least that
    // large.
    std::fill_n(out, 64 * 4 * 10, BYTE{0x5A});
    return E_FAIL;
  }

 private:
  // Not owned: the effect owns this renderer.
  CMMEffect* host_;
};

TEST(CaptionRenderer, FrameThatFailsToDrawPassesTheInputThrough) {
  auto effect = MakeEffect();
  Caption caption;
  caption.box = 0xFF0000;
  Apply(static_cast<IMMEffect*>(effect.Get()), caption);
  effect->ReplaceRenderer(std::make_unique<CFailingRenderer>(effect.Get()));
  ASSERT_EQ(effect->Setup(1, 64, 48), S_OK);
  for (FLOAT progress : {0.0f, 0.7f}) {
    // The output's fill differs from both the input and the scribble, so rows left unrestored show
    // up too.
    Frame in(64, 48, 0xFF123456), out(64, 48, 0xABABABAB);
    effect->put_Progress(progress);
    EXPECT_EQ(effect->Execute(&in.frame, 1, &out.frame), E_FAIL);
    EXPECT_EQ(out.pixels, in.pixels) << progress;
  }
}

TEST(CaptionRenderer, FrameTimeIsProgressTimesThousandTruncated) {
  // The typewriter shows L * t / 1000 + 1 units: 5 of 10 at t = 499, 6 at 500.
  Caption typed;
  typed.type = 1001;
  typed.text = u"ABCDEFGHIJ";
  Caption five = typed, six = typed;
  five.type = six.type = 1000;
  five.text = u"ABCDE";
  six.text = u"ABCDEF";
  // 0.4999 gives t = 499; rounding to 500 would show a sixth letter.
  EXPECT_EQ(RunCaption(typed, 0.4999f).pixels, RunCaption(five, 0).pixels);
  EXPECT_EQ(RunCaption(typed, 0.5f).pixels, RunCaption(six, 0).pixels);
  // At t = 1000 the formula gives 11 units for ten letters, and the whole text is shown.
  EXPECT_EQ(RunCaption(typed, 1.0f).pixels, RunCaption(Caption{1000, u"ABCDEFGHIJ"}, 0).pixels);
}

}  // namespace
