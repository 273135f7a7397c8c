/*
 * Negotiates the connection between two pins and keeps its outcome: the peer, the media type and
 * the current segment. Connect picks candidate types through AgreeMediaType and TryMediaTypes;
 * AttemptConnection tests one locally and then calls the peer's ReceiveConnection, which makes the
 * same checks from the other side. Connect and ReceiveConnection refuse while the pin is connected
 * or its filter is not stopped. The two enumerators at the end walk a filter's pins and a pin's
 * types by position, and their references keep the filter alive meanwhile.
 */
#include "dshow/base_pin.h"

#include <algorithm>
#include <cstring>

#include "com/creation.h"
#include "com/ptr.h"

CBasePin::CBasePin(const char* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* result, LPCWSTR pin_name,
                   PIN_DIRECTION direction)
    : CUnknown(object_name, nullptr),
      m_pName(pin_name ? pin_name : u""),
      m_dir(direction),
      m_pLock(lock),
      m_pFilter(filter) {
  if (result && (!filter || !lock)) *result = E_POINTER;
}

CBasePin::~CBasePin() {
  if (m_Connected) m_Connected->Release();
}

HRESULT CBasePin::QueryInterface(REFIID iid, void** object) { return NonDelegatingQueryInterface(iid, object); }
ULONG CBasePin::AddRef() { return m_pFilter->GetOwner()->AddRef(); }
ULONG CBasePin::Release() { return m_pFilter->GetOwner()->Release(); }

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown answers with the pin itself, although AddRef and Release count on the filter's owner.
  if (iid == IID_IPin || iid == IID_IUnknown) return GetInterface(static_cast<IPin*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CBasePin::Connect(IPin* receive_pin, const AM_MEDIA_TYPE* mt) {
  if (!receive_pin) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (m_Connected) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  // A null mt becomes a zeroed type, which counts as partial and so leads AgreeMediaType to
  // enumerate candidates.
  CMediaType partial;
  if (mt) partial = *mt;
  else partial = CMediaType(AM_MEDIA_TYPE{});
  return AgreeMediaType(receive_pin, &partial);
}

// Runs the hooks in a fixed order: CheckConnect, CheckMediaType, SetMediaType, the peer's
// ReceiveConnection, CompleteConnect. A failure at any of these steps ends in BreakConnect, so an
// override of it must cope with a connection that got just part of the way.
HRESULT CBasePin::AttemptConnection(IPin* receive_pin, const CMediaType* mt) {
  HRESULT hr = CheckConnect(receive_pin);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  // S_OK alone means acceptance; S_FALSE is a success code but still refuses the type.
  if (CheckMediaType(mt) != S_OK) {
    BreakConnect();
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  // Set before the remaining hooks run, so SetMediaType and CompleteConnect can already reach the
  // peer through GetConnected. The failure path below takes it back.
  m_Connected = receive_pin;
  m_Connected->AddRef();
  hr = SetMediaType(mt);
  if (SUCCEEDED(hr)) {
    hr = receive_pin->ReceiveConnection(static_cast<IPin*>(this), mt);
    if (SUCCEEDED(hr)) {
      hr = CompleteConnect(receive_pin);
      if (SUCCEEDED(hr)) return S_OK;
      // The peer has already accepted by now, so it must be told to disconnect or it would go on
      // holding this pin.
      receive_pin->Disconnect();
    }
  }
  m_Connected->Release();
  m_Connected = nullptr;
  BreakConnect();
  return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CBasePin::TryMediaTypes(IPin* receive_pin, const CMediaType* partial, IEnumMediaTypes* types) {
  if (!types) return VFW_E_NO_ACCEPTABLE_TYPES;
  types->Reset();
  HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
  for (;;) {
    AM_MEDIA_TYPE* mt = nullptr;
    ULONG fetched = 0;
    if (types->Next(1, &mt, &fetched) != S_OK || fetched != 1 || !mt) break;
    // The candidate is a copy, so the enumerator's allocation can be freed at once and no later
    // path through the loop has to do it.
    CMediaType candidate(*mt);
    DeleteMediaType(mt);
    if (!partial->MatchesPartial(&candidate)) continue;
    HRESULT hr = AttemptConnection(receive_pin, &candidate);
    if (SUCCEEDED(hr)) return hr;
    // Plain refusals do not replace a more telling error. If one type fails with E_OUTOFMEMORY and
    // the next with VFW_E_TYPE_NOT_ACCEPTED, the caller gets E_OUTOFMEMORY.
    if (hr != VFW_E_TYPE_NOT_ACCEPTED && hr != E_FAIL) last = hr;
  }
  return last;
}

HRESULT CBasePin::AgreeMediaType(IPin* receive_pin, const CMediaType* partial) {
  // A fully specified type gets a single attempt, with no fallback to either pin's own list.
  if (!partial->IsPartiallySpecified()) return AttemptConnection(receive_pin, partial);
  HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
  // The receiving pin's preferences first, then ours.
  for (int round = 0; round < 2; ++round) {
    ComPtr<IEnumMediaTypes> types;
    HRESULT hr = round == 0 ? receive_pin->EnumMediaTypes(types.Put()) : EnumMediaTypes(types.Put());
    if (FAILED(hr) || !types) continue;
    hr = TryMediaTypes(receive_pin, partial, types.Get());
    if (SUCCEEDED(hr)) return hr;
    // A second round that finds nothing acceptable leaves the first round's specific error in
    // place.
    if (hr != VFW_E_NO_ACCEPTABLE_TYPES) last = hr;
  }
  return last;
}

// Called from the connecting pin's AttemptConnection. On failure it undoes its own side and
// returns the error; the connector then undoes its side.
HRESULT CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) {
  if (!connector || !mt) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (m_Connected) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  HRESULT hr = CheckConnect(connector);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  CMediaType type(*mt);
  if (CheckMediaType(&type) != S_OK) {
    BreakConnect();
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  m_Connected = connector;
  m_Connected->AddRef();
  hr = SetMediaType(&type);
  // This end completes first: a connecting CBasePin calls its own CompleteConnect after this
  // method has returned.
  if (SUCCEEDED(hr)) hr = CompleteConnect(connector);
  if (FAILED(hr)) {
    m_Connected->Release();
    m_Connected = nullptr;
    BreakConnect();
    return hr;
  }
  return S_OK;
}

HRESULT CBasePin::Disconnect() {
  CAutoLock lock(m_pLock);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  // S_FALSE is no failure, so disconnecting a free pin does no harm.
  if (!m_Connected) return S_FALSE;
  // The hook runs while m_Connected is still set, so an override can still use the peer, and its
  // failure keeps the connection. Just this end is dropped here; the peer needs its own
  // Disconnect.
  HRESULT hr = BreakConnect();
  if (FAILED(hr)) return hr;
  m_Connected->Release();
  m_Connected = nullptr;
  return S_OK;
}

HRESULT CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(m_pLock);
  *pin = m_Connected;
  if (!m_Connected) return VFW_E_NOT_CONNECTED;
  m_Connected->AddRef();
  return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  CAutoLock lock(m_pLock);
  // The zeroed type leaves a caller that ignores the code without a stale format pointer.
  if (!m_Connected) {
    *mt = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  // The copy has its own format block, which the caller must free.
  return CopyMediaType(mt, &m_mt);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = static_cast<IBaseFilter*>(m_pFilter);
  m_pFilter->AddRef();
  info->dir = m_dir;
  std::memset(info->achName, 0, sizeof(info->achName));
  // One place is kept for the terminating zero, as in CBaseFilter::QueryFilterInfo.
  std::size_t n = std::min<std::size_t>(m_pName.size(), MAX_PIN_NAME - 1);
  std::copy_n(m_pName.data(), n, info->achName);
  return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = m_dir;
  return S_OK;
}

HRESULT CBasePin::QueryId(LPOLESTR* id) {
  if (!id) return E_POINTER;
  // The size includes the terminator: a three-character name takes (3 + 1) * 2 = 8 bytes. The
  // caller frees it with CoTaskMemFree.
  auto* text = static_cast<OLECHAR*>(CoTaskMemAlloc((m_pName.size() + 1) * sizeof(OLECHAR)));
  if (!text) return E_OUTOFMEMORY;
  std::copy(m_pName.begin(), m_pName.end(), text);
  text[m_pName.size()] = 0;
  *id = text;
  return S_OK;
}

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  CMediaType type(*mt);
  // Whatever CheckMediaType returns other than S_OK, errors included, becomes S_FALSE.
  return CheckMediaType(&type) == S_OK ? S_OK : S_FALSE;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  auto* e = new (std::nothrow) CEnumMediaTypes(this);
  if (!e) return E_OUTOFMEMORY;
  return e->QueryInterface(IID_IEnumMediaTypes, reinterpret_cast<void**>(types));
}

HRESULT CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT CBasePin::EndOfStream() { return S_OK; }

// The segment is just recorded for CurrentStartTime, CurrentStopTime and CurrentRate; nothing is
// passed downstream from here.
HRESULT CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  m_tStart = start;
  m_tStop = stop;
  m_dRate = rate;
  return S_OK;
}

// With this default the pin offers no types, so its enumerator ends at once and negotiation rests
// on the peer's list or a full type.
HRESULT CBasePin::GetMediaType(int, CMediaType*) { return VFW_S_NO_MORE_ITEMS; }

HRESULT CBasePin::SetMediaType(const CMediaType* mt) {
  m_mt = *mt;
  return S_OK;
}

HRESULT CBasePin::CheckConnect(IPin* pin) {
  PIN_DIRECTION dir;
  HRESULT hr = pin->QueryDirection(&dir);
  if (FAILED(hr)) return hr;
  return dir == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

// The default hooks succeed without doing anything, so a derived pin overrides just those it
// needs.
HRESULT CBasePin::BreakConnect() { return S_OK; }
HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }
HRESULT CBasePin::Active() { return S_OK; }
HRESULT CBasePin::Inactive() { return S_OK; }
HRESULT CBasePin::Run(REFERENCE_TIME) { return S_OK; }

// ---- CEnumPins -----------------------------------------------------------

CEnumPins::CEnumPins(CBaseFilter* filter, int position) : filter_(filter), position_(position) {
  // The count is taken on the owner, so for an aggregated filter the outer object is kept alive.
  filter_->GetOwner()->AddRef();
}
CEnumPins::~CEnumPins() { filter_->GetOwner()->Release(); }

HRESULT CEnumPins::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IEnumPins) return GetInterface(static_cast<IEnumPins*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}
ULONG CEnumPins::AddRef() { return static_cast<ULONG>(++ref_); }
ULONG CEnumPins::Release() {
  // The count is kept in a local because the member is gone after delete.
  LONG left = --ref_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
  if (!pins) return E_POINTER;
  ULONG got = 0;
  int n = filter_->GetPinCount();
  while (got < count && position_ < n) {
    CBasePin* pin = filter_->GetPin(position_++);
    // An empty slot is passed over without counting: with pins A, null, B, a request for two
    // returns A and B and leaves the position at 3.
    if (!pin) continue;
    pins[got] = static_cast<IPin*>(pin);
    // The reference goes to the caller, who must release the pin.
    pin->AddRef();
    ++got;
  }
  if (fetched) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT CEnumPins::Skip(ULONG count) {
  int n = filter_->GetPinCount();
  // Landing exactly on the end is a success. With three pins and position 1, Skip(2) gives
  // position 3 and S_OK, while Skip(3) stops at 3 and gives S_FALSE.
  if (position_ + static_cast<int>(count) > n) {
    position_ = n;
    return S_FALSE;
  }
  position_ += static_cast<int>(count);
  return S_OK;
}

HRESULT CEnumPins::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT CEnumPins::Clone(IEnumPins** copy) {
  if (!copy) return E_POINTER;
  // The copy goes on from the current position and holds its own reference on the filter.
  auto* e = new (std::nothrow) CEnumPins(filter_, position_);
  if (!e) return E_OUTOFMEMORY;
  return e->QueryInterface(IID_IEnumPins, reinterpret_cast<void**>(copy));
}

// ---- CEnumMediaTypes -----------------------------------------------------

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, int position) : pin_(pin), position_(position) { pin_->AddRef(); }
CEnumMediaTypes::~CEnumMediaTypes() { pin_->Release(); }

