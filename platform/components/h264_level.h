// The H.264 level of a stream: the lowest level whose limits hold its frame
// size, macroblock rate and bit rate, so that players that manage less
// than the highest level still take the stream.
#pragma once
#include "contract/video_rate.h"

namespace vs {

// level_idc (10 = 1.0 ... 52 = 5.2) for frames of width x height at `rate`
// and `kbps` kbit/s (0: no bit rate to hold); 52 when none holds them.
long H264LevelFor(long width, long height, const VideoRate& rate, long kbps);

}  // namespace vs
