// Frame rates as exact fractions. The editor, the group outputs, the encoders
// and the writers all hand frame rates around as numbers (29.97, a frame
// duration in 100-ns units, the MP4 time base of frames per second x 10000);
// every one of them turns such a number into the same fraction here, so
// frame n of the output starts at exactly n x den / num seconds everywhere.
// The NTSC family (24, 30, 60... x 1000/1001) is recognised from its usual
// decimal forms (23.976, 29.97, 59.94); anything else is taken to three
// decimals.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numeric>

namespace vs {

struct VideoRate {
  std::int64_t num = 30;
  std::int64_t den = 1;
  double Fps() const { return double(num) / double(den); }
  friend bool operator==(const VideoRate&, const VideoRate&) = default;
};

// Frames per second as a fraction; `fallback` for 0, negatives, NaN and rates
// of 1000 or more.
inline VideoRate VideoRateOfFps(double fps, VideoRate fallback = {30, 1}) {
  if (!(fps > 0) || fps >= 1000) return fallback;
  for (std::int64_t whole : {15, 24, 30, 48, 60, 120}) {
    const double ntsc = double(whole) * 1000.0 / 1001.0;
    if (std::fabs(fps - ntsc) <= ntsc * 1e-4) return {whole * 1000, 1001};
  }
  const std::int64_t millis = std::llround(fps * 1000.0);
  if (millis <= 0) return fallback;
  const std::int64_t g = std::gcd(millis, std::int64_t{1000});
  return {millis / g, 1000 / g};
}

// The rate of a frame duration in 100-ns units (a media type's average time
// per frame, whose value was rounded or cut to whole units).
inline VideoRate VideoRateOfFrameDuration(std::int64_t duration, VideoRate fallback = {30, 1}) {
  if (duration <= 0) return fallback;
  return VideoRateOfFps(1e7 / double(duration), fallback);
}

// 100-ns units of one frame as a media type carries it: cut to whole units
// (1e7 / fps), which VideoRateOfFrameDuration turns back into the rate.
inline std::int64_t FrameDurationOf(const VideoRate& rate) { return rate.den * 10'000'000 / rate.num; }

// The MP4 writer's video time base: frames per second x 10000, rounded.
inline std::uint32_t Mp4TimeBaseOf(const VideoRate& rate) {
  return std::uint32_t((rate.num * 10000 + rate.den / 2) / rate.den);
}
inline VideoRate VideoRateOfMp4TimeBase(std::uint32_t time_base, VideoRate fallback = {30, 1}) {
  return VideoRateOfFps(double(time_base) / 10000.0, fallback);
}

}  // namespace vs
