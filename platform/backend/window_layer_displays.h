// The X display connections the window layer itself opened (SDL's, as its
// video starts): the only ones on which the program's X error handler may
// take an error for its own; every other connection's errors belong to the
// library that opened it (GDK waits for those of its sends in its traps).
#pragma once

struct _XDisplay;  // Xlib's Display

namespace vs {

// While one lives, every connection this thread opens is the window layer's,
// each until it is closed.
class OpeningWindowLayerDisplays {
 public:
  OpeningWindowLayerDisplays();
  ~OpeningWindowLayerDisplays();
  OpeningWindowLayerDisplays(const OpeningWindowLayerDisplays&) = delete;
  OpeningWindowLayerDisplays& operator=(const OpeningWindowLayerDisplays&) = delete;
};

bool IsWindowLayerDisplay(const _XDisplay* display);

}  // namespace vs
