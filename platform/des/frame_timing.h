// Frame and sample positions of a group's output on the timeline.
#pragma once
#include <cmath>

#include "base/types.h"

namespace vs::des {

// Start time of output frame n at fps (> 0): n / fps seconds, rounded to 100 ns.
inline REFERENCE_TIME FrameStartTime(LONGLONG n, double fps) { return REFERENCE_TIME(std::llround(n * 1e7 / fps)); }

// Frames whose start lies in [start, stop): every frame that shows part of the range.
inline LONGLONG FirstFrameAt(REFERENCE_TIME start, double fps) {
  LONGLONG n = LONGLONG(std::floor(start * fps / 1e7));
  while (FrameStartTime(n, fps) < start) ++n;
  while (n > 0 && FrameStartTime(n - 1, fps) >= start) --n;
  return n;
}
inline LONGLONG FrameCountIn(REFERENCE_TIME start, REFERENCE_TIME stop, double fps) {
  if (stop <= start) return 0;
  return FirstFrameAt(stop, fps) - FirstFrameAt(start, fps);
}

// Sample positions at a rate: time t falls in sample floor(t * rate / 1e7).
inline LONGLONG SampleAt(REFERENCE_TIME t, LONG rate) { return LONGLONG(std::llround(double(t) * rate / 1e7)); }
inline REFERENCE_TIME SampleTime(LONGLONG sample, LONG rate) { return REFERENCE_TIME(std::llround(sample * 1e7 / rate)); }

}  // namespace vs::des
