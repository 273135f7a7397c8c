// CBaseFilter: the IBaseFilter part every filter of the system shares: state
// (stopped, paused, running), reference clock and start time, graph and name,
// pin enumeration over GetPin/GetPinCount, and event notification to the
// graph. A filter supplies its pins:
//
//   class CMyFilter : public CBaseFilter {
//    public:
//     CMyFilter(IUnknown* outer, HRESULT* hr)
//         : CBaseFilter("my filter", outer, &lock_, CLSID_MyFilter, hr), pin_(this, &lock_, hr) {}
//     int GetPinCount() override { return 1; }
//     CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
//    private:
//     CCritSec lock_;       // declared before the pins that use it
//     CMyInputPin pin_;
//   };
//
// Stop, Pause and Run walk the connected pins (Inactive / Active / Run) and
// then set the state; override them to add work and call the base. Pins are
// owned by the filter; their IUnknown goes to the filter's.
#pragma once
#include <string>

#include "dshow/control.h"
#include "dshow/critsec.h"
#include "dshow/unknown_base.h"

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter {
 public:
  CBaseFilter(const char* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* result = nullptr);
  ~CBaseFilter() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IPersist
  HRESULT GetClassID(CLSID* clsid) override;
  // IMediaFilter
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD timeout_ms, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;
  // IBaseFilter
  HRESULT EnumPins(IEnumPins** pins) override;
  HRESULT FindPin(LPCOLESTR id, IPin** pin) override;  // by pin name
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(IFilterGraph* graph, LPCOLESTR name) override;
  HRESULT QueryVendorInfo(LPOLESTR* info) override;  // E_NOTIMPL

  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;

  // Sends an event to the graph's IMediaEventSink (E_NOTIMPL outside a graph).
  // EC_COMPLETE from a renderer carries param2 = the filter (IBaseFilter*).
  HRESULT NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
  // The stream time now: clock time minus the run start (E_FAIL without clock
  // or while not running).
  HRESULT StreamTime(REFERENCE_TIME* time);

  bool IsActive();   // paused or running
  bool IsStopped();
  FILTER_STATE State() { return m_State.load(); }
  IFilterGraph* GetFilterGraph() { return m_pGraph; }
  std::u16string FilterName();
  // Bumped whenever the pin set changes (enumerators resynchronise on it).
  LONG GetPinVersion() { return m_PinVersion; }
  void IncrementPinVersion() { ++m_PinVersion; }

 protected:
  std::atomic<FILTER_STATE> m_State{State_Stopped};  // read by streaming threads
  IReferenceClock* m_pClock = nullptr;  // AddRef'ed
  REFERENCE_TIME m_tStart = 0;          // clock time of stream time 0
  CLSID m_clsid;
  CCritSec* m_pLock;
  std::u16string m_Name;
  IFilterGraph* m_pGraph = nullptr;     // not AddRef'ed: the graph owns us
  IMediaEventSink* m_pSink = nullptr;   // not AddRef'ed, like the graph
  std::atomic<LONG> m_PinVersion{1};
};