HRESULT CEnumMediaTypes::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IEnumMediaTypes)
    return GetInterface(static_cast<IEnumMediaTypes*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}
ULONG CEnumMediaTypes::AddRef() { return static_cast<ULONG>(++ref_); }
ULONG CEnumMediaTypes::Release() {
  LONG left = --ref_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
  if (!types) return E_POINTER;
  ULONG got = 0;
  while (got < count) {
    CMediaType mt;
    // The length of the list is not known beforehand. Its end shows as VFW_S_NO_MORE_ITEMS, which
    // is a success code, so the test must be against S_OK and not SUCCEEDED.
    if (pin_->GetMediaType(position_, &mt) != S_OK) break;
    ++position_;
    AM_MEDIA_TYPE* copy = CreateMediaType(&mt);
    if (!copy) break;
    // The caller owns the copy and frees it with DeleteMediaType.
    types[got++] = copy;
  }
  if (fetched) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT CEnumMediaTypes::Skip(ULONG count) {
  position_ += static_cast<int>(count);
  CMediaType mt;
  // Probes the last type skipped: from position 0, Skip(2) moves to 2 and asks for type 1. Unlike
  // CEnumPins::Skip, the position is not pulled back to the end.
  return pin_->GetMediaType(position_ - 1, &mt) == S_OK ? S_OK : S_FALSE;
}

HRESULT CEnumMediaTypes::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT CEnumMediaTypes::Clone(IEnumMediaTypes** copy) {
  if (!copy) return E_POINTER;
  auto* e = new (std::nothrow) CEnumMediaTypes(pin_, position_);
  if (!e) return E_OUTOFMEMORY;
  return e->QueryInterface(IID_IEnumMediaTypes, reinterpret_cast<void**>(copy));
}
