/*
 * Builds caption effects for the tests and runs them the way a host would: properties go in by
 * name through IDispatch, then one frame is drawn at a given progress. RunCaption joins the steps
 * and makes a new effect for each call, so nothing carries over between calls. Tests that look at
 * the effect afterwards call MakeEffect, Apply and Run themselves, in that order. Measure bypasses
 * the effect and asks the drawing layer for the text's size.
 */
#include "caption_fixture.h"

#include "base/utf.h"
#include "gdiplus/graphics.h"
#include "text/caption_rules.h"

namespace caption_test {

ComPtr<CMMEffect> MakeEffect() {
  IMMEffect* effect = nullptr;
  EXPECT_EQ(vs::CreateDXObject<CMMEffect>(nullptr, IID_IMMEffect, reinterpret_cast<void**>(&effect)), S_OK);
  // Adopt takes over the reference that creation returned. After a failed creation the test goes
  // on with a null pointer, which callers can check.
  return ComPtr<CMMEffect>::Adopt(static_cast<CMMEffect*>(effect));
}

void Apply(IDispatch* effect, const Caption& c) {
  // A failed ASSERT leaves only Apply: later properties are not put, and the caller carries on.
  ASSERT_EQ(PutI4(effect, u"Type", c.type), S_OK);
  ASSERT_EQ(PutText(effect, u"Text", c.text), S_OK);
  ASSERT_EQ(PutText(effect, u"Font", c.font), S_OK);
  ASSERT_EQ(PutI4(effect, u"FontSize", c.font_size), S_OK);
  ASSERT_EQ(PutR8(effect, u"FontColor", c.font_color), S_OK);
  ASSERT_EQ(PutI4(effect, u"Bold", c.bold), S_OK);
  // Underline carries the box's transparency, from 0 for opaque to 255 for invisible; the
  // underline style itself is a nibble of Bold.
  ASSERT_EQ(PutI4(effect, u"Underline", c.underline), S_OK);
  ASSERT_EQ(PutR8(effect, u"BoxLineColor", c.shadow), S_OK);
  ASSERT_EQ(PutR8(effect, u"BoxFillColor", c.box), S_OK);
  ASSERT_EQ(PutI4(effect, u"left", c.left), S_OK);
  ASSERT_EQ(PutI4(effect, u"top", c.top), S_OK);
  ASSERT_EQ(PutI4(effect, u"right", c.right), S_OK);
  ASSERT_EQ(PutI4(effect, u"bottom", c.bottom), S_OK);
  ASSERT_EQ(PutI4(effect, u"HorzAlign", c.horz_align), S_OK);
  ASSERT_EQ(PutI4(effect, u"VertAlign", c.vert_align), S_OK);
  ASSERT_EQ(PutR4(effect, u"Duration", c.duration), S_OK);
}

Frame Run(CMMEffect* effect, LONG w, LONG h, FLOAT progress, HRESULT* result) {
  return RunTransform(static_cast<IMMEffect*>(effect), w, h, progress, result);
}

Frame RunCaption(const Caption& caption, FLOAT progress, LONG w, LONG h) {
  auto effect = MakeEffect();
  Apply(static_cast<IMMEffect*>(effect.Get()), caption);
  return Run(effect.Get(), w, h, progress);
}

void Measure(const Caption& caption, std::u16string_view text, float* w, float* h) {
  Frame scratch(4, 4);
  Gdiplus::Graphics g(scratch.frame.data, 4, 4, 16);
  Gdiplus::FontFamily family(vs::Utf16ToUtf8(caption.font));
  Gdiplus::Font font(&family, static_cast<Gdiplus::REAL>(caption.font_size), mmfx::StyleFromNibbles(caption.bold),
                     Gdiplus::UnitPixel);
  Gdiplus::RectF box;
  g.MeasureString(text.data(), static_cast<INT>(text.size()), &font, Gdiplus::RectF(), nullptr, &box);
  *w = box.Width;
  *h = box.Height;
}

}  // namespace caption_test
