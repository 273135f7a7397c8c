// The built-in effects and transitions that work in bands of rows on the
// pool and in place over their first input: on the pool, and in place, they
// give bit for bit the frame one thread gives into a frame of its own, at
// sizes that split into bands of one row, leave odd rows over, or have one
// row only. The blur (also on the pool and in place) equals two box passes
// each way computed from their definition, so its band edges read the rows
// around them.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "base/row_bands.h"
#include "dxt/builtin/alpha_setter_effect.h"
#include "dxt/builtin/basic_image_effect.h"
#include "dxt/builtin/blur_effect.h"
#include "dxt/builtin/brightness_effect.h"
#include "dxt/builtin/compositor_transition.h"
#include "dxt/builtin/key_transition.h"
#include "dxt/builtin/old_film_effect.h"
#include "dxt/builtin/pixel_ops.h"
#include "dxt/builtin/pixelate_effect.h"
#include "dxt/builtin/wave_effect.h"
#include "dxt/builtin/wipe_transition.h"

namespace vs::des {
namespace {

using Pixels = std::vector<std::uint32_t>;

template <class T>
T* Make() {
  IDXTransform* made = nullptr;
  EXPECT_EQ(CreateDXObject<T>(nullptr, IID_IDXTransform, reinterpret_cast<void**>(&made)), S_OK);
  return static_cast<T*>(made);
}

// Premultiplied pixels (no channel above the alpha), alpha 128..255.
Pixels RandomPixels(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Pixels pixels(count);
  for (auto& p : pixels) {
    const std::uint32_t alpha = (random() & 0x7F) | 0x80;
    p = (alpha << 24) | ((random() % (alpha + 1)) << 16) | ((random() % (alpha + 1)) << 8) | (random() % (alpha + 1));
  }
  return pixels;
}

struct Case {
  const char* name;
  std::function<IDXTransform*()> make;
  ULONG inputs = 1;
};

// Runs the transform with one thread into a frame of its own, on a pool of
// four, and over its first input; expects the three equal and returns the
// first. The transform must declare that it works in place.
Pixels ThreeWaysEqual(const Case& c, LONG w, LONG h, const Pixels& a, const Pixels& b) {
  auto frame = [w, h](Pixels& v) { return DXFrame{reinterpret_cast<BYTE*>(v.data()), w, h, std::ptrdiff_t(w) * 4}; };
  IDXTransform* t = c.make();
  if (!t) return {};
  DWORD flags = 0;
  EXPECT_EQ(t->GetMiscFlags(&flags), S_OK);
  EXPECT_TRUE(flags & DXTMF_INPLACE_OPERATION);
  IDXEffect* effect = nullptr;
  EXPECT_EQ(t->QueryInterface(IID_IDXEffect, reinterpret_cast<void**>(&effect)), S_OK);
  if (effect) effect->put_Progress(0.4f);
  EXPECT_EQ(t->Setup(c.inputs, w, h), S_OK);
  Pixels in_a = a, in_b = b, one(a.size()), pooled(a.size()), in_place = a;
  const DXFrame inputs[2] = {frame(in_a), frame(in_b)};
  SetRowBandThreads(1);
  DXFrame out = frame(one);
  EXPECT_EQ(t->Execute(inputs, c.inputs, &out), S_OK);
  SetRowBandThreads(4);
  out = frame(pooled);
  EXPECT_EQ(t->Execute(inputs, c.inputs, &out), S_OK);
  const DXFrame over[2] = {frame(in_place), frame(in_b)};
  out = frame(in_place);
  EXPECT_EQ(t->Execute(over, c.inputs, &out), S_OK);
  SetRowBandThreads(0);
  EXPECT_EQ(in_a, a) << "the input was written";
  EXPECT_EQ(pooled, one) << "on the pool";
  EXPECT_EQ(in_place, one) << "in place";
  if (effect) effect->Release();
  t->Release();
  return one;
}

TEST(BandedTransforms, InPlaceAndOnThePoolEqualOneThread) {
  const Case cases[] = {
      {"brightness", [] { auto* t = Make<dxt::CBrightnessEffect>(); t->put_Brightness(40); return t; }, 1},
      {"wipe", [] { auto* t = Make<dxt::CWipeTransition>(); t->put_MaskNum(1); t->put_BorderSoftness(12);
                    t->put_BorderWidth(4); return t; }, 2},
      {"key", [] { auto* t = Make<dxt::CKeyTransition>(); t->put_RGB(0x808080); t->put_Similarity(30); return t; }, 2},
      {"composite key", [] { auto* t = Make<dxt::CKeyTransition>(); t->put_KeyType(3); return t; }, 2},
      {"compositor", [] { auto* t = Make<dxt::CCompositorTransition>(); t->put_OffsetX(-30); t->put_OffsetY(20);
                          t->put_Width(500); t->put_Height(200); t->put_SrcOffsetX(10); t->put_SrcWidth(300);
                          return t; }, 2},
  };
  constexpr LONG kW = 640, kH = 300;
  const Pixels a = RandomPixels(std::size_t(kW) * kH, 11), b = RandomPixels(a.size(), 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(ThreeWaysEqual(c, kW, kH, a, b), a) << "the case changes nothing, so it shows nothing";
  }
}

// Sizes: bands of many rows with odd rows over, three rows split into three
// bands of one (narrower than a blur's radius), one row, small pictures
// that stay on one thread, a one-pixel column.
struct Size {
  LONG w, h;
};
constexpr Size kSizes[] = {{321, 301}, {16384, 3}, {16000, 1}, {7, 5}, {1, 9}};

TEST(BandedEffects, InPlaceAndOnThePoolEqualOneThreadAtEverySize) {
  using namespace dxt;
  const Case cases[] = {
      {"shadow", [] { auto* t = Make<CBlurEffect>(); t->put_PixelRadius(5); t->put_MakeShadow(1);
                      t->put_ShadowOpacity(200); return t; }},
      {"pixelate", [] { auto* t = Make<CPixelateEffect>(); t->put_MaxSquare(7); return t; }},
      {"wave", [] { auto* t = Make<CWaveEffect>(); t->put_Strength(20); t->put_Freq(3); t->put_Add(1);
                    t->put_LightStrength(50); return t; }},
      {"old film", [] { auto* t = Make<COldFilmEffect>(); t->put_Age(60); t->put_FlickerFrequency(500); return t; }},
      {"grey film", [] { auto* t = Make<COldFilmEffect>(); t->put_Grey(1); return t; }},
      {"mirror x-ray", [] { auto* t = Make<CBasicImageEffect>(); t->put_Mirror(1); t->put_XRay(1); return t; }},
      {"quarter turn", [] { auto* t = Make<CBasicImageEffect>(); t->put_Rotation(1); return t; }},
      {"half turn", [] { auto* t = Make<CBasicImageEffect>(); t->put_Rotation(2); return t; }},
      {"three quarters", [] { auto* t = Make<CBasicImageEffect>(); t->put_Rotation(3); return t; }},
      {"alpha", [] { auto* t = Make<CAlphaSetterEffect>(); t->put_Alpha(100); return t; }},
      {"alpha ramp", [] { auto* t = Make<CAlphaSetterEffect>(); t->put_AlphaRamp(0.5); return t; }},
  };
  for (const Size size : kSizes) {
    const Pixels a = RandomPixels(std::size_t(size.w) * size.h, unsigned(size.w * 7 + size.h));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      const Pixels one = ThreeWaysEqual(c, size.w, size.h, a, a);
      // A one-pixel picture is its own mirror, blur and square.
      if (size.w * size.h > 9) {
        EXPECT_NE(one, a) << "the case changes nothing, so it shows nothing";
      }
    }
  }
}

// One box pass of radius r along n values `step` apart, from the definition:
// the rounded mean of the 2r+1 values around each, the end values repeated
// beyond the ends.
void BoxPass(std::uint32_t* v, LONG n, std::ptrdiff_t step, LONG r) {
  std::vector<std::uint64_t> prefix(std::size_t(n) + 1, 0);
  Pixels out(static_cast<std::size_t>(n));
  for (int c = 0; c < 4; ++c) {
    auto at = [&](LONG i) { return dxt::Channel(v[i * step], c * 8); };
    for (LONG i = 0; i < n; ++i) prefix[std::size_t(i) + 1] = prefix[std::size_t(i)] + at(i);
    for (LONG i = 0; i < n; ++i) {
      const LONG lo = std::max<LONG>(0, i - r), hi = std::min<LONG>(n - 1, i + r);
      const std::uint64_t sum = prefix[std::size_t(hi) + 1] - prefix[std::size_t(lo)] +
                                std::uint64_t(std::max<LONG>(0, r - i)) * at(0) +
                                std::uint64_t(std::max<LONG>(0, i + r - (n - 1))) * at(n - 1);
      const std::uint64_t count = std::uint64_t(2 * r + 1);
      out[std::size_t(i)] = (c ? out[std::size_t(i)] : 0) | std::uint32_t((sum + count / 2) / count) << (c * 8);
    }
  }
  for (LONG i = 0; i < n; ++i) v[i * step] = out[std::size_t(i)];
}

TEST(BandedEffects, BlurIsTwoBoxPassesEachWayAtEverySize) {
  for (const LONG radius : {2, 40}) {
    for (const Size size : kSizes) {
      SCOPED_TRACE("radius " + std::to_string(radius) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      const Pixels a = RandomPixels(std::size_t(size.w) * size.h, unsigned(radius));
      const Case blur{"blur", [radius] { auto* t = Make<dxt::CBlurEffect>(); t->put_PixelRadius(radius); return t; }};
      Pixels expected = a;
      for (int twice = 0; twice < 2; ++twice) {
        for (LONG y = 0; y < size.h; ++y) BoxPass(&expected[std::size_t(y) * size.w], size.w, 1, radius);
        for (LONG x = 0; x < size.w; ++x) BoxPass(&expected[std::size_t(x)], size.h, size.w, radius);
      }
      EXPECT_EQ(ThreeWaysEqual(blur, size.w, size.h, a, a), expected);
    }
  }
}

}  // namespace
}  // namespace vs::des
