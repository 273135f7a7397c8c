// Per-pixel arithmetic on premultiplied ARGB32 values shared by the built-in
// effects and transitions.
#pragma once
#include <algorithm>
#include <cstdint>

namespace vs::dxt {

inline std::uint32_t Channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }

inline std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

inline std::uint32_t ClampByte(int v) { return std::uint32_t(std::clamp(v, 0, 255)); }
inline std::uint32_t ClampByte(double v) { return std::uint32_t(std::clamp(v + 0.5, 0.0, 255.0)); }

// a + (b - a) * w / 256 for each channel, w in 0..256.
inline std::uint32_t Lerp256(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = int(Channel(a, shift)), cb = int(Channel(b, shift));
    out |= std::uint32_t(ca + (((cb - ca) * int(w) + 128) >> 8)) << shift;
  }
  return out;
}

// Premultiplied source-over: src + dst * (1 - alpha(src)).
inline std::uint32_t Over(std::uint32_t dst, std::uint32_t src) {
  const std::uint32_t alpha = src >> 24;
  if (alpha == 255) return src;
  if (alpha == 0) return dst;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t v = Channel(src, shift) + (Channel(dst, shift) * (255 - alpha) + 127) / 255;
    out |= std::min<std::uint32_t>(v, 255) << shift;
  }
  return out;
}

// Weight 0..256 for a progress or mask value in 0..1.
inline std::uint32_t Weight256(double t) { return std::uint32_t(std::clamp(t, 0.0, 1.0) * 256.0 + 0.5); }

// Rec. 601 luma of a pixel's colour channels.
inline int Luma(std::uint32_t p) {
  return int((Channel(p, 16) * 299 + Channel(p, 8) * 587 + Channel(p, 0) * 114 + 500) / 1000);
}

// A 0x00BBGGRR colour as an opaque pixel.
inline std::uint32_t OpaqueFromBgr(std::uint32_t bgr) {
  return Pack(255, bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
// A 0x00RRGGBB colour as an opaque pixel.
inline std::uint32_t OpaqueFromRgb(std::uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

}  // namespace vs::dxt
