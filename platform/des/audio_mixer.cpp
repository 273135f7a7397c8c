/*
 * Turns volume points into gains and does the sample arithmetic of mixing. Sums go to 32-bit
 * accumulators, and only the Saturate functions bring them into the output range. Intermediate
 * sums may therefore pass the 16-bit limits: 30000 + 20000 - 25000 ends as 25000 rather than a
 * clipped value.
 */
#include "des/audio_mixer.h"

#include <algorithm>

namespace vs::des {

VolumeEnvelope::VolumeEnvelope(const std::vector<TimedValue>& values) {
  for (const auto& v : values) {
    VARIANT d;
    VariantInit(&d);
    // A value that does not convert to a number adds no point. The others keep their given order,
    // which At needs to be ascending in time.
    if (FAILED(VariantChangeType(&d, &v.value, 0, VT_R8))) continue;
    points_.push_back({v.time, d.dblVal, v.interp == DEXTERF_INTERPOLATE});
  }
}

double VolumeEnvelope::At(REFERENCE_TIME t) const {
  if (points_.empty()) return 1.0;
  std::size_t next = 0;
  while (next < points_.size() && points_[next].time <= t) ++next;
  if (next == 0) return points_.front().level;
  if (next == points_.size()) return points_.back().level;
  const Point& a = points_[next - 1];
  const Point& b = points_[next];
  if (!b.interpolate || b.time == a.time) return a.level;
  // From level 1.0 at time 0 to 0.0 at time 10, time 4 gives 0.6.
  return a.level + (b.level - a.level) * double(t - a.time) / double(b.time - a.time);
}

void MixAdd(std::int32_t* accumulator, const std::int16_t* samples, const float* gains, std::size_t frames,
            int channels) {
  for (std::size_t f = 0; f < frames; ++f) {
    float g = gains[f];
    for (int c = 0; c < channels; ++c) {
      float v = float(samples[f * channels + c]) * g;
      // The cast cuts towards zero, so the half is added or subtracted by sign: 2.6 becomes 3 and
      // -2.6 becomes -3.
      accumulator[f * channels + c] += static_cast<std::int32_t>(v >= 0 ? v + 0.5f : v - 0.5f);
    }
  }
}

void MixAdd(std::int32_t* accumulator, const std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) accumulator[i] += samples[i];
}

void SaturateToS16(const std::int32_t* accumulator, std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = std::int16_t(std::clamp<std::int32_t>(accumulator[i], -32768, 32767));
}

// The shift takes -32768, 0 and 32767 to -128, 0 and 127, which the offset moves to 0, 128 and
// 255.
void SaturateToU8(const std::int32_t* accumulator, std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    out[i] = std::uint8_t(std::clamp<std::int32_t>((accumulator[i] >> 8) + 128, 0, 255));
}

}  // namespace vs::des
