// An off-screen device context over a rectangle of a target context: paint
// into it, then Flush copies it to the same place in the target at once, so
// the screen never shows half a picture.
#pragma once
#include "win/wnd.h"

class CMemDC : public CDC {
 public:
  CMemDC(CDC* target, const RECT& rect);
  ~CMemDC() override = default;
  void Flush();

 private:
  CDC* target_;
  RECT rect_;
};
