// Blur: a box blur of radius "PixelRadius" pixels (0 leaves the picture as
// it is), run twice for a smoother result. With "MakeShadow" non-zero the
// picture is left sharp and laid over a blurred black shadow of its own
// shape whose opacity is "ShadowOpacity" (0..255); an opaque picture then
// shows unchanged.
#pragma once

#include <new>

#include "dxt/base/effect_base.h"
#include "dxt/builtin/frame_scratch.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CBlurEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CBlurEffect();

  VS_DXT_LONG_PROPERTY(PixelRadius, radius_)
  VS_DXT_LONG_PROPERTY(MakeShadow, make_shadow_)
  VS_DXT_LONG_PROPERTY(ShadowOpacity, shadow_opacity_)

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG radius_ = 2, make_shadow_ = 0, shadow_opacity_ = 255;
  FrameScratch between_;     // the frame between a pass along the rows and one down the columns
  FrameScratch kept_input_;  // the input under the shadow, when run in place
};

}  // namespace vs::dxt
