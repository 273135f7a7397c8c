// Shared pieces of the caption effect tests: an effect made without the
// registry, a caption as the engine sets it up, and probes of caption ink
// (over the frames and puts of effect_fixture.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "effects/common/tests/effect_fixture.h"
#include "text/mm_effect.h"

namespace caption_test {

using namespace effect_test;

// Text in white: every pixel brighter than the background in all channels.
inline bool IsLight(std::uint32_t p) { return Red(p) > 0x50 && Green(p) > 0x50 && Blue(p) > 0x50; }
// Shadow in black: darker than the background.
inline bool IsDark(std::uint32_t p) { return Red(p) < 0x38 && Green(p) < 0x38 && Blue(p) < 0x38; }

ComPtr<CMMEffect> MakeEffect();

// A caption as the engine sets it up: Arial 40 px white text centred at
// (left, top), shadow and box as given.
struct Caption {
  LONG type = 1000;
  std::u16string text = u"Caption";
  std::u16string font = u"Arial";
  LONG font_size = 40;
  DOUBLE font_color = 0xFFFFFF;
  LONG bold = 0;
  LONG underline = 0;
  DOUBLE shadow = 0xFF00FF;
  DOUBLE box = 0xFF00FF;
  LONG left = 320;
  LONG top = 180;
  LONG right = 240;
  LONG bottom = 40;
  LONG horz_align = 0;
  LONG vert_align = 0;
  FLOAT duration = 5000;
};
void Apply(IDispatch* effect, const Caption& caption);

// Sets up a w x h frame, runs one frame at the progress and returns it.
Frame Run(CMMEffect* effect, LONG w, LONG h, FLOAT progress, HRESULT* result = nullptr);
Frame RunCaption(const Caption& caption, FLOAT progress, LONG w = 640, LONG h = 360);

// Width and height the drawing layer measures for a caption's text.
void Measure(const Caption& caption, std::u16string_view text, float* w, float* h);

// Brightest red channel: a white caption's opacity over a dark ground.
inline int MaxRed(const Frame& f) {
  int best = 0;
  for (auto p : f.pixels) best = std::max(best, Red(p));
  return best;
}
// Level of a fully covered white glyph pixel drawn with alpha over a ground
// channel value.
inline int Level(int alpha, int ground = 0x40) { return ground + (255 - ground) * alpha / 255; }

}  // namespace caption_test
