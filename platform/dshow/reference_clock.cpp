/*
 * Supplies a reference clock that reads the steady clock afresh on each call and keeps no time of
 * its own. The count starts at that clock's own epoch, so only differences between readings mean
 * anything.
 */
#include <new>

#include "dshow/reference_clock.h"

namespace vs::dshow {

REFERENCE_TIME SystemTimeNow() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Dividing nanoseconds by 100 gives REFERENCE_TIME units, the remainder cut off: 1,234,567 ns
  // becomes 12,345.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

CSystemClock::CSystemClock(IUnknown* outer) : CUnknown("system clock", outer) {}

HRESULT CSystemClock::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IReferenceClock) return GetInterface(static_cast<IReferenceClock*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CSystemClock::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  return HandOutNew(new (std::nothrow) CSystemClock(nullptr), S_OK, iid, object);
}

HRESULT CSystemClock::GetTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  *time = SystemTimeNow();
  return S_OK;
}

}  // namespace vs::dshow
