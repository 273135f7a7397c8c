/*
 * Answers seeking queries for a filter by finding IMediaSeeking upstream of its input pin and, in
 * the renderer form, by putting registered sample times ahead of the upstream answer.
 * RegisterMediaTime, ResetMediaTime and EOS write one remembered time range under mutex_, which
 * GetMediaTime and GetCurrentPosition read. Calls that go upstream are made without that lock
 * held.
 */
#include "dshow/pos_passthru.h"

#include "com/ptr.h"

CPosPassThru::CPosPassThru(const char* name, IUnknown* outer, HRESULT* result, IPin* pin)
    : CUnknown(name, outer), m_pPin(pin) {
  // *result is left alone when a pin is given, so the caller must set it to a success code
  // beforehand.
  if (result && !pin) *result = E_POINTER;
}

HRESULT CPosPassThru::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
  if (iid == IID_IMediaPosition) return GetInterface(static_cast<IMediaPosition*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// The connected pin's filter is asked first, and the pin itself only when the filter gives no
// IMediaSeeking. On success the caller owns the reference in *seeking; on failure it is null.
HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** seeking) {
  *seeking = nullptr;
  ComPtr<IPin> peer;
  if (FAILED(m_pPin->ConnectedTo(peer.Put())) || !peer) return VFW_E_NOT_CONNECTED;
  PIN_INFO info{};
  if (SUCCEEDED(peer->QueryPinInfo(&info)) && info.pFilter) {
    HRESULT hr = info.pFilter->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking));
    // QueryPinInfo hands out a reference to the filter, which must be released whether or not the
    // query succeeded.
    info.pFilter->Release();
    if (SUCCEEDED(hr) && *seeking) return S_OK;
  }
  HRESULT hr = peer->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking));
  if (SUCCEEDED(hr) && *seeking) return S_OK;
  *seeking = nullptr;
  return E_NOTIMPL;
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
  // The duration stands in when no stop position is available. If both fail, the times registered
  // earlier stay and the result is still S_OK.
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
    // The position is the end of the registered range: after a sample from 0 to 400000 it is
    // 400000.
    if (have_time_) {
      *current = end_;
      return S_OK;
    }
  }
  return CPosPassThru::GetCurrentPosition(current);
}
