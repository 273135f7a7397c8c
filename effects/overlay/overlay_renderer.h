// The overlay effect's renderer: per frame it puts the input on the output
// and has the painter of `Type` draw over it. The frame sequence and the
// sprite move one step per rendered frame, whatever the effect's progress;
// a set-up starts the sprite's motion again but not the sequence.
#pragma once
#include <cstdint>

#include "dxt/transform.h"
#include "overlay/overlay_painter.h"

namespace overlay {

class COverlayRenderer {
 public:
  COverlayRenderer();
  ~COverlayRenderer();
  COverlayRenderer(const COverlayRenderer&) = delete;
  COverlayRenderer& operator=(const COverlayRenderer&) = delete;

  HRESULT Setup(const OverlayProperties& props);
  // E_FAIL when no drawing surface could be made on the output.
  HRESULT Render(const DXFrame& input, DXFrame& output, const OverlayProperties& props);
  // The rectangle (right and bottom exclusive) outside which the next Render
  // on a frame of width x height leaves the input as it is; all zero when it
  // draws nothing; S_FALSE when it cannot tell. What moves does not move.
  HRESULT DrawnArea(LONG width, LONG height, const OverlayProperties& props, LONG* left, LONG* top, LONG* right,
                    LONG* bottom);

  const OverlayState& State() const { return state_; }

 private:
  std::uintptr_t gdiplus_token_ = 0;
  OverlayState state_;
};

}  // namespace overlay
