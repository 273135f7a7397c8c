/*
 * Holds the state, clock, graph membership and pin lookup of a filter, under the lock its derived
 * class passes in. Stop, Pause and Run reach the pins through GetPin and GetPinCount and call the
 * matching hook on the connected ones before the new state is stored. Run goes through Pause when
 * stopped, so a pin gets Active before Run. JoinFilterGraph stores the graph and its event sink,
 * which NotifyEvent uses later.
 */
#include "dshow/base_filter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "dshow/base_pin.h"

CBaseFilter::CBaseFilter(const char* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* result)
    : CUnknown(name, outer), m_clsid(clsid), m_pLock(lock) {
  // Written just on failure, so one HRESULT can pass through the filter's and its pins'
  // constructors and keep an earlier error.
  if (result && !lock) *result = E_POINTER;
}

CBaseFilter::~CBaseFilter() {
  if (m_pClock) m_pClock->Release();
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IBaseFilter || iid == IID_IMediaFilter || iid == IID_IPersist)
    return GetInterface(static_cast<IBaseFilter*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = m_clsid;
  return S_OK;
}

HRESULT CBaseFilter::Stop() {
  CAutoLock lock(m_pLock);
  HRESULT result = S_OK;
  if (m_State != State_Stopped) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Inactive();
        // A failing pin does not end the walk: the others still get Inactive, the state still
        // becomes stopped, and the first failure is what the caller sees.
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      }
    }
  }
  m_State = State_Stopped;
  return result;
}

HRESULT CBaseFilter::Pause() {
  CAutoLock lock(m_pLock);
  // Coming from running, no pin is called and just the state changes, because the pins became
  // active when the filter left the stopped state.
  if (m_State == State_Stopped) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Active();
        if (FAILED(hr)) return hr;
      }
    }
  }
  m_State = State_Paused;
  return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(m_pLock);
  m_tStart = start;
  if (m_State == State_Stopped) {
    // Pause takes m_pLock again on this thread, so the lock must be recursive. The call is virtual
    // and therefore includes a derived filter's override.
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  if (m_State != State_Running) {
    for (int i = 0, n = GetPinCount(); i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Run(start);
        if (FAILED(hr)) return hr;
      }
    }
  }
  m_State = State_Running;
  return S_OK;
}

// The timeout is ignored: the atomic state is read at once, without the lock.
HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = m_State.load();
  return S_OK;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock lock(m_pLock);
  // AddRef comes before Release so that setting the clock already held cannot drop its last
  // reference in between.
  if (clock) clock->AddRef();
  if (m_pClock) m_pClock->Release();
  m_pClock = clock;
  return S_OK;
}

HRESULT CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock lock(m_pLock);
  *clock = m_pClock;
  if (m_pClock) m_pClock->AddRef();
  return S_OK;
}

HRESULT CBaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  auto* e = new (std::nothrow) CEnumPins(this);
  if (!e) return E_OUTOFMEMORY;
  // The enumerator starts with a count of 0; this QueryInterface takes the first reference, which
  // belongs to the caller.
  return e->QueryInterface(IID_IEnumPins, reinterpret_cast<void**>(pins));
}

HRESULT CBaseFilter::FindPin(LPCOLESTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  CAutoLock lock(m_pLock);
  std::u16string_view wanted(id);
  for (int i = 0, n = GetPinCount(); i < n; ++i) {
    CBasePin* p = GetPin(i);
    if (p && p->Name() == wanted) return GetInterface(static_cast<IPin*>(p), reinterpret_cast<void**>(pin));
  }
  return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  std::memset(info->achName, 0, sizeof(info->achName));
  // A longer name is cut to leave room for the terminating zero that memset has already written.
  std::size_t n = std::min<std::size_t>(m_Name.size(), MAX_FILTER_NAME - 1);
  std::copy_n(m_Name.data(), n, info->achName);
  info->pGraph = m_pGraph;
  if (m_pGraph) m_pGraph->AddRef();
  return S_OK;
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCOLESTR name) {
  CAutoLock lock(m_pLock);
  m_pGraph = graph;
  m_pSink = nullptr;
  if (graph) {
    IMediaEventSink* sink = nullptr;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink))) && sink) {
      // Kept without a reference: the graph outlives its membership.
      m_pSink = sink;
      sink->Release();
    }
  }
  m_Name = name ? std::u16string(name) : std::u16string();
  return S_OK;
}

HRESULT CBaseFilter::QueryVendorInfo(LPOLESTR*) { return E_NOTIMPL; }

HRESULT CBaseFilter::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
  IMediaEventSink* sink = m_pSink;
  if (!sink) return E_NOTIMPL;
  // The cast picks the IBaseFilter part of the object, so the receiver can read param2 as that
  // pointer.
  if (code == EC_COMPLETE && param2 == 0) param2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
  return sink->Notify(code, param1, param2);
}

// Returns VFW_E_NO_CLOCK without a clock and does not look at the state. With the clock at
// 50000000 and a start of 30000000 the result is 20000000, two seconds in 100-ns units.
HRESULT CBaseFilter::StreamTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (!m_pClock) return VFW_E_NO_CLOCK;
  REFERENCE_TIME now = 0;
  HRESULT hr = m_pClock->GetTime(&now);
  if (FAILED(hr)) return hr;
  *time = now - m_tStart;
  return S_OK;
}

bool CBaseFilter::IsActive() { return m_State != State_Stopped; }
bool CBaseFilter::IsStopped() { return m_State == State_Stopped; }
std::u16string CBaseFilter::FilterName() {
  CAutoLock lock(m_pLock);
  return m_Name;
}
