#include "dshow/pos_passthru.h"

#include <cmath>

#include "com/ptr.h"

CPosPassThru::CPosPassThru(const char* name, IUnknown* outer, HRESULT* result, IPin* pin)
    : CUnknown(name, outer), m_pPin(pin) {
  if (result && !pin) *result = E_POINTER;
}

HRESULT CPosPassThru::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
  if (iid == IID_IMediaPosition) return GetInterface(static_cast<IMediaPosition*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** seeking) {
  *seeking = nullptr;
  ComPtr<IPin> peer;
  if (FAILED(m_pPin->ConnectedTo(peer.Put())) || !peer) return VFW_E_NOT_CONNECTED;
  PIN_INFO info{};
  if (SUCCEEDED(peer->QueryPinInfo(&info)) && info.pFilter) {
    HRESULT hr = info.pFilter->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking));
    info.pFilter->Release();
    if (SUCCEEDED(hr) && *seeking) return S_OK;
  }
  HRESULT hr = peer->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking));
  if (SUCCEEDED(hr) && *seeking) return S_OK;
  *seeking = nullptr;
  return E_NOTIMPL;
}

#define VS_FORWARD(call)                      \
  ComPtr<IMediaSeeking> peer;                 \
  HRESULT hr_ = GetPeerSeeking(peer.Put());   \
  if (FAILED(hr_)) return hr_;                \
  return peer->call;

HRESULT CPosPassThru::GetCapabilities(DWORD* c) { VS_FORWARD(GetCapabilities(c)) }
HRESULT CPosPassThru::CheckCapabilities(DWORD* c) { VS_FORWARD(CheckCapabilities(c)) }
HRESULT CPosPassThru::IsFormatSupported(const GUID* f) { VS_FORWARD(IsFormatSupported(f)) }
HRESULT CPosPassThru::QueryPreferredFormat(GUID* f) { VS_FORWARD(QueryPreferredFormat(f)) }
HRESULT CPosPassThru::GetTimeFormat(GUID* f) { VS_FORWARD(GetTimeFormat(f)) }
HRESULT CPosPassThru::IsUsingTimeFormat(const GUID* f) { VS_FORWARD(IsUsingTimeFormat(f)) }
HRESULT CPosPassThru::SetTimeFormat(const GUID* f) { VS_FORWARD(SetTimeFormat(f)) }
HRESULT CPosPassThru::GetDuration(LONGLONG* d) { VS_FORWARD(GetDuration(d)) }
HRESULT CPosPassThru::GetStopPosition(LONGLONG* s) { VS_FORWARD(GetStopPosition(s)) }
HRESULT CPosPassThru::GetCurrentPosition(LONGLONG* c) { VS_FORWARD(GetCurrentPosition(c)) }
HRESULT CPosPassThru::ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf) {
  VS_FORWARD(ConvertTimeFormat(t, tf, s, sf))
}
HRESULT CPosPassThru::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) {
  VS_FORWARD(SetPositions(c, cf, s, sf))
}
HRESULT CPosPassThru::GetPositions(LONGLONG* c, LONGLONG* s) { VS_FORWARD(GetPositions(c, s)) }
HRESULT CPosPassThru::GetAvailable(LONGLONG* e, LONGLONG* l) { VS_FORWARD(GetAvailable(e, l)) }
HRESULT CPosPassThru::SetRate(double r) { VS_FORWARD(SetRate(r)) }
HRESULT CPosPassThru::GetRate(double* r) { VS_FORWARD(GetRate(r)) }
HRESULT CPosPassThru::GetPreroll(LONGLONG* p) { VS_FORWARD(GetPreroll(p)) }
#undef VS_FORWARD

static REFTIME ToSeconds(LONGLONG t) { return static_cast<double>(t) / 1e7; }
static LONGLONG FromSeconds(REFTIME s) { return static_cast<LONGLONG>(std::llround(s * 1e7)); }

