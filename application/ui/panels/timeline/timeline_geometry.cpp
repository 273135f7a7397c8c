/*
 * Converts between timeline milliseconds and whole pixels in 64-bit arithmetic, so long times
 * cannot overflow before the result is clamped to int. It also gives row rectangles, scroll
 * origins and the follow speed, and it holds no state.
 */
#include "ui/panels/timeline/timeline_geometry.h"

#include <algorithm>

#include "clips/clip_codes.h"

namespace timeline {

namespace {
int Narrow(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

int PixelOfTime(std::int64_t ms, int zoom) { return Narrow(ms * zoom / 1000); }

int XOfTime(std::int64_t ms, int zoom, int origin) { return Narrow(ms * zoom / 1000 + origin); }

// The two quotients are truncated separately, so their sum can fall short of a single division: at
// zoom 15, x 10 and origin -10 give 666 + 666 = 1332, not 1333.
int TimeAtX(int x, int zoom, int origin) {
  if (zoom <= 0) return 0;
  return Narrow(std::int64_t{x} * 1000 / zoom + -std::int64_t{origin} * 1000 / zoom);
}

int TimeOfPixel(int pixel, int zoom) { return zoom <= 0 ? 0 : Narrow(std::int64_t{pixel} * 1000 / zoom); }

RECT RowRect(int row, int left, int right) {
  if (row < 0 || row >= kRowCount) return RECT{};
  return RECT{left, kRowExtents[row].top, right, kRowExtents[row].bottom};
}

int ListKindToTrack(int listKind) { return TrackOfList(listKind); }

// At zoom 10, 60000 ms lies at pixel 600, so the origin becomes 200 - 600 = -400.
int RevealOrigin(std::int64_t ms, int zoom) {
  return std::min(0, Narrow(std::int64_t{kRevealLeadSeconds} * zoom - PixelOfTime(ms, zoom)));
}

int RescaleOriginLimit(int zoom) {
  switch (zoom) {
    case 5:
      return -830;
    case 10:
      return -2490;
    case 15:
      return -4155;
    case 20:
      return -5820;
    default:
      return 0;
  }
}

int FollowTenths(int percent) {
  if (percent <= 25) return 5;
  if (percent <= 50) return 7;
  if (percent <= 75) return 10;
  if (percent <= 100) return 20;
  return 0;
}

}  // namespace timeline
