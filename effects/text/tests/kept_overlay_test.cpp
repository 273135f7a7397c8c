// The kept overlay of a still caption is handed out only for the key it was
// drawn from and the part of the frame it was drawn for.
#include <gtest/gtest.h>

#include <functional>

#include "effects/common/tests/effect_fixture.h"
#include "text/kept_overlay.h"

using effect_test::Frame;

namespace {

// Keeps one small drawing, then asks for it with one thing changed per case. The matching case
// runs first, so the refusals after it cannot be put down to nothing having been kept.
TEST(KeptOverlay, CopiesOnlyForTheKeyAndPlaceItWasDrawnFor) {
  mmfx::StillCaptionKey kept_key;
  kept_key.props.text = u"Caption";
  kept_key.width = 320, kept_key.height = 180;
  kept_key.buffers[1] = u"one";
  Frame drawing(3, 2, 0);
  // Six different values, from 0x80402010 to 0x80402015: a swapped row or column shows, and none
  // equals the zero of an untouched part.
  for (std::size_t i = 0; i < drawing.pixels.size(); ++i)
    drawing.pixels[i] = 0x80402010u + static_cast<std::uint32_t>(i);
  mmfx::KeptOverlay kept;
  // The 3 by 2 drawing sits at left 5, top 7, so it covers columns 5 to 7 and rows 7 and 8 of the
  // frame.
  kept.Keep(kept_key, drawing.frame, 5, 7);

  // The place must match exactly: the narrower and shorter parts lie inside the kept drawing and
  // are still refused.
  struct Case {
    const char* name;
    std::function<void(mmfx::StillCaptionKey&)> change;
    LONG left, top, width, height;
    bool copies;
  } const cases[] = {
      {"the same", [](mmfx::StillCaptionKey&) {}, 5, 7, 3, 2, true},
      {"another text", [](mmfx::StillCaptionKey& k) { k.props.text = u"Captions"; }, 5, 7, 3, 2, false},
      {"another place", [](mmfx::StillCaptionKey& k) { k.props.left = 31; }, 5, 7, 3, 2, false},
      {"another font size", [](mmfx::StillCaptionKey& k) { k.props.font_size = 11; }, 5, 7, 3, 2, false},
      {"a wider frame", [](mmfx::StillCaptionKey& k) { k.width = 321; }, 5, 7, 3, 2, false},
      {"a taller frame", [](mmfx::StillCaptionKey& k) { k.height = 181; }, 5, 7, 3, 2, false},
      {"another style", [](mmfx::StillCaptionKey& k) { k.style1 = 1; }, 5, 7, 3, 2, false},
      {"another second style", [](mmfx::StillCaptionKey& k) { k.style2 = 2; }, 5, 7, 3, 2, false},
      {"another picture", [](mmfx::StillCaptionKey& k) { k.buffers[0] = u"p"; }, 5, 7, 3, 2, false},
      {"another first caption", [](mmfx::StillCaptionKey& k) { k.buffers[1] = u"two"; }, 5, 7, 3, 2, false},
      {"another second caption", [](mmfx::StillCaptionKey& k) { k.buffers[2] = u"two"; }, 5, 7, 3, 2, false},
      {"a part further right", [](mmfx::StillCaptionKey&) {}, 6, 7, 3, 2, false},
      {"a part further down", [](mmfx::StillCaptionKey&) {}, 5, 8, 3, 2, false},
      {"a narrower part", [](mmfx::StillCaptionKey&) {}, 5, 7, 2, 2, false},
      {"a shorter part", [](mmfx::StillCaptionKey&) {}, 5, 7, 3, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh copy of the key, so changes do not add up from case to case.
    mmfx::StillCaptionKey key = kept_key;
    k.change(key);
    // Rows longer than the part's: only the part's pixels are written.
    Frame part(k.width + 1, k.height, 0);
    // Only the width is lowered; the stride stays that of the wider buffer, leaving one spare
    // pixel at the end of a row.
    part.frame.width = k.width;
    EXPECT_EQ(kept.CopyTo(key, part.frame, k.left, k.top), k.copies);
    // Indexes by the buffer's real row length, spare pixel included.
    const auto at = [&](LONG x, LONG y) { return part.pixels[static_cast<std::size_t>(y) * (k.width + 1) + x]; };
    for (LONG y = 0; y < k.height; ++y) {
      // A refusal must also leave the part as it was, all zero.
      for (LONG x = 0; x < k.width; ++x) EXPECT_EQ(at(x, y), k.copies ? drawing.At(x, y) : 0u) << x << "," << y;
      EXPECT_EQ(at(k.width, y), 0u) << "past the part's row " << y;
    }
  }
}

}  // namespace
