/*
 * Builds on first use the single table of names and ids that effects fall back to in IDispatch;
 * Capabilities and StepResolution have no put entry, which makes them read-only by name.
 */
#include "dxt/base/effect_base.h"

namespace vs {

const DispatchTable<IDXEffect>& DXEffectMembers() {
  static const DispatchTable<IDXEffect> table{{
      DispGet<&IDXEffect::get_Capabilities>("Capabilities", DISPID_DXE_CAPABILITIES),
      DispGet<&IDXEffect::get_Progress>("Progress", DISPID_DXE_PROGRESS),
      DispPut<&IDXEffect::put_Progress>("Progress", DISPID_DXE_PROGRESS),
      DispGet<&IDXEffect::get_StepResolution>("StepResolution", DISPID_DXE_STEPRESOLUTION),
      DispGet<&IDXEffect::get_Duration>("Duration", DISPID_DXE_DURATION),
      DispPut<&IDXEffect::put_Duration>("Duration", DISPID_DXE_DURATION),
  }};
  return table;
}

}  // namespace vs
