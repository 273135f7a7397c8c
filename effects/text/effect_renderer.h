// The drawing half of an effect: the effect object keeps the properties and
// the frames, a renderer chosen by name draws. Setup runs at every set-up of
// the effect, Render once per frame with t = the frame time in thousandths of
// the effect (0 to 1000), Teardown before the renderer is deleted.
#pragma once
#include "com/hresult.h"

class CEffectRenderer {
 public:
  virtual ~CEffectRenderer() = default;
  // S_FALSE is a warning the effect does not treat as a failure.
  virtual HRESULT Setup() = 0;
  virtual HRESULT Teardown() = 0;
  virtual HRESULT Render(LONG t) = 0;
};
