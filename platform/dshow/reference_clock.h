// Reference clocks: the system clock (monotonic wall time) and the base that
// the audio renderer's clock shares with it.
#pragma once
#include <mutex>

#include "dshow/guids.h"
#include "dshow/interfaces.h"
#include "dshow/unknown_base.h"

namespace vs::dshow {

// Monotonic wall time in 100-ns units.
REFERENCE_TIME SystemTimeNow();

class CSystemClock : public CUnknown, public IReferenceClock {
 public:
  explicit CSystemClock(IUnknown* outer);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  HRESULT GetTime(REFERENCE_TIME* time) override;
  HRESULT AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD_PTR) override { return E_NOTIMPL; }
};

}  // namespace vs::dshow
