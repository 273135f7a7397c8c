// The blend loop of the fades: out = a + (b - a) * w / 256 for each channel
// of premultiplied ARGB32 pixels (exactly Lerp256 of pixel_ops.h), four
// pixels at a time with SSE2, over bands of rows in parallel. `out` may be
// `a` itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dxt/transform.h"

namespace vs::dxt {

// Row by row: pixels of a and b into out, w in 0..256.
void LerpRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, LONG count, std::uint32_t w);
// The same towards one colour.
void LerpRowToColour(const std::uint32_t* a, std::uint32_t colour, std::uint32_t* out, LONG count, std::uint32_t w);

// Plain bytes (any 8-bit samples), with the same rule per byte; out may be a.
void LerpBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t count, std::uint32_t w);

// Whole frames of one size; b null blends towards `colour`.
void LerpFrames(const DXFrame& a, const DXFrame* b, std::uint32_t colour, const DXFrame& out, std::uint32_t w);

}  // namespace vs::dxt
