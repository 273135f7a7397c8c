/*
 * Renders a caption in two ways and compares them: as Execute outputs it over the grey input, and
 * as an overlay drawn alone into a transparent part. The overlay comes from a second effect, which
 * is asked for its drawn area, draws that rectangle, and has its pixels laid over grey by
 * arithmetic done here. Caption, set-up and Progress come before both questions, since the area
 * depends on them. The two probes pass their HRESULT out through a pointer and leave the verdict
 * to the caller.
 */
#include "overlay_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace caption_test {

// Makes 17 styles times 4 moments, 68 calls, for a single place; three places give 204.
void ForEveryTextCaption(std::initializer_list<Place> places,
                         const std::function<void(const Caption& caption, FLOAT progress)>& check) {
  for (const LONG type : kTextStyles)
    for (const Place& place : places)
      for (const FLOAT progress : {0.02f, 0.3f, 0.5f, 0.97f}) {
        SCOPED_TRACE("type " + std::to_string(type) + " at " + place.name + ", progress " + std::to_string(progress));
        Caption c;
        c.type = type;
        c.font_size = 24;
        c.box = 0xC00000;
        c.shadow = 0x202020;
        c.underline = 96;
        c.left = place.left;
        c.top = place.top;
        c.right = 200;
        c.bottom = 30;
        check(c, progress);
      }
}

Area DrawnArea(CMMEffect* effect, HRESULT* hr) {
  ComPtr<IDXDrawnArea> area;
  Area a;
  *hr = static_cast<IMMEffect*>(effect)->QueryInterface(IID_IDXDrawnArea, area.PutVoid());
  // If the interface is missing, hr keeps that error and the area stays all zero, which counts as
  // empty.
  if (SUCCEEDED(*hr)) *hr = area->GetDrawnArea(&a.left, &a.top, &a.right, &a.bottom);
  return a;
}

Frame DrawOverlay(CMMEffect* effect, const Area& area, HRESULT* hr) {
  ComPtr<IDXOverlay> overlay;
  // Zeroed, because DrawnPixels takes any nonzero pixel as drawn.
  Frame part(area.right - area.left, area.bottom - area.top, 0);
  *hr = static_cast<IMMEffect*>(effect)->QueryInterface(IID_IDXOverlay, overlay.PutVoid());
  if (SUCCEEDED(*hr)) *hr = overlay->DrawOverlay(&part.frame, area.left, area.top);
  return part;
}

ComPtr<CMMEffect> SetUpCaption(const Caption& caption, LONG w, LONG h, FLOAT progress) {
  auto effect = MakeEffect();
  Apply(static_cast<IMMEffect*>(effect.Get()), caption);
  // EXPECT, as ASSERT returns without a value and so cannot be used in a function that returns
  // one.
  EXPECT_TRUE(SUCCEEDED(effect->Setup(1, w, h)));
  EXPECT_EQ(effect->put_Progress(progress), S_OK);
  return effect;
}

std::size_t DrawnPixels(const Frame& part) {
  return static_cast<std::size_t>(std::count_if(part.pixels.begin(), part.pixels.end(), [](auto p) { return p != 0; }));
}

// Works per channel, alpha included, with 127 added to round to nearest. Drawn 0x80402010 keeps
// 127/255 of the grey: red is 64 + (64 * 127 + 127) / 255 = 64 + 32 = 96. Channels must not exceed
// alpha, or a sum could pass 255 and carry into the next channel.
std::uint32_t OverGrey(std::uint32_t drawn) {
  const std::uint32_t keep = 255 - (drawn >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t under = (kGrey >> shift) & 0xFF;
    out |= (((drawn >> shift) & 0xFF) + (under * keep + 127) / 255) << shift;
  }
  return out;
}

bool ExpectOverlayAsExecuted(const Caption& caption, LONG w, LONG h, FLOAT progress) {
  const Frame executed = RunCaption(caption, progress, w, h);
  auto effect = SetUpCaption(caption, w, h, progress);
  HRESULT hr = E_FAIL;
  const Area area = DrawnArea(effect.Get(), &hr);
  EXPECT_EQ(hr, S_OK);
  if (FAILED(hr) || area.Empty()) return false;
  const Frame part = DrawOverlay(effect.Get(), area, &hr);
  EXPECT_EQ(hr, S_OK);
  const std::size_t drawn = DrawnPixels(part);
  if (!InkBox(executed, [](std::uint32_t p) { return p != kGrey; }).Empty()) {
    EXPECT_GT(drawn, 0u);
  }
  int worst = 0;
  LONG worst_x = 0, worst_y = 0;
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      // The part's origin is the area's corner, while the executed frame is read at frame
      // coordinates.
      const std::uint32_t laid = OverGrey(part.At(x - area.left, y - area.top)), want = executed.At(x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        // Converted to int first, as an unsigned difference would wrap below zero.
        const int difference = std::abs(int((laid >> shift) & 0xFF) - int((want >> shift) & 0xFF));
        // Remembers the worst pixel, so a mismatch gives one failure with its position and not one
        // per pixel.
        if (difference > worst) worst = difference, worst_x = x, worst_y = y;
      }
    }
  EXPECT_LE(worst, 2) << "at " << worst_x << "," << worst_y << " of the area " << area.left << "," << area.top << "-"
                      << area.right << "," << area.bottom;
  return drawn > 0;
}

}  // namespace caption_test
