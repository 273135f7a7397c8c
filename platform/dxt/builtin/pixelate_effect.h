// Pixelate: the picture becomes squares of "MaxSquare" pixels (at least 1),
// each the average of the pixels it covers, counted from the top-left corner.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CPixelateEffect : public DXBaseNTo1<IDXEffect> {
 public:
  CPixelateEffect();

  VS_DXT_LONG_PROPERTY(MaxSquare, max_square_)
 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG max_square_ = 50;
};

}  // namespace vs::dxt
