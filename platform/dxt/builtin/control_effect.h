// Picture controls: "Control1Value" brightness, "Control2Value" contrast and
// "Control3Value" saturation, each -100..100 with 0 leaving the picture as
// it is. "EffectID" names the caller's preset and does not change the
// picture.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CControlEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CControlEffect();

  VS_DXT_LONG_PROPERTY(EffectID, effect_id_)
  VS_DXT_LONG_PROPERTY(Control1Value, brightness_)
  VS_DXT_LONG_PROPERTY(Control2Value, contrast_)
  VS_DXT_LONG_PROPERTY(Control3Value, saturation_)
 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG effect_id_ = 0, brightness_ = 0, contrast_ = 0, saturation_ = 0;
};

}  // namespace vs::dxt
