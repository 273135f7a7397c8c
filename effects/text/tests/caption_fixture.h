// Shared pieces of the caption effect tests: an effect made without the
// registry, frames of a solid background, property puts by name through
// IDispatch as the editing services do them, and ink probes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "text/mm_effect.h"

namespace caption_test {

constexpr std::uint32_t kGrey = 0xFF404040;  // opaque background of every frame

struct Frame {
  Frame(LONG w, LONG h, std::uint32_t fill = kGrey) : pixels(static_cast<std::size_t>(w) * h, fill), frame{nullptr, w, h, w * 4} {
    frame.data = reinterpret_cast<BYTE*>(pixels.data());
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * frame.width + x]; }
  std::vector<std::uint32_t> pixels;
  DXFrame frame;
};

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < left; }
  double CentreX() const { return (left + right + 1) / 2.0; }
  double CentreY() const { return (top + bottom + 1) / 2.0; }
  int Width() const { return right - left + 1; }
};

// Bounding box of the pixels for which match(pixel) holds.
template <class Match>
Box InkBox(const Frame& f, Match match) {
  Box box{f.frame.width, f.frame.height, -1, -1};
  for (LONG y = 0; y < f.frame.height; ++y)
    for (LONG x = 0; x < f.frame.width; ++x)
      if (match(f.At(x, y))) {
        box.left = std::min<int>(box.left, x);
        box.right = std::max<int>(box.right, x);
        box.top = std::min<int>(box.top, y);
        box.bottom = std::max<int>(box.bottom, y);
      }
  return box.right < 0 ? Box{} : box;
}

inline int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline int Blue(std::uint32_t p) { return p & 0xFF; }

// Text in white: every pixel brighter than the background in all channels.
inline bool IsLight(std::uint32_t p) { return Red(p) > 0x50 && Green(p) > 0x50 && Blue(p) > 0x50; }
// Shadow in black: darker than the background.
inline bool IsDark(std::uint32_t p) { return Red(p) < 0x38 && Green(p) < 0x38 && Blue(p) < 0x38; }

ComPtr<CMMEffect> MakeEffect();
HRESULT Put(IDispatch* effect, const char16_t* name, const VARIANT& value);
HRESULT PutI4(IDispatch* effect, const char16_t* name, LONG value);
HRESULT PutR8(IDispatch* effect, const char16_t* name, DOUBLE value);
HRESULT PutR4(IDispatch* effect, const char16_t* name, FLOAT value);
HRESULT PutText(IDispatch* effect, const char16_t* name, std::u16string_view text);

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

// Pixels of exactly one colour (a box band, a backdrop, a solid picture).
inline Box ColourBox(const Frame& f, std::uint32_t argb) {
  return InkBox(f, [argb](std::uint32_t p) { return p == argb; });
}
inline bool AllOf(const Frame& f, std::uint32_t argb) {
  for (auto p : f.pixels)
    if (p != argb) return false;
  return true;
}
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
