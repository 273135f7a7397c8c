// CBasePin: connection and media-type negotiation shared by input and output
// pins. A pin decides what it accepts in CheckMediaType and offers types in
// GetMediaType(position); Connect tries the given type, else the receiving
// pin's types, else its own, until both sides agree. Hooks: CheckConnect
// (the other pin is acceptable), SetMediaType (the agreed type),
// CompleteConnect (both ends are connected), BreakConnect (disconnection).
//
// Derive from CBaseInputPin or CBaseOutputPin (dshow/input_pin.h,
// dshow/output_pin.h) rather than from this class directly.
#pragma once
#include <string>

#include "dshow/base_filter.h"

constexpr HRESULT VFW_S_NO_MORE_ITEMS = MakeHr(0x00040103);

class CBasePin : public CUnknown, public IPin {
 public:
  CBasePin(const char* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* result, LPCWSTR pin_name,
           PIN_DIRECTION direction);
  ~CBasePin() override;
  // Pins live and die with their filter: reference counts go to the filter.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IPin
  HRESULT Connect(IPin* receive_pin, const AM_MEDIA_TYPE* mt) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT QueryId(LPOLESTR* id) override;
  HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;  // E_NOTIMPL
  HRESULT EndOfStream() override;    // S_OK; input pins override
  HRESULT BeginFlush() override = 0;
  HRESULT EndFlush() override = 0;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // Negotiation hooks.
  virtual HRESULT CheckMediaType(const CMediaType* mt) = 0;       // S_OK accepts
  virtual HRESULT GetMediaType(int position, CMediaType* mt);     // VFW_S_NO_MORE_ITEMS past the end
  virtual HRESULT SetMediaType(const CMediaType* mt);
  virtual HRESULT CheckConnect(IPin* pin);    // checks the direction
  virtual HRESULT BreakConnect();
  virtual HRESULT CompleteConnect(IPin* receive_pin);

  // State changes, called by the filter for connected pins.
  virtual HRESULT Active();
  virtual HRESULT Inactive();
  virtual HRESULT Run(REFERENCE_TIME start);

  bool IsConnected() const { return m_Connected != nullptr; }
  IPin* GetConnected() const { return m_Connected; }  // not AddRef'ed
  const CMediaType& CurrentMediaType() const { return m_mt; }
  bool IsStopped() const { return m_pFilter->IsStopped(); }
  const std::u16string& Name() const { return m_pName; }
  CBaseFilter* Filter() const { return m_pFilter; }
  REFERENCE_TIME CurrentStartTime() const { return m_tStart; }
  REFERENCE_TIME CurrentStopTime() const { return m_tStop; }
  double CurrentRate() const { return m_dRate; }

 protected:
  // Tries one type with the receiving pin (both sides must accept it).
  HRESULT AttemptConnection(IPin* receive_pin, const CMediaType* mt);
  HRESULT TryMediaTypes(IPin* receive_pin, const CMediaType* partial, IEnumMediaTypes* types);
  HRESULT AgreeMediaType(IPin* receive_pin, const CMediaType* partial);

  std::u16string m_pName;
  IPin* m_Connected = nullptr;  // AddRef'ed
  PIN_DIRECTION m_dir;
  CCritSec* m_pLock;
  CBaseFilter* m_pFilter;
  CMediaType m_mt;
  REFERENCE_TIME m_tStart = 0;
  REFERENCE_TIME m_tStop = 0x7FFFFFFFFFFFFFFFLL;
  double m_dRate = 1.0;
};

// Enumerates a CBaseFilter's pins (GetPin 0..GetPinCount-1).
class CEnumPins : public IEnumPins {
 public:
  CEnumPins(CBaseFilter* filter, int position = 0);
  virtual ~CEnumPins();
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumPins** copy) override;

 private:
  std::atomic<LONG> ref_{0};
  CBaseFilter* filter_;  // AddRef'ed
  int position_;
};

// Enumerates a pin's GetMediaType list.
class CEnumMediaTypes : public IEnumMediaTypes {
 public:
  CEnumMediaTypes(CBasePin* pin, int position = 0);
  virtual ~CEnumMediaTypes();
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumMediaTypes** copy) override;

 private:
  std::atomic<LONG> ref_{0};
  CBasePin* pin_;  // AddRef'ed
  int position_;
};
