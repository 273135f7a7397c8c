#include "components/h264_level.h"

#include <cmath>

namespace vs {
namespace {
struct Level {
  long idc;
  double max_mb_per_second;
  long max_frame_mbs;
  long max_kbps;  // Main profile
};
// The level limits of the H.264 standard (level 1b left out: 1.1 holds
// everything it does).
constexpr Level kLevels[] = {
    {10, 1485, 99, 64},          {11, 3000, 396, 192},        {12, 6000, 396, 384},
    {13, 11880, 396, 768},       {20, 11880, 396, 2000},      {21, 19800, 792, 4000},
    {22, 20250, 1620, 4000},     {30, 40500, 1620, 10000},    {31, 108000, 3600, 14000},
    {32, 216000, 5120, 20000},   {40, 245760, 8192, 20000},   {41, 245760, 8192, 50000},
    {42, 522240, 8704, 50000},   {50, 589824, 22080, 135000}, {51, 983040, 36864, 240000},
    {52, 2073600, 36864, 240000}};
}  // namespace

long H264LevelFor(long width, long height, const VideoRate& rate, long kbps) {
  const long mbs_wide = (width + 15) / 16, mbs_high = (height + 15) / 16, frame_mbs = mbs_wide * mbs_high;
  const double fps = rate.den > 0 ? double(rate.num) / double(rate.den) : 0.0;
  for (const Level& level : kLevels) {
    // Neither side may be longer than a frame of the level's area allows.
    const double longest_side = std::sqrt(8.0 * double(level.max_frame_mbs));
    if (frame_mbs <= level.max_frame_mbs && mbs_wide <= longest_side && mbs_high <= longest_side &&
        double(frame_mbs) * fps <= level.max_mb_per_second && kbps <= level.max_kbps)
      return level.idc;
  }
  return 52;
}

}  // namespace vs
