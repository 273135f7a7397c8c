// Where the parts of a scroll bar lie, along its axis, from its length L,
// its cell size s (arrow length and thickness) and its scroll information:
//
//   free  = L - 2s (0 when negative)      span = max - min - page + 1
//   thumb = page * free / (max - min + 1), at least 6; 0 when free < 6 or span <= 0
//   room  = free - thumb                  arrow = s, or L / 2 when free is 0
//   offset = room * (track - min) / span  (room / 2 when span <= 0)
//
//   [0, a) first arrow, [a, a+offset) track before the thumb, the thumb,
//   the track after it up to L - a, [L - a, L) second arrow.
//
// The track position is the position while the thumb is dragged (-1: none).
// Both the standard scroll bars and the skinned ones lay out this way.
#pragma once
#include <utility>

#include "win/scroll_info.h"

// Parts, numbered with the notification codes they send.
constexpr int kScrollPartNone = -1, kScrollFirstArrow = 0, kScrollSecondArrow = 1, kScrollTrackBefore = 2,
              kScrollTrackAfter = 3, kScrollThumb = 5;

struct ScrollGeometry {
  int length = 0;  // L
  int cell = 0;    // s
  int min = 0, max = 0, page = 0, pos = 0, track = -1;

  int Free() const;
  int Span() const;
  int ThumbLength() const;
  int Room() const { return Free() - ThumbLength(); }
  int Arrow() const;
  int Offset() const;
  // [begin, end) of a part along the axis.
  std::pair<int, int> Part(int part) const;
  int HitTest(int along) const;
  // The position a thumb dragged by `pixels` from `start` shows, kept in
  // [min, max - page + 1].
  int DragPosition(int start, int pixels) const;
  // The last position the thumb can reach.
  int LastPosition() const;
};
