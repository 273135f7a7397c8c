// Cross-fade: the output moves from input A to input B as Progress runs 0..1.
#pragma once
#include "dxt/base/effect_base.h"

namespace vs::dxt {

class CFadeTransition : public DXBaseNTo1<IDXEffect> {
 public:
  CFadeTransition();

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;
};

}  // namespace vs::dxt