HRESULT CPosPassThru::get_Duration(REFTIME* length) {
  if (!length) return E_POINTER;
  LONGLONG d = 0;
  HRESULT hr = GetDuration(&d);
  if (SUCCEEDED(hr)) *length = ToSeconds(d);
  return hr;
}
HRESULT CPosPassThru::put_CurrentPosition(REFTIME time) {
  LONGLONG t = FromSeconds(time);
  return SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}
HRESULT CPosPassThru::get_CurrentPosition(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetCurrentPosition(&t);
  if (SUCCEEDED(hr)) *time = ToSeconds(t);
  return hr;
}
HRESULT CPosPassThru::get_StopTime(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetStopPosition(&t);
  if (SUCCEEDED(hr)) *time = ToSeconds(t);
  return hr;
}
HRESULT CPosPassThru::put_StopTime(REFTIME time) {
  LONGLONG t = FromSeconds(time);
  return SetPositions(nullptr, AM_SEEKING_NoPositioning, &t, AM_SEEKING_AbsolutePositioning);
}
HRESULT CPosPassThru::get_PrerollTime(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetPreroll(&t);
  if (SUCCEEDED(hr)) *time = ToSeconds(t);
  return hr;
}
HRESULT CPosPassThru::put_PrerollTime(REFTIME) { return E_NOTIMPL; }
HRESULT CPosPassThru::put_Rate(double rate) { return SetRate(rate); }
HRESULT CPosPassThru::get_Rate(double* rate) { return GetRate(rate); }
HRESULT CPosPassThru::CanSeekForward(LONG* can) {
  if (!can) return E_POINTER;
  DWORD caps = AM_SEEKING_CanSeekForwards;
  *can = CheckCapabilities(&caps) == S_OK ? OATRUE : OAFALSE;
  return S_OK;
}
HRESULT CPosPassThru::CanSeekBackward(LONG* can) {
  if (!can) return E_POINTER;
  DWORD caps = AM_SEEKING_CanSeekBackwards;
  *can = CheckCapabilities(&caps) == S_OK ? OATRUE : OAFALSE;
  return S_OK;
}

// ---- CRendererPosPassThru ------------------------------------------------

CRendererPosPassThru::CRendererPosPassThru(const char* name, IUnknown* outer, HRESULT* result, IPin* pin)
    : CPosPassThru(name, outer, result, pin) {}

HRESULT CRendererPosPassThru::RegisterMediaTime(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  REFERENCE_TIME start = 0, end = 0;
  HRESULT hr = sample->GetTime(&start, &end);
  if (FAILED(hr)) return hr;
  return RegisterMediaTime(start, end);
}

HRESULT CRendererPosPassThru::RegisterMediaTime(LONGLONG start, LONGLONG end) {
  std::lock_guard lock(mutex_);
  have_time_ = true;
  start_ = start;
  end_ = end;
  return S_OK;
}

HRESULT CRendererPosPassThru::ResetMediaTime() {
  std::lock_guard lock(mutex_);
  have_time_ = false;
  start_ = end_ = 0;
  return S_OK;
}

HRESULT CRendererPosPassThru::EOS() {
  LONGLONG stop = 0;
  HRESULT hr = CPosPassThru::GetStopPosition(&stop);
  if (FAILED(hr)) hr = CPosPassThru::GetDuration(&stop);
  std::lock_guard lock(mutex_);
  if (SUCCEEDED(hr)) {
    have_time_ = true;
    start_ = end_ = stop;
  }
  return S_OK;
}

HRESULT CRendererPosPassThru::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (!start) return E_POINTER;
  std::lock_guard lock(mutex_);
  if (!have_time_) return S_FALSE;
  *start = start_;
  if (end) *end = end_;
  return S_OK;
}

HRESULT CRendererPosPassThru::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  {
    std::lock_guard lock(mutex_);
    if (have_time_) {
      *current = end_;
      return S_OK;
    }
  }
  return CPosPassThru::GetCurrentPosition(current);
}

HRESULT CRendererPosPassThru::get_CurrentPosition(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetCurrentPosition(&t);
  if (SUCCEEDED(hr)) *time = ToSeconds(t);
  return hr;
}
