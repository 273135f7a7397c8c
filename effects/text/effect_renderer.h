// The drawing half of an effect: the effect object keeps the properties and
// the frames, a renderer chosen by name draws. Setup runs at every set-up of
// the effect, Render once per frame with t = the frame time in thousandths of
// the effect (0 to 1000), Teardown before the renderer is deleted.
#pragma once
#include "com/hresult.h"
#include "dxt/transform.h"

class CEffectRenderer {
 public:
  virtual ~CEffectRenderer() = default;
  // S_FALSE is a warning the effect does not treat as a failure.
  virtual HRESULT Setup() = 0;
  virtual HRESULT Teardown() = 0;
  virtual HRESULT Render(LONG t) = 0;
  // The rectangle (right and bottom exclusive) outside which Render(t)
  // leaves input A as it is; S_FALSE when the renderer cannot tell.
  virtual HRESULT DrawnArea(LONG /*t*/, LONG* /*left*/, LONG* /*top*/, LONG* /*right*/, LONG* /*bottom*/) {
    return S_FALSE;
  }
  // Draws into `part` (transparent, standing for the frame's pixels from
  // left, top) what Render(t) lays over input A, premultiplied, and nothing
  // else; S_FALSE when the renderer cannot draw apart from its input.
  virtual HRESULT DrawOverlay(LONG /*t*/, DXFrame* /*part*/, LONG /*left*/, LONG /*top*/) { return S_FALSE; }
  // Whether Render may be given input A as its output (it reads each pixel
  // before it writes it).
  virtual bool WorksInPlace() const { return false; }
};
