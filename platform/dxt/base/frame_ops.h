// Small whole-frame operations shared by effects: checking a frame against
// the announced size and copying one frame onto another.
#pragma once
#include "dxt/transform.h"

namespace vs {

// True when the frame has pixels, the given size and a stride that holds a
// row of 32-bit pixels, with pixels and rows aligned to 4 bytes.
bool FrameMatches(const DXFrame& frame, LONG width, LONG height);

// Copies source onto target row by row; both must have the same size.
void CopyFrame(const DXFrame& source, const DXFrame& target);

}  // namespace vs
