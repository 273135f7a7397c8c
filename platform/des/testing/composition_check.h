// Test-only: the frames of a timeline's video groups as an output pin that
// takes planar YUV gets them (lone pictures converted once, kept planes,
// rows converted where something was drawn), set against the plain way:
// every frame composed in RGB and converted whole. The two differ only by
// the rounding of one conversion wherever the composition is right.
#pragma once
#include <string>

#include "des/timeline_interfaces.h"

namespace vs::des::testing {

struct PathDifference {
  bool ok = false;       // the timeline could be read and rendered
  long long frames = 0;  // compared, over all video groups
  int max_luma = 0, max_chroma = 0;  // largest sample difference
  double mean = 0;       // mean absolute difference over all samples
  std::string worst;     // where the largest difference lies
};

// Renders every frame of every video group both ways into I420.
PathDifference CompareWithRgbComposition(IAMTimeline* timeline);

// Empty when the two ways agree within the rounding of one conversion (at
// most 2 apart in luma, 3 in chroma, under 0.5 on average) over at least
// `frames` frames; otherwise what is wrong.
std::string OutsideOneConversion(const PathDifference& d, long long frames);

}  // namespace vs::des::testing
