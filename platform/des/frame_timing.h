// Frame and sample positions of a group's output on the timeline. Frame
// times come from the exact rate fraction, so frame n of a 30 fps output
// starts at exactly n / 30 s (rounded once, to 100 ns) however long the
// timeline is.
#pragma once
#include <algorithm>
#include <cmath>

#include "base/types.h"
#include "contract/video_rate.h"

namespace vs::des {

namespace detail {
// a * b / c rounded to nearest (c > 0), without overflow for any 64-bit a
// and b whose product fits 127 bits.
inline LONGLONG MulDivRound(LONGLONG a, LONGLONG b, LONGLONG c) {
  const __int128 p = __int128(a) * b;
  const __int128 q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
  return LONGLONG(q);
}
}  // namespace detail

// Start time of output frame n: n x den / num seconds, rounded to 100 ns.
inline REFERENCE_TIME FrameStartTime(LONGLONG n, const VideoRate& rate) {
  return detail::MulDivRound(n, rate.den * 10'000'000, rate.num);
}

// The time at which frame n samples the timeline: the middle of its span.
// A frame shows what starts strictly before this time, so a source of the
// output's own rate maps frame for frame, and a source of another rate
// gives the frame nearest to each output frame (ties to the earlier one),
// the choice FFmpeg's fps filter makes.
inline REFERENCE_TIME FramePickTime(LONGLONG n, const VideoRate& rate) {
  return detail::MulDivRound(2 * n + 1, rate.den * 10'000'000, 2 * rate.num);
}

// When frame n starts, and where it picks the timeline; the pick stays
// within a timeline that ends at `end` (the last frame may reach past it).
struct FrameMoment {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME pick = 0;
};
inline FrameMoment MomentOfFrame(LONGLONG n, const VideoRate& rate, REFERENCE_TIME end) {
  FrameMoment m{FrameStartTime(n, rate), FramePickTime(n, rate)};
  if (end > m.start) m.pick = std::min(m.pick, end);
  return m;
}

// The first frame whose start lies at or after `start`.
inline LONGLONG FirstFrameAt(REFERENCE_TIME start, const VideoRate& rate) {
  LONGLONG n = std::max<LONGLONG>(0, detail::MulDivRound(start, rate.num, rate.den * 10'000'000));
  while (FrameStartTime(n, rate) < start) ++n;
  while (n > 0 && FrameStartTime(n - 1, rate) >= start) --n;
  return n;
}
// Frames whose start lies in [start, stop): every frame that shows part of the range.
inline LONGLONG FrameCountIn(REFERENCE_TIME start, REFERENCE_TIME stop, const VideoRate& rate) {
  if (stop <= start) return 0;
  return FirstFrameAt(stop, rate) - FirstFrameAt(start, rate);
}

// Sample positions at a rate: time t falls in sample floor(t * rate / 1e7).
inline LONGLONG SampleAt(REFERENCE_TIME t, LONG rate) { return LONGLONG(std::llround(double(t) * rate / 1e7)); }
inline REFERENCE_TIME SampleTime(LONGLONG sample, LONG rate) { return REFERENCE_TIME(std::llround(sample * 1e7 / rate)); }

}  // namespace vs::des
