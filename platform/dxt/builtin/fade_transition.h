// Cross-fade: the output moves from input A to input B as Progress runs 0..1.
#pragma once
#include "dxt/base/effect_base.h"

namespace vs::dxt {

class CFadeTransition : public DXBaseNTo1<IDXEffect>, public IDXChannelMix {
 public:
  CFadeTransition();

  HRESULT QueryInterface(REFIID iid, void** object) override { return DXBaseNTo1::QueryInterface(iid, object); }
  ULONG AddRef() override { return DXBaseNTo1::AddRef(); }
  ULONG Release() override { return DXBaseNTo1::Release(); }
  // IDXChannelMix: the blend of WorkProc on any bytes.
  HRESULT MixBytes(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count) override;

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;
  IUnknown* OwnInterface(REFIID iid) override {
    return iid == IID_IDXChannelMix ? static_cast<IUnknown*>(static_cast<IDXChannelMix*>(this)) : nullptr;
  }
};

}  // namespace vs::dxt
