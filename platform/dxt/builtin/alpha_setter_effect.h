// Alpha setter: with "Alpha" 0..255 every pixel gets that alpha; with
// "Alpha" below 0 (the default) the pixel's alpha is scaled by "AlphaRamp"
// (default 1.0). Colours stay premultiplied; alpha is clamped to 0..255.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CAlphaSetterEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CAlphaSetterEffect();

  VS_DXT_LONG_PROPERTY(Alpha, alpha_)
  HRESULT get_AlphaRamp(DOUBLE* v) {
    if (!v) return E_POINTER;
    *v = ramp_;
    return S_OK;
  }
  HRESULT put_AlphaRamp(DOUBLE v) {
    ramp_ = v;
    return S_OK;
  }

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG alpha_ = -1;
  DOUBLE ramp_ = 1.0;
};

}  // namespace vs::dxt
