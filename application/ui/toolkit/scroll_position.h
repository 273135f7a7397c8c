// How the scrolled views (storyboard, timeline, item lists) read a scroll
// bar's notices, in the bar's own units.
#pragma once
#include <optional>

#include "win/scroll_info.h"

// The position a line or page notice asks for: a line is one unit, a page
// `page` units. nullopt for the other notices (thumb drags, their end),
// which each view answers in its own way.
std::optional<int> SteppedScrollPosition(UINT code, int position, int page);

// One notice to a bar whose position moves an offset with it, `unit` per
// step (a list's rows in pixels, or its first row or column): lines and
// pages step by one inside 0 .. nMax, the thumb goes to `track`, and the
// offset never goes below 0. False when the notice moved nothing.
bool StepScrollOffset(SCROLLINFO* bar, int* offset, int unit, UINT code, int track);
