/*
 * Receives samples for a filter and decides whether each may pass. The base pin holds one
 * reference to the allocator agreed with the upstream pin, and gates Receive through the virtual
 * CheckStreaming, which looks at the stopped, flushing and run-time error states. The rendered pin
 * adds end of stream to that gate and reports EC_COMPLETE, at once when running or else on the
 * next Run. Flushing and reactivation reset those flags so that a new stream can begin.
 */
#include "dshow/input_pin.h"

#include "dshow/allocator.h"

CBaseInputPin::CBaseInputPin(const char* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                             LPCWSTR pin_name)
    : CBasePin(object_name, filter, lock, result, pin_name, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  if (m_pAllocator) m_pAllocator->Release();
}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IMemInputPin) return GetInterface(static_cast<IMemInputPin*>(this), object);
  return CBasePin::NonDelegatingQueryInterface(iid, object);
}

HRESULT CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (!m_pAllocator) {
    // Created on first request; the pin keeps this reference and the caller gets a second one.
    HRESULT hr = CMemAllocator::Create(&m_pAllocator);
    if (FAILED(hr)) return hr;
  }
  *allocator = m_pAllocator;
  m_pAllocator->AddRef();
  return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL read_only) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(m_pLock);
  // AddRef comes before Release so that being handed the allocator already held cannot destroy it.
  allocator->AddRef();
  if (m_pAllocator) m_pAllocator->Release();
  m_pAllocator = allocator;
  m_bReadOnly = read_only != 0;
  return S_OK;
}

HRESULT CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

HRESULT CBaseInputPin::CheckStreaming() {
  if (IsStopped()) return VFW_E_WRONG_STATE;
  // S_FALSE turns samples away without an error, and is tested before the run-time error so that a
  // flush hides it.
  if (m_bFlushing) return S_FALSE;
  if (m_bRunTimeError) return VFW_E_RUNTIME_ERROR;
  return S_OK;
}

HRESULT CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  // A sample that announces a new type must carry one we accept.
  AM_MEDIA_TYPE* mt = nullptr;
  if (sample->GetMediaType(&mt) == S_OK && mt) {
    CMediaType type(*mt);
    DeleteMediaType(mt);
    if (CheckMediaType(&type) != S_OK) {
      // Makes later samples fail as well, until EndFlush or Inactive clears the flag.
      m_bRunTimeError = true;
      return VFW_E_INVALIDMEDIATYPE;
    }
    SetMediaType(&type);
  }
  return S_OK;
}

HRESULT CBaseInputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  if (!samples || !processed) return E_POINTER;
  HRESULT hr = S_OK;
  *processed = 0;
  while (count-- > 0) {
    // *processed is both index and count: if the second of three samples is refused, it ends at 1
    // and the refusal is returned.
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    ++*processed;
  }
  return hr;
}

HRESULT CBaseInputPin::ReceiveCanBlock() { return S_OK; }

HRESULT CBaseInputPin::BeginFlush() {
  m_bFlushing = true;
  return S_OK;
}

HRESULT CBaseInputPin::EndFlush() {
  m_bFlushing = false;
  m_bRunTimeError = false;
  return S_OK;
}

HRESULT CBaseInputPin::Disconnect() { return CBasePin::Disconnect(); }

HRESULT CBaseInputPin::BreakConnect() {
  if (m_pAllocator) {
    // Decommitting first makes threads waiting for a buffer give up before the reference is
    // dropped.
    m_pAllocator->Decommit();
    m_pAllocator->Release();
    m_pAllocator = nullptr;
  }
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  m_bRunTimeError = false;
  m_bFlushing = false;
  // Unlike BreakConnect, this keeps the allocator, as the pin stays connected.
  if (m_pAllocator) return m_pAllocator->Decommit();
  return S_OK;
}

// ---- CRenderedInputPin ---------------------------------------------------

CRenderedInputPin::CRenderedInputPin(const char* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                                     LPCWSTR pin_name)
    : CBaseInputPin(object_name, filter, lock, result, pin_name) {}

HRESULT CRenderedInputPin::CheckStreaming() {
  if (m_bAtEndOfStream) return VFW_E_SAMPLE_REJECTED_EOS;
  return CBaseInputPin::CheckStreaming();
}

HRESULT CRenderedInputPin::EndOfStream() {
  // Calls the base check, since the pin's own would reject a repeated end of stream. During a
  // flush the call is dropped with S_OK.
  HRESULT hr = CBaseInputPin::CheckStreaming();
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  m_bAtEndOfStream = true;
  if (m_pFilter->State() == State_Running) DoCompleteHandling();
  return S_OK;
}

HRESULT CRenderedInputPin::EndFlush() {
  m_bAtEndOfStream = false;
  m_bCompleteNotified = false;
  return CBaseInputPin::EndFlush();
}

HRESULT CRenderedInputPin::Active() {
  m_bAtEndOfStream = false;
  m_bCompleteNotified = false;
  return CBaseInputPin::Active();
}

HRESULT CRenderedInputPin::Run(REFERENCE_TIME start) {
  // Each Run may report completion again, so a graph paused at its end and resumed still
  // completes.
  m_bCompleteNotified = false;
  if (m_bAtEndOfStream) DoCompleteHandling();
  return S_OK;
}

void CRenderedInputPin::DoCompleteHandling() {
  // EndOfStream and Run may arrive on different threads; the atomic exchange lets just one of them
  // send the event.
  if (m_bCompleteNotified.exchange(true)) return;
  m_pFilter->NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(m_pFilter)));
}
