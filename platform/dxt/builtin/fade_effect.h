// Fade to or from a colour over the effect's span: with "FadeIn" non-zero the
// picture comes out of "FadeColor" (0x00BBGGRR) as Progress runs 0..1,
// otherwise it goes into it.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CFadeEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CFadeEffect();

  VS_DXT_LONG_PROPERTY(FadeIn, fade_in_)
  VS_DXT_LONG_PROPERTY(FadeColor, fade_color_)
 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG fade_in_ = 1, fade_color_ = 0;
};

}  // namespace vs::dxt
