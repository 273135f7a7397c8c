// Arabic captions: drawn with real glyphs whichever face the caption names
// (the face-mapping table falls back to a font with Arabic), shaped so the
// letters join, and laid out right to left.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <set>

#include "base/utf.h"
#include "caption_fixture.h"
#include "gdiplus/diagnostics.h"
#include "gdiplus/text_layout.h"

using namespace caption_test;

namespace {

const std::u16string kBehs = u"\u0628\u0628\u0628\u0628";  // four beh: one joined word
const std::u16string kZwnj = u"\u200C";                     // keeps letters apart

// The glyphs pango shapes the text into, in visual order, and whether the
// text runs right to left.
struct Shaped {
  std::vector<PangoGlyph> glyphs;
  std::vector<int> logical_index;  // byte index in the UTF-8 text of each glyph
  bool right_to_left = false;
};

Shaped Shape(const std::u16string& text) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = Gdiplus::detail::CreateTextContext(cr);
  Gdiplus::FontFamily family("Arial");
  Gdiplus::Font font(&family, 40, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Shaped shaped;
  {
    Gdiplus::detail::TextLayout layout(context, font, vs::Utf16ToUtf8(text), 0, Gdiplus::StringAlignmentNear);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.Get(), 0);
    for (GSList* run = line->runs; run; run = run->next) {
      auto* item = static_cast<PangoGlyphItem*>(run->data);
      shaped.right_to_left = item->item->analysis.level % 2 == 1;
      for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
        if (item->glyphs->glyphs[i].geometry.width == 0) continue;  // joiners take no room
        shaped.glyphs.push_back(item->glyphs->glyphs[i].glyph);
        shaped.logical_index.push_back(item->item->offset + item->glyphs->log_clusters[i]);
      }
    }
  }
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return shaped;
}

Caption Arabic(std::u16string text) {
  Caption c;
  c.text = std::move(text);
  c.font_size = 48;
  return c;
}

// Columns inside the ink's bounding box that hold no ink.
int EmptyColumns(const Frame& f, const Box& box) {
  int empty = 0;
  for (int x = box.left; x <= box.right; ++x) {
    bool ink = false;
    for (int y = box.top; y <= box.bottom && !ink; ++y) ink = IsLight(f.At(x, y));
    empty += !ink;
  }
  return empty;
}

TEST(CaptionArabic, RealGlyphsInEveryFace) {
  const std::u16string greeting = u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
  for (const char* face : {"Arial", "Tahoma", "system"}) {
    Gdiplus::FontFamily family(face);
    Gdiplus::Font font(&family, 40, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    EXPECT_EQ(Gdiplus::CountMissingGlyphs(font, greeting), 0) << face;
  }
  Caption c = Arabic(greeting);
  Frame out = RunCaption(c, 0);
  Box ink = InkBox(out, IsLight);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.CentreX(), c.left, 4.0);
  float w, h;
  Measure(c, c.text, &w, &h);
  EXPECT_GT(ink.Width(), w * 0.6);
}

TEST(CaptionArabic, LettersJoinIntoContextualForms) {
  const Shaped joined = Shape(kBehs), alone = Shape(u"\u0628");
  ASSERT_EQ(joined.glyphs.size(), 4u);
  ASSERT_EQ(alone.glyphs.size(), 1u);
  // Initial, medial and final forms differ from one another and from the
  // letter standing alone.
  const std::set<PangoGlyph> forms(joined.glyphs.begin(), joined.glyphs.end());
  EXPECT_EQ(forms.size(), 3u);
  EXPECT_FALSE(forms.count(alone.glyphs[0]));
  // Kept apart by joiners, every letter takes its lone form.
  const Shaped apart = Shape(u"\u0628" + kZwnj + u"\u0628" + kZwnj + u"\u0628");
  ASSERT_EQ(apart.glyphs.size(), 3u);
  for (PangoGlyph g : apart.glyphs) EXPECT_EQ(g, alone.glyphs[0]);

  // On the frame: a joined word is one stroke along the baseline, letters
  // kept apart leave gaps between them.
  Frame word = RunCaption(Arabic(kBehs), 0);
  Frame letters = RunCaption(Arabic(u"\u0628" + kZwnj + u"\u0628" + kZwnj + u"\u0628" + kZwnj + u"\u0628"), 0);
  Box word_ink = InkBox(word, IsLight), letters_ink = InkBox(letters, IsLight);
  ASSERT_FALSE(word_ink.Empty() || letters_ink.Empty());
  EXPECT_EQ(EmptyColumns(word, word_ink), 0);
  EXPECT_GE(EmptyColumns(letters, letters_ink), 3);
  EXPECT_LT(word_ink.Width(), letters_ink.Width());
}

TEST(CaptionArabic, TextRunsRightToLeft) {
  // Alef then beh: the first letter, a tall stroke, stands on the right.
  const std::u16string alef_beh = u"\u0627 \u0628";
  const Shaped shaped = Shape(alef_beh);
  EXPECT_TRUE(shaped.right_to_left);
  ASSERT_GE(shaped.glyphs.size(), 2u);
  EXPECT_GT(shaped.logical_index.front(), shaped.logical_index.back());  // visual order is reversed

  Frame out = RunCaption(Arabic(alef_beh), 0);
  Box ink = InkBox(out, IsLight);
  ASSERT_FALSE(ink.Empty());
  // Ink in the upper third of the caption belongs to the alef alone.
  int tall_left = ink.right, tall_right = ink.left;
  for (int y = ink.top; y < ink.top + (ink.bottom - ink.top) / 3; ++y)
    for (int x = ink.left; x <= ink.right; ++x)
      if (IsLight(out.At(x, y))) {
        tall_left = std::min(tall_left, x);
        tall_right = std::max(tall_right, x);
      }
  ASSERT_LE(tall_left, tall_right);
  EXPECT_GT(tall_left, ink.CentreX());
  // Latin in the same caption keeps its own order: the word reads as typed.
  const Shaped mixed = Shape(u"AB \u0628\u0628");
  ASSERT_GE(mixed.glyphs.size(), 4u);
  EXPECT_LT(mixed.logical_index[0], mixed.logical_index[1]);
}

}  // namespace
