// Old film: "Grey" non-zero turns the picture to grey; "Age" 0..100 tints it
// towards sepia by that percentage; "FlickerFrequency" (milliseconds, 0 for
// none) darkens it by up to 15 percent in a cosine cycle of that period, the
// time being Progress times the effect's Duration.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class COldFilmEffect : public DXBaseNTo1<IDXEffect> {
 public:
  COldFilmEffect();

  VS_DXT_LONG_PROPERTY(Age, age_)
  VS_DXT_LONG_PROPERTY(Grey, grey_)
  VS_DXT_LONG_PROPERTY(FlickerFrequency, flicker_ms_)

  // Brightness factor of the flicker at a time in milliseconds.
  double FlickerFactor(double ms) const;

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG age_ = 0, grey_ = 0, flicker_ms_ = 0;
};

}  // namespace vs::dxt
