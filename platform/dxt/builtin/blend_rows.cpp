/*
 * Blends pixels or plain bytes towards a second source or one colour by a weight of w / 256. Whole
 * frames are split into bands of rows, and each row goes through one shared loop that takes four
 * pixels at a time where SSE2 exists and finishes the rest singly. Byte buffers are split into
 * fixed chunks instead. The vector and scalar paths must round alike, or the last pixels of a row
 * would differ from their neighbours.
 */
#include "dxt/builtin/blend_rows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

namespace {
#if defined(__SSE2__)
// (a * (256 - w) + b * w + 128) >> 8 per byte: equal to a + ((b - a) * w + 128) >> 8,
// and never above 65408 in 16 bits.
inline __m128i Lerp4(__m128i a, __m128i b, __m128i wa, __m128i wb) {
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
  // Bytes are widened to 16 bits to hold the products. The shift must be the logical one, since
  // sums above 32767 would count as negative in an arithmetic shift. With a = 100, b = 200 and w =
  // 64 the sum is 19200 + 12800 + 128 = 32128, which gives 125.
  const __m128i lo = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa),
                                  _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb)),
                    round),
      8);
  const __m128i hi = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wa),
                                  _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb)),
                    round),
      8);
  return _mm_packus_epi16(lo, hi);
}
#endif

// kColour is fixed at compile time, so the loop has no test per pixel; when it is true, b may be
// null because it is never read.
template <bool kColour>
void Lerp(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t colour, std::uint32_t* out, LONG count,
          std::uint32_t w) {
  LONG x = 0;
#if defined(__SSE2__)
  const __m128i wa = _mm_set1_epi16(short(256 - w)), wb = _mm_set1_epi16(short(w));
  const __m128i solid = _mm_set1_epi32(int(colour));
  // Each group is loaded whole before it is stored, which lets out be a itself. The loads and
  // stores are the unaligned kind, so rows may start at any pixel.
  for (; x + 4 <= count; x += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i vb = kColour ? solid : _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Lerp4(va, vb, wa, wb));
  }
#endif
  for (; x < count; ++x) out[x] = Lerp256(a[x], kColour ? colour : b[x], w);
}
}  // namespace

void LerpRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, LONG count, std::uint32_t w) {
  Lerp<false>(a, b, 0, out, count, w);
}

void LerpRowToColour(const std::uint32_t* a, std::uint32_t colour, std::uint32_t* out, LONG count, std::uint32_t w) {
  Lerp<true>(a, nullptr, colour, out, count, w);
}

void LerpBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t count, std::uint32_t w) {
  constexpr std::size_t kChunk = 1 << 16;
  // Rounded up so that a partial chunk counts: 65537 bytes make 2 chunks, and 0 bytes make none.
  const int chunks = int((count + kChunk - 1) / kChunk);
  ForEachRowBand(chunks, kChunk * 3, [&](int first, int end) {
    std::size_t x = std::size_t(first) * kChunk;
    // The last chunk may be short, so its end is cut back to count.
    const std::size_t stop = std::min(count, std::size_t(end) * kChunk);
#if defined(__SSE2__)
    const __m128i wa = _mm_set1_epi16(short(256 - w)), wb = _mm_set1_epi16(short(w));
    for (; x + 16 <= stop; x += 16) {
      const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
      const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Lerp4(va, vb, wa, wb));
    }
#endif
    // Signed arithmetic, because b may be below a: from 200 to 100 at w = 64 the step is -6272 >>
    // 8 = -25, giving 175 as in Lerp4.
    for (; x < stop; ++x) out[x] = std::uint8_t(a[x] + (((int(b[x]) - int(a[x])) * int(w) + 128) >> 8));
  });
}

void LerpFrames(const DXFrame& a, const DXFrame* b, std::uint32_t colour, const DXFrame& out, std::uint32_t w) {
  ForEachRowBand(out.height, std::size_t(out.width) * 12, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      // When b is given, colour is ignored.
      if (b)
        LerpRow(a.Row(y), b->Row(y), out.Row(y), out.width, w);
      else
        LerpRowToColour(a.Row(y), colour, out.Row(y), out.width, w);
    }
  });
}

}  // namespace vs::dxt
