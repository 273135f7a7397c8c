// The pop-ups the caption pages open belong to the main window's shell
// (the colour palette with the desktop's colour chooser behind it, the
// balloon tail chooser). The shell installs them on the pages; tests
// install answering stand-ins.
#pragma once
#include <string>

#include "win/wnd.h"

class PickListChoosers {
 public:
  virtual ~PickListChoosers() = default;
  // The colour popup at `at` (screen) with the current colour; none_allowed
  // admits 0xFF00FF ("no colour"). True with the chosen colour (a palette
  // colour, none, or the desktop chooser's), false when nothing was chosen.
  virtual bool ChooseColour(COLORREF current, BOOL none_allowed, POINT at, COLORREF* colour) = 0;
  // The tail chooser at `at`: true with 0 (left), 1 (centre) or 2 (right),
  // false when it was closed otherwise.
  virtual bool ChooseTail(int current, POINT at, int* tail) = 0;
  // A message with an OK button, shown until the user closes it.
  virtual void Tell(const std::string& text) = 0;
};
