// The export progress page's two texts: the share done, in tenths of a per
// cent, and the estimated time left, which moves in half minutes so that it
// does not flicker every second.
#pragma once
#include <cstdint>
#include <string>

// Per mille of position over duration, 0 to 1000 (0 for a duration of 0).
int ExportPerMille(std::int64_t position, std::int64_t duration);
// "05.3 %", "100.0 %".
std::string FormatExportPercent(int perMille);
// The time left after elapsedSeconds with perMille done, "hh:mm:ss": a
// seconds part above 30 shows the next whole minute, any other the half
// minute. Empty while nothing is done yet.
std::string FormatExportRemaining(std::int64_t elapsedSeconds, int perMille);
