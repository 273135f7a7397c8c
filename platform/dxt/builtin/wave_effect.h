// Wave: rows are shifted sideways along a sine of "Freq" waves over the
// picture's height by up to "Strength" pixels; "Phase" (percent of a wave)
// and Progress (one whole wave over the span) move the waves. With "Add"
// non-zero, light bands of "LightStrength" percent follow the same sine
// (brighter at the crests, darker in the troughs).
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CWaveEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CWaveEffect();

  VS_DXT_LONG_PROPERTY(Add, add_)
  VS_DXT_LONG_PROPERTY(Freq, freq_)
  VS_DXT_LONG_PROPERTY(LightStrength, light_)
  VS_DXT_LONG_PROPERTY(Phase, phase_)
  VS_DXT_LONG_PROPERTY(Strength, strength_)

  // The sine of row y (-1..1) at the current Progress.
  double WaveAt(LONG y) const;

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG add_ = 1, freq_ = 1, light_ = 100, phase_ = 0, strength_ = 1;
};

}  // namespace vs::dxt
