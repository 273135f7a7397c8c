// Brightness: adds "Brightness" percent (-100..100) of full scale to every
// colour channel, clamped.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CBrightnessEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CBrightnessEffect();

  VS_DXT_LONG_PROPERTY(Brightness, brightness_)
 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG brightness_ = 0;
};

}  // namespace vs::dxt
