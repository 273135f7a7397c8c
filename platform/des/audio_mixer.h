// The audio side of a group: volume envelopes ("Vol" of the audio mixer
// effect), mixing of tracks with saturation, and silence.
#pragma once
#include <cstdint>
#include <vector>

#include "des/property_setter.h"

namespace vs::des {

// A piecewise volume curve over an effect's span, times relative to the
// effect's start; 1.0 is the authored level. Between two points the level
// jumps or moves linearly as the later point says.
class VolumeEnvelope {
 public:
  VolumeEnvelope() = default;
  // From the "Vol" property; an envelope without points is constant 1.0.
  explicit VolumeEnvelope(const std::vector<TimedValue>& values);
  double At(REFERENCE_TIME t) const;
  bool Empty() const { return points_.empty(); }

 private:
  struct Point {
    REFERENCE_TIME time;
    double level;
    bool interpolate;
  };
  std::vector<Point> points_;
};

// Adds `frames` interleaved frames of `channels` 16-bit samples, each frame
// scaled by gains[frame], into the 32-bit accumulator.
void MixAdd(std::int32_t* accumulator, const std::int16_t* samples, const float* gains, std::size_t frames,
            int channels);
// Adds without scaling.
void MixAdd(std::int32_t* accumulator, const std::int16_t* samples, std::size_t count);
// Clamps the accumulator into 16-bit samples.
void SaturateToS16(const std::int32_t* accumulator, std::int16_t* out, std::size_t count);
// Clamps into unsigned 8-bit samples (128 = silence).
void SaturateToU8(const std::int32_t* accumulator, std::uint8_t* out, std::size_t count);

}  // namespace vs::des
