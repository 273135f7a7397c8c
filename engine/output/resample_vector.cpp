// The vector passes for one-channel images: fixed windows of 8 to 32 taps of
// 16-bit weights, an 8-bit intermediate image, and single-precision
// normalisation with rounding to nearest.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image_resampler.h"

namespace vidrune {

namespace {
// Sum of sample[s] * weight[s] for s < window, eight slots per step.
inline std::int32_t DotWindow(const std::uint8_t* samples, const std::int16_t* weights, int window) {
  const __m128i zero = _mm_setzero_si128();
  __m128i acc = zero;
  for (int s = 0; s < window; s += 8) {
    __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + s)), zero);
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + s));
    acc = _mm_add_epi32(acc, _mm_madd_epi16(px, w));
  }
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(acc);
}

// Eight sums divided by eight divisors in single precision, rounded to
// nearest and saturated to bytes.
inline void StoreNormalised8(__m128i lo, __m128i hi, __m128 div_lo, __m128 div_hi, std::uint8_t* out) {
  __m128i q_lo = _mm_cvtps_epi32(_mm_div_ps(_mm_cvtepi32_ps(lo), div_lo));
  __m128i q_hi = _mm_cvtps_epi32(_mm_div_ps(_mm_cvtepi32_ps(hi), div_hi));
  __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q_lo, q_hi), _mm_setzero_si128());
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
}

// Vertical sums for eight columns starting at x: rows are combined in pairs so
// each multiply-add takes two rows at once.
inline void VerticalSums8(const std::uint8_t* column, int row_length, const std::int16_t* weights, int window,
                          __m128i& lo, __m128i& hi) {
  const __m128i zero = _mm_setzero_si128();
  lo = hi = zero;
  for (int s = 0; s < window; s += 2) {
    __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + std::size_t(s) * row_length));
    __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + std::size_t(s + 1) * row_length));
    __m128i ab = _mm_unpacklo_epi8(a, b);  // a0 b0 a1 b1 ... a7 b7
    __m128i pair = _mm_set1_epi32((std::uint32_t(std::uint16_t(weights[s + 1])) << 16) | std::uint16_t(weights[s]));
    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi8(ab, zero), pair));
    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi8(ab, zero), pair));
  }
}
}  // namespace

int CImageResampler::ResampleVector1(const std::uint8_t* source, std::uint8_t* dest) {
  const VectorAxis& h = vector_h_;
  const int full = dest_width_ - dest_width_ % 8;
  for (int r = 0; r < source_height_; ++r) {
    const std::uint8_t* row = source + std::size_t(r) * source_row_;
    std::uint8_t* out = &intermediate8_[std::size_t(r) * dest_row_];
    for (int i = 0; i < full; i += 8) {
      alignas(16) std::int32_t sums[8];
      for (int k = 0; k < 8; ++k)
        sums[k] = DotWindow(row + h.starts[i + k], &h.weights[std::size_t(i + k) * h.window], h.window);
      __m128 div_lo = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h.int_sums[i])));
      __m128 div_hi = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h.int_sums[i + 4])));
      StoreNormalised8(_mm_load_si128(reinterpret_cast<const __m128i*>(sums)),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(sums + 4)), div_lo, div_hi, out + i);
      for (int k = 0; k < 8; ++k)
        if (h.int_sums[i + k] == 0) out[i + k] = row[h.fallback[i + k]];
    }
    // Leftover columns: integer division truncating toward zero.
    for (int i = full; i < dest_width_; ++i) {
      if (h.int_sums[i] == 0) {
        out[i] = row[h.fallback[i]];
        continue;
      }
      std::int32_t acc = DotWindow(row + h.starts[i], &h.weights[std::size_t(i) * h.window], h.window);
      out[i] = static_cast<std::uint8_t>(std::clamp(acc / h.int_sums[i], 0, 255));
    }
  }

  const VectorAxis& v = vector_v_;
  const int group = v.window == 8 ? 8 : 16;
  for (int o = 0; o < dest_height_; ++o) {
    std::uint8_t* out = dest + std::size_t(o) * dest_row_;
    if (v.float_sums[o] == 0.0f) {
      std::copy_n(&intermediate8_[std::size_t(v.fallback[o]) * dest_row_], dest_width_, out);
      continue;
    }
    const std::uint8_t* top = &intermediate8_[std::size_t(v.starts[o]) * dest_row_];
    const std::int16_t* weights = &v.weights[std::size_t(o) * v.window];
    const __m128 divisor = _mm_set1_ps(v.float_sums[o]);
    auto do_group = [&](int x) {
      for (int half = 0; half < group; half += 8) {
        __m128i lo, hi;
        VerticalSums8(top + x + half, dest_row_, weights, v.window, lo, hi);
        StoreNormalised8(lo, hi, divisor, divisor, out + x + half);
      }
    };
    int x = 0;
    for (; x + group <= dest_width_; x += group) do_group(x);
    // A last group overlapping the columns already written gives them the
    // same values.
    if (x < dest_width_) do_group(dest_width_ - group);
  }
  return 1;
}

}  // namespace vidrune
