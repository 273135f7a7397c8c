// A test effect that draws boxes over its input with source-over: a
// translucent one at odd pixels that moves with the progress, and an opaque
// one. It tells where it draws and can draw apart from its input; made as
// the input-bound class it declines to (DrawOverlay answers S_FALSE), so the
// compositor has to run it on an RGB frame. Counts how it was asked to draw.
#pragma once
#include <atomic>

#include "com/guid.h"

namespace vs::des::test {

constexpr CLSID CLSID_TestDrawingEffect = MakeGuid("{0B6E4C21-5D3A-4F7B-8E19-2A6C7D3E9F01}");
constexpr CLSID CLSID_TestInputBoundDrawingEffect = MakeGuid("{0B6E4C22-5D3A-4F7B-8E19-2A6C7D3E9F01}");

struct DrawingCounts {
  std::atomic<int> executed{0};     // frames drawn by Execute
  std::atomic<int> drawn_apart{0};  // drawings made by DrawOverlay
};
DrawingCounts& TestDrawingCounts();

// Makes both classes creatable by CLSID (once per process).
void RegisterTestDrawingEffects();

}  // namespace vs::des::test
