/*
 * Computes the layout of a scroll bar along its axis and maps pixels back to parts and positions.
 * Part and HitTest use the same boundaries, so drawing and clicking agree, and products are formed
 * in 64 bits to avoid overflow.
 */
#include "ctl/scroll_geometry.h"

#include <algorithm>

int ScrollGeometry::Free() const { return std::max(0, length - 2 * cell); }

int ScrollGeometry::Span() const { return max - min - page + 1; }

int ScrollGeometry::ThumbLength() const {
  int free = Free();
  long long range = static_cast<long long>(max) - min + 1;
  // Below 6 free pixels the clamp's limits would cross.
  if (free < 6 || Span() <= 0 || range <= 0) return 0;
  long long thumb = static_cast<long long>(page) * free / range;
  return static_cast<int>(std::clamp<long long>(thumb, 6, free));
}

// A length of 15 with cell 17 gives two arrows of 7 and one track pixel between.
int ScrollGeometry::Arrow() const { return Free() == 0 ? length / 2 : cell; }

int ScrollGeometry::Offset() const {
  int room = Room();
  int span = Span();
  if (span <= 0) return room / 2;
  int at = track >= 0 ? track : pos;
  // With room 150, span 90 and position 45 from 0, the offset is 75.
  long long offset = static_cast<long long>(room) * (static_cast<long long>(at) - min) / span;
  return static_cast<int>(std::clamp<long long>(offset, 0, room));
}

std::pair<int, int> ScrollGeometry::Part(int part) const {
  int a = Arrow(), offset = Offset(), thumb = ThumbLength();
  switch (part) {
    case kScrollFirstArrow: return {0, a};
    case kScrollTrackBefore: return {a, a + offset};
    case kScrollThumb: return {a + offset, a + offset + thumb};
    case kScrollTrackAfter: return {a + offset + thumb, std::max(a + offset + thumb, length - a)};
    case kScrollSecondArrow: return {length - a, length};
    default: return {0, 0};
  }
}

int ScrollGeometry::HitTest(int along) const {
  if (along < 0) return kScrollPartNone;
  int a = Arrow(), offset = Offset(), thumb = ThumbLength();
  if (along < a) return kScrollFirstArrow;
  if (along < a + offset) return kScrollTrackBefore;
  // A thumb of length 0 can never be hit.
  if (along < a + offset + thumb) return kScrollThumb;
  if (along < length - a) return kScrollTrackAfter;
  if (along < length) return kScrollSecondArrow;
  return kScrollPartNone;
}

// Page 0 counts as 1, so the last position is then max.
int ScrollGeometry::LastPosition() const { return std::max(min, max - std::max(page, 1) + 1); }

int ScrollGeometry::DragPosition(int start, int pixels) const {
  int room = Room();
  // With span 90 and room 150, 50 pixels move the position by 30.
  long long moved = room > 0 ? static_cast<long long>(Span()) * pixels / room : 0;
  return static_cast<int>(std::clamp<long long>(start + moved, min, std::max(min, max - page + 1)));
}
