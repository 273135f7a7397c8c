// Basic image operations, applied in this order: "Rotation" 1, 2 or 3 turns
// the picture by 90, 180 or 270 degrees clockwise (a quarter turn of a
// non-square frame is scaled to fit, centred, with black around it);
// "Mirror" non-zero flips it left to right; "XRay" non-zero shows it as an
// inverted grey picture.
#pragma once

#include <new>

#include "dxt/base/effect_base.h"
#include "dxt/builtin/frame_scratch.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CBasicImageEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CBasicImageEffect();

  VS_DXT_LONG_PROPERTY(Rotation, rotation_)
  VS_DXT_LONG_PROPERTY(Mirror, mirror_)
  VS_DXT_LONG_PROPERTY(XRay, xray_)

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG rotation_ = 0, mirror_ = 0, xray_ = 0;
  FrameScratch kept_input_;  // the input of a turned picture, when run in place
};

}  // namespace vs::dxt
