/*
 * Turns scroll bar notices into new positions; StepScrollOffset alone changes the bar and offset,
 * and a step past nMax leaves both as they were.
 */
#include "ui/toolkit/scroll_position.h"

#include <algorithm>

std::optional<int> SteppedScrollPosition(UINT code, int position, int page) {
  switch (code) {
    case SB_LINELEFT: return position - 1;
    case SB_LINERIGHT: return position + 1;
    case SB_PAGELEFT: return position - page;
    case SB_PAGERIGHT: return position + page;
    default: return std::nullopt;
  }
}

bool StepScrollOffset(SCROLLINFO* bar, int* offset, int unit, UINT code, int track) {
  int wanted = track;
  if (code != SB_THUMBTRACK && code != SB_THUMBPOSITION) {
    const std::optional<int> step = SteppedScrollPosition(code, bar->nPos, 1);
    if (!step || *step > bar->nMax) return false;
    wanted = *step;
  }
  // A step back at the top still pulls the offset back to 0.
  *offset = std::max(*offset + unit * (wanted - bar->nPos), 0);
  // Stored last, because the offset moves by the distance from the old position: 60 + 20 * (5 - 3)
  // = 100.
  bar->nPos = std::max(wanted, 0);
  return true;
}
