// The overlay effect in tests: made without the registry, given its
// properties by name with the types the engine sends (4-byte integers and
// the path as a BSTR under the tag 12), and run frame by frame.
#pragma once
#include <string>

#include "com/ptr.h"
#include "effects/common/tests/effect_fixture.h"
#include "overlay/space_effect.h"

namespace overlay_test {

using namespace effect_test;

struct Overlay {
  LONG type = 1000;
  std::string path;
  LONG alpha = 0;
  LONG point_x = 0;
  LONG point_y = 0;
  LONG width = 0;
  LONG height = 0xFFFFFF;
};

ComPtr<CSpaceEffect> MakeOverlay(const Overlay& overlay);
void Apply(IDispatch* effect, const Overlay& overlay);

// One rendered frame: set up for w x h once (on the first call), then each
// call runs the next frame.
class OverlayRun {
 public:
  explicit OverlayRun(const Overlay& overlay, LONG w = 160, LONG h = 120);
  Frame Next();
  CSpaceEffect* Effect() const { return effect_.Get(); }

 private:
  ComPtr<CSpaceEffect> effect_;
  LONG w_, h_;
  bool set_up_ = false;
};

LONG Corner(LONG x, LONG y);

}  // namespace overlay_test
