// The detailed timeline's arithmetic, apart from any window: where a time
// lies at a zoom (pixels per second) and a view origin (the x of time 0, 0
// or negative once scrolled), the fixed rows, the reveal rule, the zoom
// limits of a rescale and the auto-scroll speed. Integer arithmetic that
// truncates, as the view's pixels are whole.
#pragma once
#include <cstdint>

#include "win/messages.h"

namespace timeline {

// Rows: 0 the ruler, then one per clip list kind (1 main clips, 2
// transitions, 3 image overlays, 4 text overlays, 5 music).
inline constexpr int kRowCount = 6;
struct RowExtent {
  int top, bottom;
};
inline constexpr RowExtent kRowExtents[kRowCount] = {{0, 26}, {27, 50}, {51, 74}, {75, 98}, {99, 122}, {123, 146}};

inline constexpr int kScrollBarHeight = 15;
inline constexpr int kCursorTop = 7;
// The play cursor's handle on the ruler: 10 pixels wide from the cursor, 18 high.
inline constexpr int kCursorHandleWidth = 10, kCursorHandleHeight = 18;
// Seconds of timeline kept left of a time the view reveals.
inline constexpr int kRevealLeadSeconds = 20;

// x = t x Z / 1000 + O.
int XOfTime(std::int64_t ms, int zoom, int origin);
// Content pixel of a time: t x Z / 1000.
int PixelOfTime(std::int64_t ms, int zoom);
// The time under a view x: trunc(x x 1000 / Z) + trunc(-O x 1000 / Z).
int TimeAtX(int x, int zoom, int origin);
// A content pixel (the cursor position) back to ms: p x 1000 / Z.
int TimeOfPixel(int pixel, int zoom);

// The hit rectangle of a row across the client width.
RECT RowRect(int row, int left, int right);
// 1, 2 -> main (0); 3, 4 -> overlay (1); 5 -> audio (2); else -1.
int ListKindToTrack(int listKind);

// The origin that reveals a time: min(0, lead x Z - its content pixel).
int RevealOrigin(std::int64_t ms, int zoom);
// How far left a rescale may put the origin at the standard zooms (5, 10,
// 15, 20); 0 means no limit for any other zoom.
int RescaleOriginLimit(int zoom);
// The tenths of the cursor's movement by which the view follows a playing
// preview, by the cursor's place in percent of the view width: faster the
// further right it sits; 0 beyond the right edge.
int FollowTenths(int percent);

}  // namespace timeline
